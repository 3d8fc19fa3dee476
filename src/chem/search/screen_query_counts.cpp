/*
 * Computes lower bounds on the features that a molecule must have to match a query, by counting
 * the query atoms or bonds whose expression trees settle the feature. Most counters hand Split two
 * callbacks: the counter itself, for the patterns of a one-atom recursive query, and a direct
 * count over the atoms or bonds of an ordinary one. The direct counts combine small predicates
 * that accept an analysis only when it answers True, so whatever a tree leaves open lowers the
 * count and never raises it. Nothing is cached; each call walks the query again.
 */
#include "chem/search/screen_query_counts.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <vector>

#include "chem/model/query_mol.h"
#include "chem/search/expr_kinds.h"
#include "chem/search/expr_walks.h"
#include "chem/search/recurs_expr.h"
#include "chem/search/screen_query_parts.h"
#include "system/iter_handle.h"

namespace KxChem {
namespace {

using KxSystem::KxIter;
using SubCount = std::function<unsigned(const KxQMolBase&)>;

// The split rule: the smallest over alternatives, the largest over conjuncts (when
// splitConjuncts), else the direct count.
unsigned Split(const KxQMolBase& query, bool splitConjuncts, const SubCount& self, const SubCount& direct) {
  // A molecule may match through its poorest alternative, so only the minimum is certain;
  // conjuncts hold together, so the largest is certain. Their sum would not be, as one atom can
  // serve several patterns. For carbon, $(CCO) counts 2 and $(CN) counts 1: as alternatives they
  // give 1, as conjuncts 2. Calling self rather than direct lets a pattern that is again a
  // one-atom recursive query be split in turn.
  std::vector<const KxQMolBase*> parts;
  if (KxSplitQueryRecursiveOr(parts, query)) {
    // A nonzero split result means at least one part, so this start value is always replaced.
    unsigned n = UINT_MAX;
    for (const KxQMolBase* p : parts) n = std::min(n, self(*p));
    return n;
  }
  // An And made only of Not operands yields 0 parts and falls through to the direct count.
  if (splitConjuncts && KxSplitQueryRecursiveAnd(parts, query)) {
    unsigned n = 0;
    for (const KxQMolBase* p : parts) n = std::max(n, self(*p));
    return n;
  }
  return direct(query);
}

template <class Test>
unsigned CountQAtoms(const KxQMolBase& query, Test test) {
  unsigned n = 0;
  for (KxIter<KxQAtomBase> a(query.GetQAtoms()); a; ++a)
    if (test(**a)) ++n;
  return n;
}

template <class Test>
unsigned CountQBonds(const KxQMolBase& query, Test test) {
  unsigned n = 0;
  for (KxIter<KxQBondBase> b(query.GetQBonds()); b; ++b)
    if (test(**b)) ++n;
  return n;
}

// The output means something only when the result is true; on false the caller must ignore or
// reset it.
bool FixedQueryElement(const KxQAtomBase& atom, int32_t& element) {
  element = 0;
  return KxExprAnalyzeElement(atom.GetExpr(), element) == KxExprTriState::True;
}

bool IsQueryElement(const KxQAtomBase& atom, int element) {
  int32_t fixed;
  return FixedQueryElement(atom, fixed) && fixed == element;
}

// The tree need not settle on one element: an atom that accepts nitrogen or oxygen counts for a
// set holding 7 and 8, though it counts for neither element alone.
bool InSet(const KxQAtomBase& atom, const KxBitVector& elements) {
  return KxExprElementInSet(atom.GetExpr(), elements, true) == KxExprTriState::True;
}

bool FixesValue(KxExprIntAnalysis analysis, const KxExprBase* expr, int value) {
  int32_t fixed = 0;
  return analysis(expr, fixed) == KxExprTriState::True && fixed == value;
}

// The comparison is unsigned, so minimum must not be negative: -1 would turn into the largest
// unsigned value, which no ordinary count reaches.
bool FixesAtLeast(KxExprIntAnalysis analysis, const KxExprBase* expr, int minimum) {
  int32_t fixed = 0;
  return analysis(expr, fixed) == KxExprTriState::True &&
         static_cast<unsigned>(fixed) >= static_cast<unsigned>(minimum);
}

bool FixesFlag(KxExprFlagAnalysis analysis, const KxExprBase* expr, bool value) {
  bool fixed = false;
  return analysis(expr, fixed) == KxExprTriState::True && fixed == value;
}

// The bond orders the trees fix, and 1 for every bond whose order is open.
unsigned HeavyValenceBound(const KxQAtomBase& atom) {
  // A bond in the molecule has at least order 1, so an open bond can safely add that much. One
  // bond fixed as double and one left open give 2 + 1 = 3, which meets a minimum of 3 but not of
  // 4.
  unsigned sum = 0;
  for (KxIter<KxQBondBase> b(atom.GetQBonds()); b; ++b) {
    int32_t order = 0;
    sum += KxExprAnalyzeBondOrder(b->GetExpr(), order) == KxExprTriState::True ? static_cast<unsigned>(order) : 1u;
  }
  return sum;
}

// The class test must come before the static_cast, since a bond's end is only known as a
// KxAtomBase; null passes through as null.
const KxQAtomBase* AsQAtom(const KxAtomBase* atom) {
  return atom && atom->IsA(KxQAtomBase::KxClassId) ? static_cast<const KxQAtomBase*>(atom) : nullptr;
}

}  // namespace

// The splitting counters below follow this shape: the first lambda repeats the call with the same
// arguments on one part, the second counts on an unsplit query. With element 8, alternatives $(CO)
// and $(CN) count 1 and 0, so the result is 0: a match need not contain oxygen.
unsigned KxScreenQueryCountElement(const KxQMolBase& query, int element) {
  return Split(
      query, true, [&](const KxQMolBase& q) { return KxScreenQueryCountElement(q, element); },
      [&](const KxQMolBase& q) { return CountQAtoms(q, [&](const KxQAtomBase& a) { return IsQueryElement(a, element); }); });
}

unsigned KxScreenQueryCountElementSet(const KxQMolBase& query, const KxBitVector& elements) {
  return Split(
      query, true, [&](const KxQMolBase& q) { return KxScreenQueryCountElementSet(q, elements); },
      [&](const KxQMolBase& q) { return CountQAtoms(q, [&](const KxQAtomBase& a) { return InSet(a, elements); }); });
}

unsigned KxScreenQueryCountAromaticElement(const KxQMolBase& query, int element) {
  return Split(
      query, true, [&](const KxQMolBase& q) { return KxScreenQueryCountAromaticElement(q, element); },
      [&](const KxQMolBase& q) {
        return CountQAtoms(q, [&](const KxQAtomBase& a) {
          return IsQueryElement(a, element) && FixesFlag(KxExprAnalyzeAromatic, a.GetExpr(), true);
        });
      });
}

// An atom that fixes its element but leaves aromaticity open counts neither here nor in the
// aromatic twin, so the two can add up to less than the plain element count.
unsigned KxScreenQueryCountAliphaticElement(const KxQMolBase& query, int element) {
  return Split(
      query, true, [&](const KxQMolBase& q) { return KxScreenQueryCountAliphaticElement(q, element); },
      [&](const KxQMolBase& q) {
        return CountQAtoms(q, [&](const KxQAtomBase& a) {
          return IsQueryElement(a, element) && FixesFlag(KxExprAnalyzeAromatic, a.GetExpr(), false);
        });
      });
}

// Ring membership is read from the graph, not the tree: a ring drawn in the query has to map onto
// a ring of the molecule. As conjuncts are not split, a one-atom And of recursive patterns is
// counted on its lone atom, which lies in no ring, and gives 0.
unsigned KxScreenQueryCountRingElement(const KxQMolBase& query, int element) {
  return Split(
      query, false, [&](const KxQMolBase& q) { return KxScreenQueryCountRingElement(q, element); },
      [&](const KxQMolBase& q) {
        return CountQAtoms(q, [&](const KxQAtomBase& a) { return a.IsInRing() && IsQueryElement(a, element); });
      });
}

unsigned KxScreenQueryCountChargedElement(const KxQMolBase& query, int charge, int element) {
  return Split(
      query, true, [&](const KxQMolBase& q) { return KxScreenQueryCountChargedElement(q, charge, element); },
      [&](const KxQMolBase& q) {
        return CountQAtoms(q, [&](const KxQAtomBase& a) {
          // Element 0 stands for any element, so the atom's element is then not analysed at all.
          // Charge 0 is an ordinary value here and counts the atoms whose tree demands neutrality.
          return FixesValue(KxExprAnalyzeCharge, a.GetExpr(), charge) && (element == 0 || IsQueryElement(a, element));
        });
      });
}

unsigned KxScreenQueryCountCharged(const KxQMolBase& query) {
  return Split(
      query, true, [](const KxQMolBase& q) { return KxScreenQueryCountCharged(q); },
      [](const KxQMolBase& q) {
        return CountQAtoms(q, [](const KxQAtomBase& a) {
          int32_t charge = 0;
          // Both an open charge and one fixed at 0 are left out.
          return KxExprAnalyzeCharge(a.GetExpr(), charge) == KxExprTriState::True && charge != 0;
        });
      });
}

unsigned KxScreenQueryCountTripleBonds(const KxQMolBase& query) {
  return Split(
      query, true, [](const KxQMolBase& q) { return KxScreenQueryCountTripleBonds(q); },
      [](const KxQMolBase& q) {
        return CountQBonds(q, [](const KxQBondBase& b) { return FixesValue(KxExprAnalyzeBondOrder, b.GetExpr(), 3); });
      });
}

unsigned KxScreenQueryCountElementBondOrder(const KxQMolBase& query, int element, int order, int minBonds) {
  return Split(
      query, true, [&](const KxQMolBase& q) { return KxScreenQueryCountElementBondOrder(q, element, order, minBonds); },
      [&](const KxQMolBase& q) {
        return CountQAtoms(q, [&](const KxQAtomBase& a) {
          // With order 2 and minBonds 2, the sulfur of O=S=O counts once if both bond trees fix
          // the double order; if one leaves it open, the sulfur does not count. A minBonds of 0
          // makes the bond condition always true.
          return IsQueryElement(a, element) && KxQAtomCountBondsOfOrder(a, order) >= static_cast<unsigned>(minBonds);
        });
      });
}

unsigned KxScreenQueryCountElementSetBondOrder(const KxQMolBase& query, const KxBitVector& elements, int order,
                                               int minBonds) {
  return Split(
      query, true,
      [&](const KxQMolBase& q) { return KxScreenQueryCountElementSetBondOrder(q, elements, order, minBonds); },
      [&](const KxQMolBase& q) {
        return CountQAtoms(q, [&](const KxQAtomBase& a) {
          return InSet(a, elements) && KxQAtomCountBondsOfOrder(a, order) >= static_cast<unsigned>(minBonds);
        });
      });
}

unsigned KxScreenQueryCountElementWithBondOrder(const KxQMolBase& query, int element, int order, int minH) {
  return Split(
      query, true, [&](const KxQMolBase& q) { return KxScreenQueryCountElementWithBondOrder(q, element, order, minH); },
      [&](const KxQMolBase& q) {
        return CountQAtoms(q, [&](const KxQAtomBase& a) {
          // The hydrogen analysis has to answer True even when minH is 0, so a minimum of 0 does
          // not switch this condition off.
          return IsQueryElement(a, element) && FixesAtLeast(KxExprAnalyzeMinHCount, a.GetExpr(), minH) &&
                 KxQAtomCountBondsOfOrder(a, order) >= 1;
        });
      });
}

unsigned KxScreenQueryCountAliphaticBond(const KxQMolBase& query, int order, int element1, int element2) {
  return Split(
      query, true, [&](const KxQMolBase& q) { return KxScreenQueryCountAliphaticBond(q, order, element1, element2); },
      [&](const KxQMolBase& q) {
        return CountQBonds(q, [&](const KxQBondBase& b) {
          // The bond's own tree must rule out aromaticity; a bond that merely leaves it open could
          // match an aromatic one. Order 0 skips the order test.
          return FixesFlag(KxExprAnalyzeAromatic, b.GetExpr(), false) &&
                 (order == 0 || FixesValue(KxExprAnalyzeBondOrder, b.GetExpr(), order)) &&
                 KxQBondHasElementPair(b, element1, element2);
        });
      });
}

unsigned KxScreenQueryCountChainBond(const KxQMolBase& query, int order, int element1, int element2) {
  return Split(
      query, true, [&](const KxQMolBase& q) { return KxScreenQueryCountChainBond(q, order, element1, element2); },
      [&](const KxQMolBase& q) {
        return CountQBonds(q, [&](const KxQBondBase& b) {
          // Asks the tree, unlike the ring-element count, because a bond drawn outside any ring of
          // the query may still land on a ring bond of the molecule. Only an expression that
          // excludes rings proves a chain bond.
          return FixesFlag(KxExprAnalyzeRing, b.GetExpr(), false) &&
                 (order == 0 || FixesValue(KxExprAnalyzeBondOrder, b.GetExpr(), order)) &&
                 KxQBondHasElementPair(b, element1, element2);
        });
      });
}

unsigned KxScreenQueryCountElementConnections(const KxQMolBase& query, int element, int connections) {
  return Split(
      query, true, [&](const KxQMolBase& q) { return KxScreenQueryCountElementConnections(q, element, connections); },
      [&](const KxQMolBase& q) {
        return CountQAtoms(q, [&](const KxQAtomBase& a) {
          return IsQueryElement(a, element) && FixesValue(KxExprAnalyzeConnect, a.GetExpr(), connections);
        });
      });
}

// The number of bonds drawn in the query plays no part, since the matched atom may have further
// neighbours; only a degree stated in the tree counts.
unsigned KxScreenQueryCountElementDegree(const KxQMolBase& query, int element, int degree) {
  return Split(
      query, true, [&](const KxQMolBase& q) { return KxScreenQueryCountElementDegree(q, element, degree); },
      [&](const KxQMolBase& q) {
        return CountQAtoms(
            q, [&](const KxQAtomBase& a) { return IsQueryElement(a, element) && FixesValue(KxExprAnalyzeDegree, a.GetExpr(), degree); });
      });
}

unsigned KxScreenQueryCountElementHCount(const KxQMolBase& query, int element, int hydrogens) {
  return Split(
      query, true, [&](const KxQMolBase& q) { return KxScreenQueryCountElementHCount(q, element, hydrogens); },
      [&](const KxQMolBase& q) {
        return CountQAtoms(q, [&](const KxQAtomBase& a) {
          int32_t count = 0;
          // Equality, not a minimum: a tree that fixes 3 hydrogens counts for 3 but not for 2.
          return IsQueryElement(a, element) && KxExprAnalyzeHCount(a.GetExpr(), count) == KxExprTriState::True &&
                 count == hydrogens;
        });
      });
}

// Judges the atoms of the query as given, without Split, so a recursive atom is assessed through
// its own tree. A tree that contains kind 32 is excluded however many hydrogens it fixes.
unsigned KxScreenQueryCountElementMinHCount(const KxQMolBase& query, int element, int minH) {
  return CountQAtoms(query, [&](const KxQAtomBase& a) {
    return IsQueryElement(a, element) && FixesAtLeast(KxExprAnalyzeMinHCount, a.GetExpr(), minH) && !KxExprHasKind32(a.GetExpr());
  });
}

unsigned KxScreenQueryCountRingElementMinHCount(const KxQMolBase& query, int element, int minH) {
  return CountQAtoms(query, [&](const KxQAtomBase& a) {
    return a.IsInRing() && IsQueryElement(a, element) && FixesAtLeast(KxExprAnalyzeMinHCount, a.GetExpr(), minH) &&
           !KxExprHasKind32(a.GetExpr());
  });
}

unsigned KxScreenQueryCountElementMinHvyValence(const KxQMolBase& query, int element, int valence) {
  return Split(
      query, true, [&](const KxQMolBase& q) { return KxScreenQueryCountElementMinHvyValence(q, element, valence); },
      [&](const KxQMolBase& q) {
        return CountQAtoms(q, [&](const KxQAtomBase& a) {
          return IsQueryElement(a, element) && HeavyValenceBound(a) >= static_cast<unsigned>(valence);
        });
      });
}

unsigned KxScreenQueryCountElementSetMinHvyValence(const KxQMolBase& query, const KxBitVector& elements, int valence) {
  return Split(
      query, true, [&](const KxQMolBase& q) { return KxScreenQueryCountElementSetMinHvyValence(q, elements, valence); },
      [&](const KxQMolBase& q) {
        return CountQAtoms(q, [&](const KxQAtomBase& a) {
          return InSet(a, elements) && HeavyValenceBound(a) >= static_cast<unsigned>(valence);
        });
      });
}

unsigned KxScreenQueryCountAtomsByAnalysis(const KxQMolBase& query, KxExprTreeAnalysis analysis) {
  unsigned n = 0;
  // Atom order matters: if two atoms pass and the third is recursive, the result is the count of
  // the third's pattern alone, and the atoms after it are not visited. A null tree is still handed
  // to analysis, which therefore has to accept null.
  for (KxIter<KxQAtomBase> a(query.GetQAtoms()); a; ++a) {
    const KxExprBase* expr = a->GetExpr();
    if (expr && expr->GetKind() == KxExprKind::Recurs) {
      const KxQMolBase* pattern = KxExprRecursPattern(*expr);
      return pattern ? KxScreenQueryCountAtomsByAnalysis(*pattern, analysis) : 0;
    }
    if (analysis(expr) == KxExprTriState::True) ++n;
  }
  return n;
}

unsigned KxQAtomCountBondsOfOrder(const KxQAtomBase& atom, int order) {
  unsigned n = 0;
  for (KxIter<KxQBondBase> b(atom.GetQBonds()); b; ++b)
    if (FixesValue(KxExprAnalyzeBondOrder, b->GetExpr(), order)) ++n;
  return n;
}

bool KxQBondHasElementPair(const KxQBondBase& bond, int element1, int element2) {
  // Answered before the ends are looked at, so with no elements asked for even ends that are not
  // query atoms pass.
  if (element1 == 0 && element2 == 0) return true;
  const KxQAtomBase* bgn = AsQAtom(bond.GetBgn());
  const KxQAtomBase* end = AsQAtom(bond.GetEnd());
  if (!bgn || !end) return false;
  int32_t z1 = 0, z2 = 0;
  const bool fixed1 = FixedQueryElement(*bgn, z1);
  const bool fixed2 = FixedQueryElement(*end, z2);
  // Resets whatever a failed analysis left behind. An element asked for is nonzero below, so an
  // open end can never equal it.
  if (!fixed1) z1 = 0;
  if (!fixed2) z2 = 0;
  if (!fixed1 && !fixed2) return false;
  if (element1 == 0 || element2 == 0) {
    // One element given: either end may supply it and the other may be open. For 6 and 0, a carbon
    // next to an open atom passes; for 6 and 7 the same bond fails, since both ends must then be
    // fixed.
    const int e = element1 ? element1 : element2;
    return z1 == e || z2 == e;
  }
  return (z1 == element1 && z2 == element2) || (z1 == element2 && z2 == element1);
}

}  // namespace KxChem
