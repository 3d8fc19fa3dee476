#include "select/expansion_predicates.h"

#include <functional>
#include <unordered_set>
#include <utility>

#include "chem/model/mol_base.h"
#include "chem/perception/residue_atom.h"
#include "select/atom_mask.h"
#include "select/cache_key.h"
#include "select/evaluation_context.h"
#include "select/selection_arrays.h"
#include "select/text_predicates.h"
#include "system/iter_handle.h"

namespace KxSel {
namespace {

// Two passes: the keys of the atoms the child selects, then every atom with one of those keys.
// Atoms of one residue or chain mostly follow one another, so the second pass asks the key set
// again only when the key changes from the previous atom's.
template <class Key, class Hash, class KeyAt>
AtomIndexSet Expand(EvaluationContext& context, const Predicate& child, KeyAt keyAt) {
  const SelectionColumns& columns = context.GetColumns(SelectionColumns::kResidueFields);
  const KxChem::KxAtomFieldColumns& arrays = *columns.fields;
  const AtomMask live = columns.live;
  const AtomMask matched = SelectAtoms(context, child, live);
  std::unordered_set<Key, Hash> keys;
  bool haveLast = false;
  Key last{};
  matched.ForEach([&](uint32_t i) {
    const Key key = keyAt(arrays, i);
    if (haveLast && key == last) return;
    keys.insert(key);
    last = key;
    haveLast = true;
  });
  AtomIndexSet out;
  if (keys.empty()) return out;
  out.Reserve(arrays.size);
  bool havePrevious = false, previousIn = false;
  Key previous{};
  for (uint32_t i : arrays.order) {
    const Key key = keyAt(arrays, i);
    if (!havePrevious || !(key == previous)) {
      previousIn = keys.count(key) != 0;
      previous = key;
      havePrevious = true;
    }
    if (previousIn) out.insert(i);
  }
  return out;
}

ResidueKey ResidueKeyAt(const KxChem::KxAtomFieldColumns& columns, uint32_t i) {
  return {columns.chain[i], columns.resi[i], columns.insertCode[i]};
}

char ChainAt(const KxChem::KxAtomFieldColumns& columns, uint32_t i) { return columns.chain[i]; }

// The set of `node`, found by the node's address after its first lookup; `fetch` gives it
// from the context's cache the first time.
template <class Fetch>
const AtomIndexSet& NodeSet(EvaluationContext& context, const Predicate& node, const std::string& key, Fetch fetch) {
  if (const AtomIndexSet* set = context.FindNodeExpansion(node, key)) return *set;
  const AtomIndexSet& set = fetch();
  context.RememberNode(node, key, set);
  return set;
}

}  // namespace

ResidueKey ResidueKey::FromAtom(const KxChem::KxAtomBase& atom) {
  const KxChem::KxResidue& residue = KxChem::KxAtomGetResidue(atom);
  return {ChainCharacter(residue), residue.GetResidueNumber(), residue.GetInsertCode()};
}

size_t ResidueKeyHash::operator()(const ResidueKey& key) const {
  return std::hash<char>()(key.chain) ^ (std::hash<int32_t>()(key.number) << 1) ^
         (std::hash<char>()(key.insertCode) << 2);
}

ByResPredicate::ByResPredicate(PredicatePtr child)
    : m_child(std::move(child)), m_key("byres_" + CacheKey(*m_child)) {}

const AtomIndexSet& ByResPredicate::GetBits(EvaluationContext& context) const {
  return NodeSet(context, *this, m_key, [&]() -> const AtomIndexSet& {
    if (!context.HasByResSet(m_key))
      context.StoreByResSet(m_key, Expand<ResidueKey, ResidueKeyHash>(context, *m_child, ResidueKeyAt));
    return context.GetByResSet(m_key);
  });
}

bool ByResPredicate::Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const {
  return GetBits(context).count(atom.GetIdx()) != 0;
}

void ByResPredicate::EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                                 AtomMask& out) const {
  const AtomIndexSet& set = GetBits(context);
  candidates.Filter(out, [&](uint32_t i) { return set.count(i) != 0; });
}

std::string ByResPredicate::ToString() const { return "byres " + m_child->ToString(); }

ByChainPredicate::ByChainPredicate(PredicatePtr child)
    : m_child(std::move(child)), m_key("bychain_" + CacheKey(*m_child)) {}

const AtomIndexSet& ByChainPredicate::GetBits(EvaluationContext& context) const {
  return NodeSet(context, *this, m_key, [&]() -> const AtomIndexSet& {
    if (!context.HasByChainSet(m_key))
      context.StoreByChainSet(m_key, Expand<char, std::hash<char>>(context, *m_child, ChainAt));
    return context.GetByChainSet(m_key);
  });
}

bool ByChainPredicate::Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const {
  return GetBits(context).count(atom.GetIdx()) != 0;
}

void ByChainPredicate::EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                                   AtomMask& out) const {
  const AtomIndexSet& set = GetBits(context);
  candidates.Filter(out, [&](uint32_t i) { return set.count(i) != 0; });
}

std::string ByChainPredicate::ToString() const { return "bychain " + m_child->ToString(); }

}  // namespace KxSel
