#include "chem/search/screen_neighbour_tests.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "chem/model/query_mol.h"
#include "chem/search/expr_analysis.h"
#include "chem/search/match_target.h"
#include "chem/search/screen_element_sets.h"
#include "chem/search/screen_query_parts.h"
#include "chem/search/screen_view_walks.h"
#include "system/iter_handle.h"

namespace KxChem {
namespace {

using KxSystem::KxIter;

bool Marked(const std::vector<bool>& atomSet, unsigned idx) { return idx < atomSet.size() && atomSet[idx]; }

unsigned RingBonds(const KxQAtomBase& atom) {
  unsigned n = 0;
  for (KxIter<KxQBondBase> b(atom.GetQBonds()); b; ++b)
    if (b->IsInRing()) ++n;
  return n;
}

// At least two ring bonds of the neighbour besides the bond that joins it to the atom.
bool LeavesRing(unsigned ringBonds, const KxBondBase& bond) { return ringBonds >= (bond.IsInRing() ? 3u : 2u); }

bool QueryInSet(const KxQAtomBase& atom, const KxBitVector& elements) {
  return KxExprElementInSet(atom.GetExpr(), elements, true) == KxExprTriState::True;
}

}  // namespace

bool KxScreenHasExoBond(const KxMolBase& mol, const KxAtomBase& atom, int order, bool onlyInSet,
                        const std::vector<bool>& atomSet) {
  const KxMatchTargetView* view = KxFindMatchTargetView(mol);
  return !KxVisitNeighbours(view, atom, [&](const KxAtomBase& y) {
    if (!y.IsInRing()) return true;
    if (onlyInSet && !Marked(atomSet, y.GetIdx())) return true;
    const KxBondBase* bond = mol.GetBond(&atom, &y);
    if (!bond || bond->GetOrder() != static_cast<unsigned>(order)) return true;
    return !LeavesRing(KxScreenCountRingBonds(view, y), *bond);
  });
}

bool KxScreenQueryHasExoBond(const KxQMolBase& query, const KxQAtomBase& atom, int order, bool onlyInSet,
                             const std::vector<bool>& atomSet) {
  for (KxIter<KxQAtomBase> y(atom.GetQAtoms()); y; ++y) {
    if (!y->IsInRing()) continue;
    if (onlyInSet && !Marked(atomSet, y->GetIdx())) continue;
    const KxBondBase* bond = query.GetBond(&atom, *y);
    if (!bond || !bond->IsA(KxQBondBase::KxClassId)) continue;
    int32_t fixed = 0;
    if (KxExprAnalyzeBondOrder(static_cast<const KxQBondBase*>(bond)->GetExpr(), fixed) != KxExprTriState::True ||
        fixed != order)
      continue;
    if (LeavesRing(RingBonds(**y), *bond)) return true;
  }
  return false;
}

unsigned KxScreenExoElementSetSetter::CountMolecule(const KxMolBase& mol) const {
  unsigned n = 0;
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a)
    if (KxElementSetHas(m_elements, int(a->GetAtomicNum())) && KxScreenHasExoBond(mol, **a, m_order, false, {})) ++n;
  return n;
}

unsigned KxScreenExoElementSetSetter::CountQuery(const KxQMolBase& query) const {
  unsigned n = 0;
  for (KxIter<KxQAtomBase> a(query.GetQAtoms()); a; ++a)
    if (QueryInSet(**a, m_elements) && KxScreenQueryHasExoBond(query, **a, m_order, false, {})) ++n;
  return n;
}

unsigned KxScreenCountAdjacentElementPairs(const KxMolBase& mol, const KxBitVector& first, const KxBitVector& second) {
  unsigned n = 0;
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) {
    if (!KxElementSetHas(first, int(a->GetAtomicNum()))) continue;
    for (KxIter<KxAtomBase> b(a->GetAtoms()); b; ++b)
      if (b->GetIdx() <= a->GetIdx() && KxElementSetHas(second, int(b->GetAtomicNum()))) ++n;
  }
  return n;
}

unsigned KxScreenQueryCountAdjacentElementPairs(const KxQMolBase& query, const KxBitVector& first,
                                                const KxBitVector& second) {
  std::vector<const KxQMolBase*> alternatives;
  if (KxSplitQueryRecursiveOr(alternatives, query)) {
    unsigned n = UINT_MAX;
    for (const KxQMolBase* p : alternatives) n = std::min(n, KxScreenQueryCountAdjacentElementPairs(*p, first, second));
    return n;
  }
  unsigned n = 0;
  for (KxIter<KxQAtomBase> a(query.GetQAtoms()); a; ++a) {
    if (!QueryInSet(**a, first)) continue;
    for (KxIter<KxQAtomBase> b(a->GetQAtoms()); b; ++b)
      if (b->GetIdx() <= a->GetIdx() && QueryInSet(**b, second)) ++n;
  }
  return n;
}

unsigned KxScreenQueryCountElementAtoms(const KxQMolBase& query, const KxSystem::KxUnaryPredicate<KxAtomBase>& pred,
                                        int element) {
  unsigned n = 0;
  for (KxIter<KxQAtomBase> a(query.GetQAtoms()); a; ++a) {
    int32_t fixed = 0;
    if (pred(**a) && KxExprAnalyzeElement(a->GetExpr(), fixed) == KxExprTriState::True && fixed == element) ++n;
  }
  return n;
}

}  // namespace KxChem
