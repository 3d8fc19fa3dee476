// Atom coordinates of one molecule, with a 3-D k-d tree over them for radius queries.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace KxChem {
class KxAtomBase;
class KxMolBase;
}  // namespace KxChem

namespace KxSel {

// Points are taken once, in the molecule's atom order; the cloud never sees later moves. The
// tree is built from them on the first search (neighbour sets of whole selections use a grid
// over the same points instead, see NeighbourGrid), once, also when several threads search.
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

 private:
  struct Tree;
  std::vector<float> m_points;
  std::vector<uint32_t> m_atomIndices;
  mutable std::once_flag m_treeBuilt;
  mutable std::unique_ptr<Tree> m_tree;  // absent when the molecule has no atoms
};

std::unique_ptr<MoleculePointCloud> BuildSpatialIndex(const KxChem::KxMolBase& mol);

// The query point is the atom's coordinates read from its own molecule.
std::vector<uint32_t> RadiusSearch(const MoleculePointCloud& index, const KxChem::KxAtomBase& atom,
                                   float radius);
std::vector<uint32_t> RadiusSearchAt(const MoleculePointCloud& index, float x, float y, float z,
                                     float radius);

}  // namespace KxSel
