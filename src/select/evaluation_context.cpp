#include "select/evaluation_context.h"

#include <optional>

#include "chem/model/mol_base.h"
#include "select/cache_key.h"
#include "select/neighbour_grid.h"
#include "select/predicate.h"
#include "select/selection_arrays.h"
#include "select/spatial_index.h"
#include "system/iter_handle.h"

namespace KxSel {

EvaluationContext::EvaluationContext(KxChem::KxMolBase& mol) : m_mol(mol) {}

EvaluationContext::~EvaluationContext() = default;

const MoleculePointCloud& EvaluationContext::GetSpatialIndex() {
  if (!m_index) m_index = BuildSpatialIndex(m_mol);
  return *m_index;
}

const SelectionArrays& EvaluationContext::GetArrays() {
  if (!m_arrays || m_arrays->stamp != m_mol.GetChangeStamp()) m_arrays = SelectionArrays::Of(m_mol);
  return *m_arrays;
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
  const MoleculePointCloud& index = GetSpatialIndex();
  // One grid per set, binned for this radius once the child has matched an atom: every query
  // of the set then reads a few cells, where a tree walk per query cost more than the set.
  std::optional<NeighbourGrid> grid;
  const AtomMask live = GetArrays().live;
  const AtomMask matched = SelectAtoms(*this, child, live);
  for (KxSystem::KxIter<KxChem::KxAtomBase> it(m_mol.GetAtoms()); it; ++it) {
    if (!matched.Test(it->GetIdx())) continue;
    if (!grid) grid.emplace(index, radius);
    float xyz[3] = {0.0f, 0.0f, 0.0f};
    if (const KxChem::KxMolBase* mol = it->GetParent()) mol->GetAtomCoords(*it, xyz);
    grid->MarkNew(xyz, n, bits);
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
