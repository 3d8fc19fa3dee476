/*
 * Answers questions about an atom and its direct neighbours, on molecules and on query graphs:
 * whether a bond of a given order leads to a ring atom, and how many bonded pairs have elements
 * from two sets. The molecule counts read a target scope's plain graph when there is one and
 * otherwise iterate over atom objects, with the same conditions on both routes. The query counts
 * accept only what an expression fixes with certainty, so an undecided atom or bond adds nothing.
 */
#include "chem/search/screen_neighbour_tests.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "chem/model/query_mol.h"
#include "chem/search/expr_analysis.h"
#include "chem/search/match_target.h"
#include "chem/search/screen_element_sets.h"
#include "chem/search/screen_graph_shape.h"
#include "chem/search/screen_plain_graph.h"
#include "chem/search/screen_query_parts.h"
#include "chem/search/screen_view_walks.h"
#include "system/iter_handle.h"

namespace KxChem {
namespace {

using KxSystem::KxIter;

// An index past the end reads as unmarked, so atomSet may be shorter than the atom range.
bool Marked(const std::vector<bool>& atomSet, unsigned idx) { return idx < atomSet.size() && atomSet[idx]; }

unsigned RingBonds(const KxQAtomBase& atom) {
  unsigned n = 0;
  for (KxIter<KxQBondBase> b(atom.GetQBonds()); b; ++b)
    if (b->IsInRing()) ++n;
  return n;
}

// At least two ring bonds of the neighbour besides the bond that joins it to the atom.
bool LeavesRing(unsigned ringBonds, const KxBondBase& bond) { return ringBonds >= (bond.IsInRing() ? 3u : 2u); }

// Only a definite True counts; an undecided expression is treated as outside the set, which can
// lower a query's count but not raise it.
bool QueryInSet(const KxQAtomBase& atom, const KxBitVector& elements) {
  return KxExprElementInSet(atom.GetExpr(), elements, true) == KxExprTriState::True;
}

}  // namespace

bool KxScreenHasExoBond(const KxMolBase& mol, const KxAtomBase& atom, int order, bool onlyInSet,
                        const std::vector<bool>& atomSet) {
  const KxMatchTargetView* view = KxFindMatchTargetView(mol);
  // The visitor returns true to go on and false once a neighbour passes every test, so the negated
  // result means that one was found.
  return !KxVisitNeighbours(view, atom, [&](const KxAtomBase& y) {
    if (!y.IsInRing()) return true;
    if (onlyInSet && !Marked(atomSet, y.GetIdx())) return true;
    const KxBondBase* bond = mol.GetBond(&atom, &y);
    if (!bond || bond->GetOrder() != static_cast<unsigned>(order)) return true;
    // A bond that is itself in a ring is among y's ring bonds, so y needs three to keep two; a
    // chain bond needs only two.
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
    // A bond expression that allows several orders fixes none and is passed over, even if the
    // wanted order is among them.
    if (KxExprAnalyzeBondOrder(static_cast<const KxQBondBase*>(bond)->GetExpr(), fixed) != KxExprTriState::True ||
        fixed != order)
      continue;
    if (LeavesRing(RingBonds(**y), *bond)) return true;
  }
  return false;
}

unsigned KxScreenExoElementSetSetter::CountMolecule(const KxMolBase& mol) const {
  // On a scope's plain graph the same test read from its arrays: one bond to each neighbour.
  const KxScreenTargetScope::Facts* facts = KxFindScreenTargetFacts(mol);
  if (facts && facts->graph.IsPlain()) {
    const KxScreenPlainGraph& g = facts->graph;
    const auto ringBonds = [&](uint32_t v) {
      unsigned bonds = 0;
      for (const uint32_t* b = g.ArcBondsBegin(v); b != g.ArcBondsBegin(v) + g.Degree(v); ++b)
        bonds += g.BondInRing(*b) ? 1u : 0u;
      return bonds;
    };
    unsigned n = 0;
    for (uint32_t u = 0; u < g.NumAtoms(); ++u) {
      if (!KxElementSetHas(m_elements, int(g.Element(u)))) continue;
      // The bond array runs parallel to the neighbour array, so both pointers must advance
      // together.
      const uint32_t* bond = g.ArcBondsBegin(u);
      for (const uint32_t* v = g.NbrsBegin(u); v != g.NbrsEnd(u); ++v, ++bond)
        if (g.AtomInRing(*v) && g.BondOrder(*bond) == static_cast<unsigned>(m_order) &&
            ringBonds(*v) >= (g.BondInRing(*bond) ? 3u : 2u)) {
          // An atom counts once however many of its bonds qualify, as in the object walk below,
          // where the test gives one yes or no per atom.
          ++n;
          break;
        }
    }
    return n;
  }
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
  // On a scope's plain graph: the same atoms and each bond once from either end, read from its
  // arrays, the first end's atoms by element.
  const KxScreenTargetScope::Facts* facts = KxFindScreenTargetFacts(mol);
  if (facts && facts->graph.IsPlain()) {
    const KxScreenPlainGraph& g = facts->graph;
    // A bond counts only from its end of higher index, which must be in first while the other is
    // in second. With N as first and O as second, N at index 1 bonded to O at index 0 adds one,
    // but N at 0 bonded to O at 1 adds none.
    const auto count = [&](uint32_t u) {
      unsigned pairs = 0;
      for (const uint32_t* v = g.NbrsBegin(u); v != g.NbrsEnd(u); ++v)
        pairs += g.Idx(*v) <= g.Idx(u) && KxElementSetHas(second, int(g.Element(*v))) ? 1u : 0u;
      return pairs;
    };
    unsigned n = 0;
    for (int z = first.FirstBit(); z >= 0; z = first.NextBit(unsigned(z))) {
      const uint32_t *begin, *end;
      if (!g.ElementAtoms(uint32_t(z), begin, end)) {
        // An element past the graph's index: every atom is asked.
        n = 0;
        // This loop meets the atoms of the earlier elements again, so their pairs had to be
        // dropped from n first.
        for (uint32_t u = 0; u < g.NumAtoms(); ++u)
          if (KxElementSetHas(first, int(g.Element(u)))) n += count(u);
        return n;
      }
      for (; begin != end; ++begin) n += count(*begin);
    }
    return n;
  }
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
    // A match need satisfy only one alternative, so no more than the smallest count can be
    // demanded of a molecule.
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
    // The predicate runs on the query atom itself, and an atom whose expression allows several
    // elements is left out even when element is one of them.
    if (pred(**a) && KxExprAnalyzeElement(a->GetExpr(), fixed) == KxExprTriState::True && fixed == element) ++n;
  }
  return n;
}

}  // namespace KxChem
