#include "select/evaluation_context.h"

#include "chem/model/mol_base.h"
#include "select/cache_key.h"
#include "select/kept_points.h"
#include "select/neighbour_grid.h"
#include "select/predicate.h"
#include "select/query_cells.h"
#include "select/selection_arrays.h"
#include "select/spatial_index.h"
#include "system/iter_handle.h"

namespace KxSel {

EvaluationContext::EvaluationContext(KxChem::KxMolBase& mol) : m_mol(mol) {}

EvaluationContext::~EvaluationContext() = default;

const MoleculePointCloud& EvaluationContext::GetSpatialIndex() {
  if (!m_points) m_points = KeptPoints::Of(m_mol);
  return m_points->Cloud();
}

const SelectionArrays& EvaluationContext::GetArrays() { return GetArrays(0); }

const SelectionArrays& EvaluationContext::GetArrays(unsigned groups) {
  if (!m_arrays || m_arrays->stamp != m_mol.GetChangeStamp()) m_arrays = SelectionArrays::Of(m_mol, groups);
  return *m_arrays;
}

const SelectionColumns& EvaluationContext::GetColumns(unsigned groups) {
  return GetArrays(groups).Need(m_mol, groups);
}

std::string MakeAroundKey(float radius, const Predicate& child) {
  return "around_" + ExactFloatText(radius) + "_" + CacheKey(child);
}

const KxSystem::KxBitVector& EvaluationContext::GetNeighbourBits(float radius,
                                                                 const Predicate& child) {
  return GetNeighbourBits(MakeAroundKey(radius, child), radius, child);
}

const KxSystem::KxBitVector& EvaluationContext::GetNeighbourBits(const std::string& key,
                                                                 float radius,
                                                                 const Predicate& child) {
  if (HasAroundSet(key)) return GetAroundSet(key);
  const unsigned n = m_mol.GetMaxAtomIdx();
  KxSystem::KxBitVector bits(n);
  const bool fresh = !m_points;
  GetSpatialIndex();
  const AtomMask live = GetArrays()->live;
  const AtomMask matched = SelectAtoms(*this, child, live);
  if (matched.Any()) {
    // Query points are the atoms' coordinates now, read from the atoms' own molecule: points
    // taken during this call are those, else they are read again. A conformer's atoms belong
    // to its multi-conformer molecule, which answers for them atom by atom.
    std::vector<float> queries;
    KxSystem::KxIter<KxChem::KxAtomBase> first(m_mol.GetAtoms());
    if (first && first->GetParent() == &m_mol) {
      std::vector<float> current;
      const std::vector<float>* coords = &m_points->Coords();
      if (!fresh) coords = &(current = KeptPoints::CurrentCoords(m_mol));
      matched.ForEach([&](uint32_t i) {
        if (3 * static_cast<size_t>(i) + 2 < coords->size())
          queries.insert(queries.end(), &(*coords)[3 * size_t(i)], &(*coords)[3 * size_t(i)] + 3);
      });
    } else {
      for (KxSystem::KxIter<KxChem::KxAtomBase> it(m_mol.GetAtoms()); it; ++it) {
        if (!matched.Test(it->GetIdx())) continue;
        float xyz[3] = {0.0f, 0.0f, 0.0f};
        if (const KxChem::KxMolBase* mol = it->GetParent()) mol->GetAtomCoords(*it, xyz);
        queries.insert(queries.end(), xyz, xyz + 3);
      }
    }
    // A grid for this radius: every query of the set then reads a few cells, where a tree
    // walk per query cost more than the set. Few queries and no grid kept for the radius: one
    // pass over the points beside the queries' cells costs less than making the grid.
    std::shared_ptr<const NeighbourGrid> grid = m_points->KeptGrid(radius);
    bool marked = false;
    if (!grid && queries.size() / 3 * 16 < m_points->Cloud().NumPoints()) {
      const QueryCells cells(queries, radius);
      if ((marked = cells.Usable())) cells.MarkCloud(m_points->Cloud(), n, bits);
    }
    if (!marked) {
      if (!grid) grid = m_points->Grid(radius);
      NeighbourGrid::Run run;
      for (size_t q = 0; q + 2 < queries.size(); q += 3) grid->MarkNew(&queries[q], n, bits, run);
    }
  }
  StoreAroundSet(key, std::move(bits));
  return GetAroundSet(key);
}

const EvaluationContext::NodeEntry* EvaluationContext::FindNode(const Predicate& node,
                                                                const std::string& key) const {
  auto it = m_nodes.find(&node);
  return it != m_nodes.end() && it->second.key == key ? &it->second : nullptr;
}

const KxSystem::KxBitVector* EvaluationContext::FindNodeAround(const Predicate& node,
                                                               const std::string& key) const {
  const NodeEntry* entry = FindNode(node, key);
  return entry ? entry->around : nullptr;
}

const AtomIndexSet* EvaluationContext::FindNodeExpansion(const Predicate& node,
                                                         const std::string& key) const {
  const NodeEntry* entry = FindNode(node, key);
  return entry ? entry->expansion : nullptr;
}

void EvaluationContext::RememberNode(const Predicate& node, const std::string& key,
                                     const KxSystem::KxBitVector& set) {
  m_nodes[&node] = NodeEntry{key, &set, nullptr};
}

void EvaluationContext::RememberNode(const Predicate& node, const std::string& key,
                                     const AtomIndexSet& set) {
  m_nodes[&node] = NodeEntry{key, nullptr, &set};
}

}  // namespace KxSel
