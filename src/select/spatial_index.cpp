/*
 * Holds atom positions as flat x, y, z triples and finds the atoms within a radius of a point. A
 * cloud either copies its points at construction or refers to the caller's array and an atom
 * order. The ordered copy, the blocks and the tree are then made on demand, each behind its own
 * once_flag, so const calls may come from several threads.
 */
#include "select/spatial_index.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include <nanoflann.hpp>

#include "chem/model/default_mol.h"
#include "chem/model/mol_base.h"
#include "system/iter_handle.h"

namespace KxSel {
namespace {

// The adaptor nanoflann reads the cloud through.
struct CloudAdaptor {
  const std::vector<float>* points;
  size_t kdtree_get_point_count() const { return points->size() / 3; }
  float kdtree_get_pt(size_t i, size_t dim) const { return (*points)[3 * i + dim]; }
  template <class Box>
  bool kdtree_get_bbox(Box&) const {
    // False makes nanoflann work out the bounding box from the points itself.
    return false;
  }
};

using KdTree = nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<float, CloudAdaptor>,
                                                   CloudAdaptor, 3, uint32_t>;

}  // namespace

struct MoleculePointCloud::Tree {
  // Declared before `tree`, which keeps a reference to it: members are built in this order, and
  // moving a Tree would leave that reference behind.
  CloudAdaptor adaptor;
  KdTree tree;
  explicit Tree(const std::vector<float>* points)
      : adaptor{points}, tree(3, adaptor, nanoflann::KDTreeSingleIndexAdaptorParams(10)) {
    tree.buildIndex();
  }
};

MoleculePointCloud::MoleculePointCloud(const KxChem::KxMolBase& mol) { TakeInOrder(mol); }

void MoleculePointCloud::TakeInOrder(const KxChem::KxMolBase& mol) {
  const unsigned n = mol.NumAtoms();
  m_ordered.points.reserve(3 * static_cast<size_t>(n));
  m_ordered.atomIndices.reserve(n);
  for (KxSystem::KxIter<KxChem::KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    float xyz[3] = {0.0f, 0.0f, 0.0f};
    mol.GetAtomCoords(*it, xyz);
    for (float v : xyz) m_ordered.points.push_back(v);
    m_ordered.atomIndices.push_back(it->GetIdx());
  }
  m_numPoints = m_ordered.atomIndices.size();
  // Without this, Ordered() would run its own lambda and read through the null m_order.
  std::call_once(m_orderedMade, [] {});  // the points are in order already: nothing left to make
}

// A default molecule answers GetAtomCoords from the array GetCoords copies, entry for entry.
MoleculePointCloud::MoleculePointCloud(const KxChem::KxMolBase& mol, const std::vector<float>& coords,
                                       std::shared_ptr<const KxChem::KxAtomOrder> order) {
  const unsigned limit = mol.GetMaxAtomIdx();
  // Reading in place needs exactly this class, not a derived one, and each index below `limit`:
  // with limit 4 the array holds 12 floats, and index 4 would read past it.
  const bool inPlace = typeid(mol) == typeid(KxChem::KxDefaultMol) && order && order->size() == mol.NumAtoms() &&
                       coords.size() == 3 * static_cast<size_t>(limit) &&
                       std::all_of(order->begin(), order->end(), [limit](uint32_t i) { return i < limit; });
  if (!inPlace) {
    TakeInOrder(mol);
    return;
  }
  m_coords = &coords;
  m_order = std::move(order);
  m_numPoints = m_order->size();
}

namespace {

std::shared_ptr<const KxChem::KxAtomOrder> OrderOf(const std::shared_ptr<const std::vector<uint32_t>>& list) {
  if (!list) return nullptr;
  auto order = std::make_shared<KxChem::KxAtomOrder>();
  for (const uint32_t i : *list) order->push_back(i);
  return order;
}

}  // namespace

MoleculePointCloud::MoleculePointCloud(const KxChem::KxMolBase& mol, const std::vector<float>& coords,
                                       const std::shared_ptr<const std::vector<uint32_t>>& order)
    : MoleculePointCloud(mol, coords, OrderOf(order)) {}

// Defined here because unique_ptr can delete a Tree only where that type is complete.
MoleculePointCloud::~MoleculePointCloud() = default;

const MoleculePointCloud::Points& MoleculePointCloud::Ordered() const {
  std::call_once(m_orderedMade, [this] {
    m_ordered.points.resize(3 * m_numPoints);
    m_ordered.atomIndices.assign(m_order->begin(), m_order->end());
    for (size_t k = 0; k < m_numPoints; ++k)
      std::copy_n(&(*m_coords)[3 * size_t(m_ordered.atomIndices[k])], 3, &m_ordered.points[3 * k]);
  });
  return m_ordered;
}

const std::vector<MoleculePointCloud::Block>& MoleculePointCloud::Blocks() const {
  std::call_once(m_blocksMade, [this] {
    // Rounds up, so 32 points make one block, 33 make two and none make none.
    m_blocks.resize((m_numPoints + kBlockSize - 1) / kBlockSize);
    for (size_t b = 0; b < m_blocks.size(); ++b) {
      Block& block = m_blocks[b];
      bool first = true;
      block.finite = true;
      ForEachPointOfBlock(b, [&](const float* p, uint32_t) {
        for (int a = 0; a < 3; ++a) {
          block.finite = block.finite && std::isfinite(p[a]);
          // The first point replaces the zeros left by resize, which would otherwise stretch the
          // box to the origin.
          block.low[a] = first ? p[a] : std::min(block.low[a], p[a]);
          block.high[a] = first ? p[a] : std::max(block.high[a], p[a]);
        }
        first = false;
      });
    }
  });
  return m_blocks;
}

std::vector<uint32_t> MoleculePointCloud::Search(const float* xyz, float radius) const {
  std::vector<uint32_t> out;
  if (m_numPoints == 0) return out;
  // The tree points into m_ordered, which is filled once and not changed after. Ordered() has its
  // own flag, so calling it inside this call_once cannot deadlock.
  std::call_once(m_treeBuilt, [this] { m_tree = std::make_unique<Tree>(&Ordered().points); });
  std::vector<std::pair<uint32_t, float>> found;
  // The L2 search works on squared distances, hence the squared radius. Hits hold positions in the
  // cloud, which the loop below maps to atom indices.
  m_tree->tree.radiusSearch(xyz, radius * radius, found, nanoflann::SearchParams(32, 0.0f, true));
  out.reserve(found.size());
  const std::vector<uint32_t>& atomIndices = Ordered().atomIndices;
  for (const auto& hit : found) out.push_back(atomIndices[hit.first]);
  return out;
}

std::unique_ptr<MoleculePointCloud> BuildSpatialIndex(const KxChem::KxMolBase& mol) {
  return std::make_unique<MoleculePointCloud>(mol);
}

std::vector<uint32_t> RadiusSearch(const MoleculePointCloud& index, const KxChem::KxAtomBase& atom,
                                   float radius) {
  float xyz[3] = {0.0f, 0.0f, 0.0f};
  // With no parent, the query point stays at the origin.
  if (const KxChem::KxMolBase* mol = atom.GetParent()) mol->GetAtomCoords(&atom, xyz);
  return index.Search(xyz, radius);
}

std::vector<uint32_t> RadiusSearchAt(const MoleculePointCloud& index, float x, float y, float z,
                                     float radius) {
  const float xyz[3] = {x, y, z};
  return index.Search(xyz, radius);
}

}  // namespace KxSel
