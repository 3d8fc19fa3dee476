#include "select/spatial_index.h"

#include <nanoflann.hpp>

#include "chem/model/mol_base.h"
#include "system/iter_handle.h"

namespace KxSel {
namespace {

// The adaptor nanoflann reads the cloud through.
struct CloudAdaptor {
  const MoleculePointCloud* cloud;
  size_t kdtree_get_point_count() const { return cloud->NumPoints(); }
  float kdtree_get_pt(size_t i, size_t dim) const { return cloud->Point(i)[dim]; }
  template <class Box>
  bool kdtree_get_bbox(Box&) const {
    return false;
  }
};

using KdTree = nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<float, CloudAdaptor>,
                                                   CloudAdaptor, 3, uint32_t>;

}  // namespace

struct MoleculePointCloud::Tree {
  CloudAdaptor adaptor;
  KdTree tree;
  explicit Tree(const MoleculePointCloud* cloud)
      : adaptor{cloud}, tree(3, adaptor, nanoflann::KDTreeSingleIndexAdaptorParams(10)) {
    tree.buildIndex();
  }
};

MoleculePointCloud::MoleculePointCloud(const KxChem::KxMolBase& mol) {
  const unsigned n = mol.NumAtoms();
  m_points.reserve(3 * static_cast<size_t>(n));
  m_atomIndices.reserve(n);
  for (KxSystem::KxIter<KxChem::KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    float xyz[3] = {0.0f, 0.0f, 0.0f};
    mol.GetAtomCoords(*it, xyz);
    m_points.insert(m_points.end(), xyz, xyz + 3);
    m_atomIndices.push_back(it->GetIdx());
  }
}

MoleculePointCloud::~MoleculePointCloud() = default;

std::vector<uint32_t> MoleculePointCloud::Search(const float* xyz, float radius) const {
  std::vector<uint32_t> out;
  if (m_atomIndices.empty()) return out;
  std::call_once(m_treeBuilt, [this] { m_tree = std::make_unique<Tree>(this); });
  std::vector<std::pair<uint32_t, float>> found;
  m_tree->tree.radiusSearch(xyz, radius * radius, found, nanoflann::SearchParams(32, 0.0f, true));
  out.reserve(found.size());
  for (const auto& hit : found) out.push_back(m_atomIndices[hit.first]);
  return out;
}

std::unique_ptr<MoleculePointCloud> BuildSpatialIndex(const KxChem::KxMolBase& mol) {
  return std::make_unique<MoleculePointCloud>(mol);
}

std::vector<uint32_t> RadiusSearch(const MoleculePointCloud& index, const KxChem::KxAtomBase& atom,
                                   float radius) {
  float xyz[3] = {0.0f, 0.0f, 0.0f};
  if (const KxChem::KxMolBase* mol = atom.GetParent()) mol->GetAtomCoords(&atom, xyz);
  return index.Search(xyz, radius);
}

std::vector<uint32_t> RadiusSearchAt(const MoleculePointCloud& index, float x, float y, float z,
                                     float radius) {
  const float xyz[3] = {x, y, z};
  return index.Search(xyz, radius);
}

}  // namespace KxSel
