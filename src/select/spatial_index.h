// Atom coordinates of one molecule, with a 3-D k-d tree over them for radius queries.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "chem/model/compact_columns.h"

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
  // Over `coords`, the molecule's coordinates as GetCoords gives them, which the cloud reads
  // and must not outlive, and `order`, its atom indices in iteration order. Where the
  // coordinates are known to be the atoms' own (a default molecule's), the points are not
  // copied out until something asks for them by number: ForEachPoint reads them in place.
  MoleculePointCloud(const KxChem::KxMolBase& mol, const std::vector<float>& coords,
                     std::shared_ptr<const KxChem::KxAtomOrder> order);
  // The same with the order as a plain list of indices.
  MoleculePointCloud(const KxChem::KxMolBase& mol, const std::vector<float>& coords,
                     const std::shared_ptr<const std::vector<uint32_t>>& order);
  ~MoleculePointCloud();
  MoleculePointCloud(const MoleculePointCloud&) = delete;
  MoleculePointCloud& operator=(const MoleculePointCloud&) = delete;

  size_t NumPoints() const { return m_numPoints; }
  const float* Point(size_t i) const { return &Ordered().points[3 * i]; }
  uint32_t AtomIndex(size_t i) const { return Ordered().atomIndices[i]; }

  // Calls `visit` (xyz, atom index) once per point, in no fixed order.
  template <class Visit>
  void ForEachPoint(Visit visit) const {
    if (m_order) {
      const float* const coords = m_coords->data();
      m_order->ForEach([&](uint32_t i) { visit(coords + 3 * size_t(i), i); });
      return;
    }
    const Points& ordered = Ordered();
    for (size_t i = 0; i < m_numPoints; ++i) visit(&ordered.points[3 * i], ordered.atomIndices[i]);
  }

  // The points in ForEachPoint's order, in runs of kBlockSize (the last one shorter), each with
  // the box around its coordinates: a pass that tests boxes first skips runs far from what it
  // looks for without reading their points. Made on first need, once, and kept.
  static constexpr size_t kBlockSize = 32;
  struct Block {
    float low[3], high[3];
    bool finite;  // every coordinate of the run is finite; the box means nothing otherwise
  };
  const std::vector<Block>& Blocks() const;
  // Calls `visit` (xyz, atom index) with each point of block b, in ForEachPoint's order.
  template <class Visit>
  void ForEachPointOfBlock(size_t b, Visit visit) const {
    const size_t end = std::min(m_numPoints, (b + 1) * kBlockSize);
    if (m_order) {
      const float* const coords = m_coords->data();
      const KxChem::KxAtomOrder& order = *m_order;
      if (order.IsPlain()) {
        for (size_t k = b * kBlockSize; k < end; ++k) visit(coords + 3 * k, static_cast<uint32_t>(k));
      } else {
        for (size_t k = b * kBlockSize; k < end; ++k) visit(coords + 3 * size_t(order[k]), order[k]);
      }
      return;
    }
    const Points& ordered = Ordered();
    for (size_t k = b * kBlockSize; k < end; ++k) visit(&ordered.points[3 * k], ordered.atomIndices[k]);
  }

  // Atom indices of the points whose squared distance to xyz is strictly below the squared
  // radius (computed in float), nearest first.
  std::vector<uint32_t> Search(const float* xyz, float radius) const;

 private:
  struct Tree;
  struct Points {
    std::vector<float> points;
    std::vector<uint32_t> atomIndices;
  };
  const Points& Ordered() const;
  // Reads the points in atom order from the molecule now.
  void TakeInOrder(const KxChem::KxMolBase& mol);

  // Read in place when both are set; the points in order are then made from them on demand.
  const std::vector<float>* m_coords = nullptr;
  std::shared_ptr<const KxChem::KxAtomOrder> m_order;
  size_t m_numPoints = 0;
  mutable std::once_flag m_orderedMade;
  mutable Points m_ordered;
  mutable std::once_flag m_blocksMade;
  mutable std::vector<Block> m_blocks;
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
