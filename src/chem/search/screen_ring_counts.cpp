/*
 * Counts the n-membered rings of a structure that pass a per-ring test. Molecule counts run
 * through CountMolRings, which looks the answer up under a slot and key, walks the ring list when
 * it has to, and answers KxScreenSaturated for a cut list. Query counts run through
 * CountQueryRings, which reads expression trees instead of atoms and bonds and credits a ring with
 * what those trees prove. Some query counts first pass through SplitOr, and two add
 * RingSizeAllowance, so that each stays a lower bound for the molecule count of the same
 * arguments.
 */
#include "chem/search/screen_ring_counts.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "chem/model/atom_bond_set.h"
#include "chem/model/chem_predicates.h"
#include "chem/model/query_mol.h"
#include "chem/perception/ring_predicates.h"
#include "chem/perception/rings.h"
#include "chem/search/expr_analysis.h"
#include "chem/search/screen_element_sets.h"
#include "chem/search/screen_kept_values.h"
#include "chem/search/screen_query_parts.h"
#include "chem/search/screen_ring_search.h"
#include "system/iter_handle.h"

namespace KxChem {
namespace {

using KxSystem::KxIter;

// Which rings a count walks: all n-membered ones, or those aromatic for a screen type.
struct RingSet {
  bool aromaticOnly;
  // Read only when aromaticOnly is set, so the 0 in kAllRings selects no type.
  int screenType;
};
constexpr RingSet kAllRings{false, 0};
RingSet Aromatic(int screenType) { return {true, screenType}; }

bool TooFewRingAtoms(const KxMolBase& mol, int n) {
  // The size test comes first: an n below the minimum returns before ring atoms are counted or n
  // is cast to unsigned. Cyclohexane has 6 ring atoms, so n = 7 is refused without a ring search.
  return n < KxScreenMinRingSize || KxScreenCountRingAtoms(mol) < static_cast<unsigned>(n);
}

template <class Qualifies>
unsigned CountRings(KxIterBase<KxAtomBondSet>* rings, Qualifies qualifies) {
  unsigned count = 0;
  for (KxIter<KxAtomBondSet> ring(rings); ring; ++ring)
    if (qualifies(**ring)) ++count;
  return count;
}

// Under a target scope each count is kept by its kind (one slot per instance, so per count
// function) and what it asks: the screens of several types ask the same counts.
template <class Qualifies>
unsigned CountMolRings(const KxMolBase& mol, int n, RingSet set, Qualifies qualifies, int element = 0, int k = 0) {
  // Each lambda expression has a type of its own, hence its own instance and slot. Two counts that
  // passed the same function or functor type would share a slot and read each other's values
  // wherever their keys agree.
  static const uint32_t slot = KxScreenKeptSlots(1);
  // Whatever the test depends on must be in the key. At least two N in a six-ring, aromatic or
  // not, is kept as {6, -1, 7, 2}; the -1 keeps the count over all rings apart from those of the
  // screen types.
  return KxScreenKeptValue(mol, slot, {n, set.aromaticOnly ? set.screenType : -1, element, k}, [&] {
    // The suffix matters: the lambda's return type is deduced, and every return has to give the
    // same type.
    if (TooFewRingAtoms(mol, n)) return 0u;
    bool cut = false;
    KxIterBase<KxAtomBondSet>* rings = set.aromaticOnly ? KxScreenAromaticRingIterator(mol, n, set.screenType, &cut)
                                                        : KxScreenRingIterator(mol, n, &cut);
    // A cut list would give too low a count, and a matching query's lower bound could then exceed
    // it. The flag has to be read before any ring is counted.
    if (cut) {
      // On this path the iterator is not handed to CountRings, so it is deleted here.
      delete rings;
      return KxScreenSaturated;
    }
    return CountRings(rings, qualifies);
  });
}

template <class Qualifies>
unsigned CountQueryRings(const KxQMolBase& query, int n, RingSet set, Qualifies qualifies) {
  if (TooFewRingAtoms(query, n)) return 0;
  // No cut flag is asked for: a list that stops early can only lower the count, and a lower count
  // is still a lower bound.
  return CountRings(set.aromaticOnly ? KxScreenQueryAromaticRingIterator(query, n, set.screenType)
                                     : KxScreenRingIterator(query, n),
                    qualifies);
}

// The smallest count over the recursive alternatives of a one-atom query, else the count itself.
template <class Self, class Direct>
unsigned SplitOr(const KxQMolBase& query, Self self, Direct direct) {
  std::vector<const KxQMolBase*> parts;
  // A match satisfies at least one alternative but not a known one, so only the smallest count
  // holds for every match: alternatives with 1 and 2 six-rings give 1. Callers pass themselves as
  // self, so a nested Or splits again.
  if (KxSplitQueryRecursiveOr(parts, query) == 0) return direct(query);
  // Neutral for min: the first alternative's count replaces it.
  unsigned count = UINT_MAX;
  for (const KxQMolBase* part : parts) count = std::min(count, self(*part));
  return count;
}

bool FixedElement(const KxAtomBase& atom, int32_t& element) {
  // Reset here, so callers may pass an uninitialized variable. The value means something only when
  // the function returns true.
  element = 0;
  return KxExprAnalyzeElement(KxQueryAtomTree(atom), element) == KxExprTriState::True;
}

bool Fixes(const KxAtomBase& atom, int element) {
  int32_t fixed;
  return FixedElement(atom, fixed) && fixed == element;
}

bool QueryHetero(const KxAtomBase& atom) {
  static const KxBitVector nops = KxMakeElementSetNOPS();
  int32_t fixed;
  // A fixed element settles the answer, so a fixed Cl is hetero although it is not in the set
  // below. The set test is reached only by atoms that leave the element open.
  if (FixedElement(atom, fixed)) return fixed != 6 && fixed != 1;
  return KxExprElementInSet(KxQueryAtomTree(atom), nops, false) == KxExprTriState::True;
}

bool FixesSingle(const KxBondBase& bond) {
  int32_t order = 0;
  return KxExprAnalyzeBondOrder(KxQueryBondTree(bond), order) == KxExprTriState::True && order == 1;
}

template <class Test>
unsigned Members(const KxAtomBondSet& ring, Test test) {
  unsigned count = 0;
  for (const KxAtomBase* atom : ring.GetAtomVector())
    if (test(*atom)) ++count;
  return count;
}

template <class Test>
bool AllBonds(const KxAtomBondSet& ring, Test test) {
  const auto& bonds = ring.GetBondVector();
  return std::all_of(bonds.begin(), bonds.end(), [&](const KxBondBase* b) { return test(*b); });
}

// Widening to a signed type keeps a negative k from turning into a huge unsigned number. With k at
// 0 or below, every ring passes.
bool AtLeast(unsigned count, int k) { return static_cast<long long>(count) >= k; }
bool Exactly(unsigned count, int k) { return static_cast<long long>(count) == k; }

// 1 when the first query atom outside the query's own n-rings whose tree puts it on an n-ring
// passes the test, else 0.
template <class Test>
unsigned RingSizeAllowance(const KxQMolBase& query, int n, Test test) {
  for (KxIter<KxQAtomBase> a(query.GetQAtoms()); a; ++a) {
    int32_t size = 0;
    if (KxExprAnalyzeRingSize(a->GetExpr(), size) != KxExprTriState::True || size != n) continue;
    // An atom on one of the query's own n-rings is skipped because CountQueryRings may already
    // count that ring.
    if (KxAtomIsInRingSize(**a, static_cast<unsigned>(n))) continue;
    // Stops at 1 because two such atoms may map onto the same ring of the molecule.
    if (test(**a)) return 1;
  }
  return 0;
}

// Adds a count to a saturated one without wrapping.
unsigned Plus(unsigned a, unsigned b) { return a > UINT_MAX - b ? UINT_MAX : a + b; }

}  // namespace

unsigned KxScreenCountRings(const KxMolBase& mol, int n) {
  return CountMolRings(mol, n, kAllRings, [](const KxAtomBondSet&) { return true; });
}

unsigned KxScreenQueryCountRings(const KxQMolBase& query, int n) {
  return SplitOr(
      query, [&](const KxQMolBase& q) { return KxScreenQueryCountRings(q, n); },
      [&](const KxQMolBase& q) { return CountQueryRings(q, n, kAllRings, [](const KxAtomBondSet&) { return true; }); });
}

unsigned KxScreenCountFilteredRings(const KxMolBase& mol, int n, int screenType) {
  return CountMolRings(mol, n, Aromatic(screenType), [](const KxAtomBondSet&) { return true; });
}

unsigned KxScreenQueryCountFilteredRings(const KxQMolBase& query, int n, int screenType) {
  auto direct = [&](const KxQMolBase& q) {
    return CountQueryRings(q, n, Aromatic(screenType), [](const KxAtomBondSet&) { return true; });
  };
  // For the other types a one-atom query has no ring of its own and so answers 0, which is a valid
  // lower bound.
  if (screenType != 3) return direct(query);
  return SplitOr(query, [&](const KxQMolBase& q) { return KxScreenQueryCountFilteredRings(q, n, screenType); },
                 direct);
}

unsigned KxScreenCountRingsExactElement(const KxMolBase& mol, int n, int element, int k, int screenType) {
  const KxHasAtomicNum isElement(static_cast<unsigned>(element));
  return CountMolRings(
      mol, n, Aromatic(screenType), [&](const KxAtomBondSet& ring) { return Exactly(ring.NumAtoms(isElement), k); },
      element, k);
}

unsigned KxScreenQueryCountRingsExactElement(const KxQMolBase& query, int n, int element, int k, int screenType) {
  return CountQueryRings(query, n, Aromatic(screenType), [&](const KxAtomBondSet& ring) {
    unsigned fixesElement = 0;
    for (const KxAtomBase* atom : ring.GetAtomVector()) {
      int32_t fixed;
      // One open atom rejects the ring whatever the others fix. With five atoms fixed as one N and
      // four C, n = 5 and k = 1, the tally is 1 and the ring counts.
      if (!FixedElement(*atom, fixed)) return false;
      if (fixed == element) ++fixesElement;
    }
    return Exactly(fixesElement, k);
  });
}

unsigned KxScreenCountRingsMinElement(const KxMolBase& mol, int n, int element, int k, int screenType) {
  const KxHasAtomicNum isElement(static_cast<unsigned>(element));
  return CountMolRings(
      mol, n, Aromatic(screenType), [&](const KxAtomBondSet& ring) { return AtLeast(ring.NumAtoms(isElement), k); },
      element, k);
}

unsigned KxScreenQueryCountRingsMinElement(const KxQMolBase& query, int n, int element, int k, int screenType) {
  return CountQueryRings(query, n, Aromatic(screenType), [&](const KxAtomBondSet& ring) {
    // Open atoms are merely left out of the tally: in a molecule they could only add to it.
    return AtLeast(Members(ring, [&](const KxAtomBase& a) { return Fixes(a, element); }), k);
  });
}

unsigned KxScreenCountCarbonRings(const KxMolBase& mol, int n) {
  // The k of this test is n itself, which is in the key already, so neither element nor k is
  // passed on.
  return CountMolRings(mol, n, kAllRings,
                       [&](const KxAtomBondSet& ring) { return Exactly(ring.NumAtoms(KxHasAtomicNum(6)), n); });
}

unsigned KxScreenQueryCountCarbonRings(const KxQMolBase& query, int n) {
  return CountQueryRings(query, n, kAllRings, [&](const KxAtomBondSet& ring) {
    return Exactly(Members(ring, [](const KxAtomBase& a) { return Fixes(a, 6); }), n);
  });
}

unsigned KxScreenCountRingsMinCarbon(const KxMolBase& mol, int n, int k) {
  // Carbon is constant for this count and its slot is its own, so the key needs k but can leave
  // the element at 0.
  return CountMolRings(
      mol, n, kAllRings, [&](const KxAtomBondSet& ring) { return AtLeast(ring.NumAtoms(KxHasAtomicNum(6)), k); }, 0, k);
}

unsigned KxScreenQueryCountRingsMinCarbon(const KxQMolBase& query, int n, int k) {
  return CountQueryRings(query, n, kAllRings, [&](const KxAtomBondSet& ring) {
    return AtLeast(Members(ring, [](const KxAtomBase& a) { return Fixes(a, 6); }), k);
  });
}

unsigned KxScreenCountRingsMinElement2(const KxMolBase& mol, int n, int element, int k) {
  const KxHasAtomicNum isElement(static_cast<unsigned>(element));
  return CountMolRings(
      mol, n, kAllRings, [&](const KxAtomBondSet& ring) { return AtLeast(ring.NumAtoms(isElement), k); }, element, k);
}

unsigned KxScreenQueryCountRingsMinElement2(const KxQMolBase& query, int n, int element, int k) {
  return SplitOr(
      query, [&](const KxQMolBase& q) { return KxScreenQueryCountRingsMinElement2(q, n, element, k); },
      [&](const KxQMolBase& q) {
        auto fixes = [&](const KxAtomBase& a) { return Fixes(a, element); };
        // An atom known to lie on an n-ring proves one atom of the element there, not two, so a
        // larger k gets no allowance. [N;r6] at n = 6 gives 1 + 0; [N;r6]1CCCCC1 gives 0 + 1, as
        // its N is on a counted ring.
        const unsigned allowance = k == 1 ? RingSizeAllowance(q, n, fixes) : 0;
        return Plus(allowance, CountQueryRings(q, n, kAllRings, [&](const KxAtomBondSet& ring) {
                      return AtLeast(Members(ring, fixes), k);
                    }));
      });
}

unsigned KxScreenCountRingsMinHetero(const KxMolBase& mol, int n, int k) {
  return CountMolRings(
      mol, n, kAllRings, [&](const KxAtomBondSet& ring) { return AtLeast(ring.NumAtoms(KxIsHetero()), k); }, 0, k);
}

unsigned KxScreenQueryCountRingsMinHetero(const KxQMolBase& query, int n, int k) {
  return SplitOr(
      query, [&](const KxQMolBase& q) { return KxScreenQueryCountRingsMinHetero(q, n, k); },
      [&](const KxQMolBase& q) {
        // Same rule as for a single element, with QueryHetero deciding both the allowance and the
        // ring members.
        const unsigned allowance = k == 1 ? RingSizeAllowance(q, n, QueryHetero) : 0;
        return Plus(allowance, CountQueryRings(q, n, kAllRings, [&](const KxAtomBondSet& ring) {
                      return AtLeast(Members(ring, QueryHetero), k);
                    }));
      });
}

unsigned KxScreenCountSaturatedRings(const KxMolBase& mol, int n) {
  return CountMolRings(mol, n, kAllRings, [](const KxAtomBondSet& ring) {
    return AllBonds(ring, [](const KxBondBase& b) { return b.GetOrder() == 1; });
  });
}

unsigned KxScreenQueryCountSaturatedRings(const KxQMolBase& query, int n) {
  return CountQueryRings(query, n, kAllRings, [](const KxAtomBondSet& ring) { return AllBonds(ring, FixesSingle); });
}

unsigned KxScreenCountSaturatedRingsMinElement(const KxMolBase& mol, int n, int element, int k) {
  const KxHasAtomicNum isElement(static_cast<unsigned>(element));
  return CountMolRings(
      mol, n, kAllRings,
      [&](const KxAtomBondSet& ring) {
        // Bonds go first, so a ring with any other bond order is dropped before its atoms are
        // counted.
        return AllBonds(ring, [](const KxBondBase& b) { return b.GetOrder() == 1; }) &&
               AtLeast(ring.NumAtoms(isElement), k);
      },
      element, k);
}

unsigned KxScreenQueryCountSaturatedRingsMinElement(const KxQMolBase& query, int n, int element, int k) {
  return CountQueryRings(query, n, kAllRings, [&](const KxAtomBondSet& ring) {
    return AllBonds(ring, FixesSingle) && AtLeast(Members(ring, [&](const KxAtomBase& a) { return Fixes(a, element); }), k);
  });
}

}  // namespace KxChem
