// Atom coordinates of one molecule in a 3-D k-d tree, for radius queries.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace KxSystem {
class KxBitVector;
}

namespace KxChem {
class KxAtomBase;
class KxMolBase;
}  // namespace KxChem

namespace KxSel {

// Points are taken once, in the molecule's atom order; the cloud never sees later moves.
class MoleculePointCloud {
 public:
  explicit MoleculePointCloud(const KxChem::KxMolBase& mol);
  ~MoleculePointCloud();
  MoleculePointCloud(const MoleculePointCloud&) = delete;
  MoleculePointCloud& operator=(const MoleculePointCloud&) = delete;

  size_t NumPoints() const { return m_atomIndices.size(); }
  const float* Point(size_t i) const { return &m_points[3 * i]; }
  uint32_t AtomIndex(size_t i) const { return m_atomIndices[i]; }

  // Atom indices of the points whose squared distance to xyz is strictly below the squared
  // radius (computed in float), nearest first.
  std::vector<uint32_t> Search(const float* xyz, float radius) const;
  // Sets the bit of each atom index below `limit` that Search would return, without building
  // or sorting the list.
  void MarkWithin(const float* xyz, float radius, unsigned limit, KxSystem::KxBitVector& bits) const;

 private:
  struct Tree;
  std::vector<float> m_points;
  std::vector<uint32_t> m_atomIndices;
  std::unique_ptr<Tree> m_tree;  // absent when the molecule has no atoms
};

std::unique_ptr<MoleculePointCloud> BuildSpatialIndex(const KxChem::KxMolBase& mol);

// The query point is the atom's coordinates read from its own molecule.
std::vector<uint32_t> RadiusSearch(const MoleculePointCloud& index, const KxChem::KxAtomBase& atom,
                                   float radius);
std::vector<uint32_t> RadiusSearchAt(const MoleculePointCloud& index, float x, float y, float z,
                                     float radius);

}  // namespace KxSel
