#include "select/evaluation_context.h"

#include <algorithm>
#include <iterator>
#include <typeindex>
#include <typeinfo>

#include "chem/model/mol_base.h"
#include "select/atom_mask.h"
#include "select/cache_key.h"
#include "select/kept_points.h"
#include "select/keyword_predicates.h"
#include "select/logical_predicates.h"
#include "select/neighbour_grid.h"
#include "select/numeric_predicates.h"
#include "select/predicate.h"
#include "select/query_cells.h"
#include "select/selection_arrays.h"
#include "select/spatial_index.h"
#include "select/text_predicates.h"
#include "system/iter_handle.h"

namespace KxSel {
namespace {

// Whether the tree's answer over the whole molecule is decided by its selection arrays alone:
// every node a logical one or a leaf that tests their columns, none that reads bonds,
// coordinates or the caches a functor keeps across edits (distance and expansion sets). Known
// classes only, since any other may read anything.
bool AnswersFromArrays(const Predicate& node) {
  static const std::type_index kLeaves[] = {
      typeid(NamePredicate), typeid(ResnPredicate), typeid(ChainPredicate), typeid(AltPredicate),
      typeid(ElemPredicate), typeid(ResiPredicate), typeid(IndexPredicate), typeid(IdPredicate),
      typeid(BFactorPredicate), typeid(FragmentPredicate), typeid(ProteinPredicate),
      typeid(LigandPredicate), typeid(WaterPredicate), typeid(SolventPredicate),
      typeid(BackbonePredicate), typeid(SidechainPredicate), typeid(MetalPredicate),
      typeid(CappingPredicate), typeid(HeavyPredicate), typeid(HydrogenPredicate),
      typeid(HelixPredicate), typeid(SheetPredicate), typeid(TurnPredicate), typeid(LoopPredicate),
      typeid(TruePredicate), typeid(TruePredicateImpl), typeid(FalsePredicateImpl)};
  static const std::type_index kLogical[] = {typeid(AndPredicate), typeid(OrPredicate),
                                             typeid(NotPredicate)};
  const std::type_index type(typeid(node));
  if (std::find(std::begin(kLeaves), std::end(kLeaves), type) != std::end(kLeaves)) return true;
  if (std::find(std::begin(kLogical), std::end(kLogical), type) == std::end(kLogical)) return false;
  // Parsed trees are shallow (their nesting is bounded), as Predicate::Contains relies on.
  for (const PredicatePtr& child : node.GetChildren())
    if (!child || !AnswersFromArrays(*child)) return false;
  return true;
}

}  // namespace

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

AtomMask EvaluationContext::Select(const Predicate& node, const AtomMask& candidates) {
  AtomMask out(candidates.Size());
  if (!candidates.Any()) return out;
  // Over every atom, a tree the arrays alone decide answers as it did over the same arrays.
  if (!AnswersFromArrays(node) || !(candidates == GetArrays()->live)) {
    node.EvaluateSet(*this, candidates, out);
    return out;
  }
  const SelectionArrays& arrays = GetArrays();
  const std::string key = CacheKey(node);
  if (arrays.FindAnswer(key, out)) return out;
  node.EvaluateSet(*this, candidates, out);
  arrays.KeepAnswer(key, out);
  return out;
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
