// The two sides a screen creator fills a screen from: a prepared molecule, counted as it is, and
// a prepared query, bounded from below through its expressions. A group written once over a side
// runs the same steps, thresholds and features on both; each side names the counter it calls, so
// a count without a query twin cannot slip into a query screen.
//
// A side only reads its input. The query side keeps a private graph of the query for patterns
// (KxScreenQueryGraph, with aromaticity for patterns that test it), made when the side is.
#pragma once

#include <memory>
#include <vector>

#include "chem/model/query_mol.h"
#include "chem/search/screen.h"
#include "chem/search/screen_bridged_rings.h"
#include "chem/search/screen_counts.h"
#include "chem/search/screen_fragment_sizes.h"
#include "chem/search/screen_fragment_tests.h"
#include "chem/search/screen_neighbourhoods.h"
#include "chem/search/screen_pattern.h"
#include "chem/search/screen_query_counts.h"
#include "chem/search/screen_query_graph.h"
#include "chem/search/screen_ring_counts.h"
#include "chem/search/screen_ring_groups.h"
#include "chem/search/screen_ring_substitution.h"
#include "chem/search/screen_setter_base.h"
#include "chem/search/screens/fragment_group_tests.h"
#include "chem/search/screens/screen_group_steps.h"

namespace KxChem {

// The molecule half of the pair. Each method hands its arguments to one counter or screen call
// together with m_mol, so the class holds no results and a repeated call counts again. The two
// sides share no base class: a group template picks its side at compile time, so a method must
// keep the same name and parameters in both classes, or the template stops compiling for one of
// them.
class KxScreenMoleculeSide {
 public:
  // A compile-time switch for the few steps that must differ between the sides, such as the
  // bridged-ring bits in KxScreenSetRingSubstitutionKinds.
  static constexpr bool kMolecule = true;
  // Keeps a reference, so the molecule must outlive the side; a temporary passed here would leave
  // it dangling. The molecule must also be prepared beforehand, since nothing is perceived here.
  explicit KxScreenMoleculeSide(const KxMolBase& mol) : m_mol(mol) {}

  // What the counters without twin read, and what patterns match.
  const KxMolBase& Graph() const { return m_mol; }
  // Here the same object as Graph(), but not on the query side. Shared code must therefore ask for
  // PatternTarget() when it matches patterns and for Graph() when it counts; a mix-up would give
  // the same result for molecules and show up on queries alone.
  const KxMolBase& PatternTarget() const { return m_mol; }
  // The setter's own return value is passed on, so a caller can decide from it whether further
  // setters are worth running.
  unsigned SetterBits(const KxScreenSetterBase& setter, KxSubSearchScreen& screen) const {
    return setter.SetMoleculeBits(screen, m_mol);
  }
  // Sets bit when the patterns' matches explain fewer than total of the input's features.
  void SetResidualBit(KxSubSearchScreen& screen, unsigned bit, unsigned total, const KxScreenPatternList& list) const {
    KxScreenSetResidualBit(screen, m_mol, bit, total, list);
  }
  // The residual of the matches of total against two lists (KxSubSearchScreen::SetResidualBits).
  void SetResidualBits(KxSubSearchScreen& screen, const KxScreenPatternBase& total, unsigned bitA,
                       const KxScreenPatternList& first, unsigned bitB, const KxScreenPatternList& second) const {
    screen.SetResidualBits(m_mol, total, bitA, first, bitB, second);
  }
  // A branch-centre group (KxScreenSetCentreGroupMoleculeBits).
  void SetCentreGroupBits(KxSubSearchScreen& screen, const KxScreenPatternList& run, const KxScreenPatternBase& generic,
                          const KxScreenPatternList& common, const KxScreenPatternList& uncommon, unsigned uncommonBit,
                          unsigned rareBit) const {
    // The centre group also needs this side's Rings(3). It is taken here rather than from the
    // caller, so the query twin hands over its lower bound and not an exact count.
    KxScreenSetCentreGroupMoleculeBits(screen, m_mol, run, generic, common, uncommon, uncommonBit, rareBit, Rings(3));
  }
  // A pattern kind (KxScreenSetPatternKindBits); answers whether its generic pattern matched.
  bool SetPatternKindBits(KxSubSearchScreen& screen, const KxScreenPatternKind& kind, unsigned uncommonBit,
                          unsigned rareBit, bool residual = true) const {
    // residual is true unless the caller says otherwise; KxScreenSetRingSubstitutionKinds passes
    // false once it has found a bridged ring system.
    return KxScreenSetPatternKindBits(screen, m_mol, kind, uncommonBit, rareBit, residual);
  }
  void SetFragmentGroupBits(KxSubSearchScreen& screen, const KxScreenFragmentGroup& group,
                            KxScreenCreatorColumn column, const std::vector<int>& features) const {
    KxScreenSetFragmentGroupMoleculeBits(screen, m_mol, group, column, features);
  }

  unsigned CarbonFragmentSize() const { return KxScreenCarbonFragmentSize(m_mol); }
  unsigned SaturatedCarbonFragmentSize() const { return KxScreenSaturatedCarbonFragmentSize(m_mol); }
  unsigned CarbonRingFragmentSize() const { return KxScreenCarbonRingFragmentSize(m_mol); }
  unsigned SaturatedFragmentSize() const { return KxScreenSaturatedFragmentSize(m_mol); }
  unsigned AtomsNeighbourhoodMin(int k, int r) const { return KxScreenCountAtomsNeighbourhoodMin(m_mol, k, r); }
  // The 1 is fixed here and in the query twin. Both must change together, or the query's bound and
  // the molecule's count would no longer measure the same feature.
  unsigned RingElementNeighbourhood(int e, int r) const { return KxScreenCountRingElementNeighbourhood(m_mol, e, 1, r); }

  // The element e is an atomic number, 7 for nitrogen. These counts are compared with thresholds:
  // with 1, 2 and 3, a molecule with three nitrogens reaches all of them, and so covers a query
  // whose bound is 2 and which asks for the first two. A molecule with one nitrogen misses the
  // second and can be ruled out without a full match.
  unsigned Element(int e) const { return KxScreenCountElement(m_mol, e); }
  unsigned AromaticElement(int e) const { return KxScreenCountAromaticElement(m_mol, e); }
  unsigned AliphaticElement(int e) const { return KxScreenCountAliphaticElement(m_mol, e); }
  unsigned RingElement(int e) const { return KxScreenCountRingElement(m_mol, e); }
  unsigned ElementMinHvyValence(int e, int v) const { return KxScreenCountElementMinHvyValence(m_mol, e, v); }
  unsigned ElementBondOrder(int e, int o) const { return KxScreenCountElementBondOrder(m_mol, e, o, 1); }
  unsigned ElementConnections(int e, int c) const { return KxScreenCountElementConnections(m_mol, e, c); }
  unsigned ElementHCount(int e, int h) const { return KxScreenCountElementHCount(m_mol, e, h); }
  unsigned ElementMinHCount(int e, int h) const { return KxScreenCountElementMinHCount(m_mol, e, h); }
  unsigned RingElementMinHCount(int e, int h) const { return KxScreenCountRingElementMinHCount(m_mol, e, h); }
  unsigned TripleBonds() const { return KxScreenCountTripleBonds(m_mol); }
  // The charge comes before the element, unlike the other element counters, where e is first. Both
  // are ints, so swapped arguments compile silently.
  unsigned ChargedElement(int charge, int e) const { return KxScreenCountChargedElement(m_mol, charge, e); }
  unsigned ElementWithBondOrder(int e, int o, int minH) const {
    return KxScreenCountElementWithBondOrder(m_mol, e, o, minH);
  }

  unsigned Rings(int n) const { return KxScreenCountRings(m_mol, n); }
  unsigned RingsMinHetero(int n, int k) const { return KxScreenCountRingsMinHetero(m_mol, n, k); }
  unsigned RingsMinCarbon(int n, int k) const { return KxScreenCountRingsMinCarbon(m_mol, n, k); }
  unsigned RingsMinElement2(int n, int e, int k) const { return KxScreenCountRingsMinElement2(m_mol, n, e, k); }
  unsigned FilteredRings(int n, int type) const { return KxScreenCountFilteredRings(m_mol, n, type); }
  // n, e, k and type are all ints and go on in this order without a check. RingsMinElement takes
  // the same list, so exchanging one call for the other compiles but changes what k means.
  unsigned RingsExactElement(int n, int e, int k, int type) const {
    return KxScreenCountRingsExactElement(m_mol, n, e, k, type);
  }
  unsigned RingsMinElement(int n, int e, int k, int type) const {
    return KxScreenCountRingsMinElement(m_mol, n, e, k, type);
  }
  unsigned SaturatedRings(int n) const { return KxScreenCountSaturatedRings(m_mol, n); }
  unsigned SaturatedRingsMinElement(int n, int e, int k) const {
    return KxScreenCountSaturatedRingsMinElement(m_mol, n, e, k);
  }
  unsigned CarbonRings(int n) const { return KxScreenCountCarbonRings(m_mol, n); }
  bool HasRingFragmentInAtomSet(const std::vector<int>& ring, const std::vector<bool>& atoms) const {
    return KxScreenHasRingFragmentInAtomSet(m_mol, ring, atoms);
  }
  // The trailing 0 takes the place that n has in ExoElementInSet, and the query twin passes the
  // same value.
  unsigned ExoElement(int e, int order) const { return KxScreenCountExoElement(m_mol, e, order, 0); }
  unsigned ExoElementInSet(int e, int order, int n, const std::vector<bool>& atoms) const {
    return KxScreenCountExoElementInSet(m_mol, e, order, n, atoms);
  }
  // This form takes the labelling as separate arguments: the number of groups and the vectors for
  // atoms and bonds. The overload that takes a KxScreenRingSubstitution suits a caller that asks
  // several questions of one labelling.
  bool RingSubstitutionHetero(int d, int n, unsigned groups, const std::vector<unsigned>& atoms,
                              const std::vector<unsigned>& bonds) const {
    return KxScreenHasRingSubstitutionHetero(m_mol, d, n, groups, atoms, bonds);
  }
  bool RingSubstituentElement(int d, int n, int c, int e, unsigned groups, const std::vector<unsigned>& atoms,
                              const std::vector<unsigned>& bonds) const {
    return KxScreenHasRingSubstituentElement(m_mol, d, n, c, e, groups, atoms, bonds);
  }
  bool RingSubstitutionElement(int d, int n, int ringElement, int e, unsigned groups,
                               const std::vector<unsigned>& atoms, const std::vector<unsigned>& bonds) const {
    return KxScreenHasRingSubstitutionElement(m_mol, d, n, ringElement, e, groups, atoms, bonds);
  }
  // The same tests through one KxScreenRingSubstitution of the labelling.
  bool RingSubstitutionHetero(KxScreenRingSubstitution& rings, int d) const { return rings.HasHetero(d); }
  // m_mol takes no part in this overload; the answer comes from rings alone. The caller must have
  // built rings from the same input as this side. It is passed as non-const although the method is
  // const, so a question may change the state of rings but not of the side.
  bool RingSubstituentElement(KxScreenRingSubstitution& rings, int d, int c, int e) const {
    return rings.HasSubstituentElement(d, c, e);
  }
  // The ring atom's element comes first and the substituent's second, the same order as in the
  // overload with the explicit labelling.
  bool RingSubstitutionElement(KxScreenRingSubstitution& rings, int d, int ringElement, int e) const {
    return rings.HasElement(d, ringElement, e);
  }

 private:
  // Not owned. A copy of the side refers to the same molecule, and the reference member rules out
  // assignment.
  const KxMolBase& m_mol;
};

// The query half, which works with two views of one query. Counters and setters get m_query, whose
// expression trees they bound; pattern calls get the private *m_graph, where what the trees fix
// has been written out as plain elements and bond orders. The owned graph makes the class
// impossible to copy, so it is passed by const reference, as the templates below do. A moved-from
// side has no graph left and must not be used for patterns.
class KxScreenQuerySide {
 public:
  // False leaves out steps that set bits without a match. On a molecule a surplus bit merely lets
  // more queries through, but on a query it would demand something of molecules that they need not
  // have.
  static constexpr bool kMolecule = false;
  // aromaticity: the pattern graph carries the aromatic flags the trees fix (KxScreenQueryGraph).
  explicit KxScreenQuerySide(const KxQMolBase& query, bool aromaticity = false)
      : m_query(query), m_graph(KxScreenQueryGraph(query, aromaticity)) {}

  // The query itself for the counters without twin, which read its graph and ring flags alone;
  // a copy with the elements and bond orders its trees fix (else 0) for patterns.
  const KxQMolBase& Graph() const { return m_query; }
  // The graph lives as long as the side, so the reference must not be kept beyond it. Atoms whose
  // tree does not fix an element read as 0 here, so a pattern that asks for a certain element does
  // not match them.
  const KxQMolBase& PatternTarget() const { return *m_graph; }
  // Setters receive the query with its trees and not the private graph, because their query path
  // has to judge what an expression guarantees.
  unsigned SetterBits(const KxScreenSetterBase& setter, KxSubSearchScreen& screen) const {
    return setter.SetQueryBits(screen, m_query);
  }
  // Counts only matches through atoms that fix their element, and none for a query with an atom
  // that does not.
  void SetResidualBit(KxSubSearchScreen& screen, unsigned bit, unsigned total, const KxScreenPatternList& list) const {
    KxScreenQuerySetResidualBit(screen, *m_graph, bit, total, list);
  }
  // Both residuals are taken on the private graph, so the total and the two lists are matched
  // against the same atoms.
  void SetResidualBits(KxSubSearchScreen& screen, const KxScreenPatternBase& total, unsigned bitA,
                       const KxScreenPatternList& first, unsigned bitB, const KxScreenPatternList& second) const {
    screen.SetQueryResidualBits(*m_graph, total, bitA, first, bitB, second);
  }
  void SetCentreGroupBits(KxSubSearchScreen& screen, const KxScreenPatternList& run, const KxScreenPatternBase& generic,
                          const KxScreenPatternList& common, const KxScreenPatternList& uncommon, unsigned uncommonBit,
                          unsigned rareBit) const {
    // The patterns run on the private graph while Rings(3) is counted on m_query. The two describe
    // the same query, so the ring bound fits the matches.
    KxScreenSetCentreGroupQueryBits(screen, *m_graph, run, generic, common, uncommon, uncommonBit, rareBit, Rings(3));
  }
  bool SetPatternKindBits(KxSubSearchScreen& screen, const KxScreenPatternKind& kind, unsigned uncommonBit,
                          unsigned rareBit, bool residual = true) const {
    return KxScreenSetPatternKindQueryBits(screen, *m_graph, kind, uncommonBit, rareBit, residual);
  }
  // The group's tests read m_query with its trees, whereas the patterns that
  // KxScreenSetFragmentGroups runs after them use the private graph.
  void SetFragmentGroupBits(KxSubSearchScreen& screen, const KxScreenFragmentGroup& group,
                            KxScreenCreatorColumn column, const std::vector<int>& features) const {
    KxScreenSetFragmentGroupQueryBits(screen, m_query, group, column, features);
  }

  // The four sizes are lower bounds: a value above the size found in some matching molecule would
  // make the screen reject a true hit. When in doubt a bound has to be too small.
  unsigned CarbonFragmentSize() const { return KxScreenQueryCarbonFragmentSize(m_query); }
  unsigned SaturatedCarbonFragmentSize() const { return KxScreenQuerySaturatedCarbonFragmentSize(m_query); }
  unsigned CarbonRingFragmentSize() const { return KxScreenQueryCarbonRingFragmentSize(m_query); }
  unsigned SaturatedFragmentSize() const { return KxScreenQuerySaturatedFragmentSize(m_query); }
  unsigned AtomsNeighbourhoodMin(int k, int r) const { return KxScreenQueryCountAtomsNeighbourhoodMin(m_query, k, r); }
  // The fixed 1 must stay equal to the one in KxScreenMoleculeSide::RingElementNeighbourhood.
  unsigned RingElementNeighbourhood(int e, int r) const {
    return KxScreenQueryCountRingElementNeighbourhood(m_query, e, 1, r);
  }

  // To stay a lower bound, an atom that may be either nitrogen or oxygen can count for neither
  // element. A query of one sure nitrogen and one such atom may claim one nitrogen and not two,
  // since a molecule with a nitrogen and an oxygen can match it.
  unsigned Element(int e) const { return KxScreenQueryCountElement(m_query, e); }
  unsigned AromaticElement(int e) const { return KxScreenQueryCountAromaticElement(m_query, e); }
  unsigned AliphaticElement(int e) const { return KxScreenQueryCountAliphaticElement(m_query, e); }
  unsigned RingElement(int e) const { return KxScreenQueryCountRingElement(m_query, e); }
  unsigned ElementMinHvyValence(int e, int v) const { return KxScreenQueryCountElementMinHvyValence(m_query, e, v); }
  // The last argument is 1 as on the molecule side, so both count atoms by the same condition.
  unsigned ElementBondOrder(int e, int o) const { return KxScreenQueryCountElementBondOrder(m_query, e, o, 1); }
  unsigned ElementConnections(int e, int c) const { return KxScreenQueryCountElementConnections(m_query, e, c); }
  unsigned ElementHCount(int e, int h) const { return KxScreenQueryCountElementHCount(m_query, e, h); }
  unsigned ElementMinHCount(int e, int h) const { return KxScreenQueryCountElementMinHCount(m_query, e, h); }
  unsigned RingElementMinHCount(int e, int h) const { return KxScreenQueryCountRingElementMinHCount(m_query, e, h); }
  unsigned TripleBonds() const { return KxScreenQueryCountTripleBonds(m_query); }
  unsigned ChargedElement(int charge, int e) const { return KxScreenQueryCountChargedElement(m_query, charge, e); }
  unsigned ElementWithBondOrder(int e, int o, int minH) const {
    return KxScreenQueryCountElementWithBondOrder(m_query, e, o, minH);
  }

  // Ring counts follow the same rule as the element counts: n and the other arguments mean what
  // they mean on the molecule side, and the result may not exceed the count in a molecule that the
  // query matches.
  unsigned Rings(int n) const { return KxScreenQueryCountRings(m_query, n); }
  unsigned RingsMinHetero(int n, int k) const { return KxScreenQueryCountRingsMinHetero(m_query, n, k); }
  unsigned RingsMinCarbon(int n, int k) const { return KxScreenQueryCountRingsMinCarbon(m_query, n, k); }
  unsigned RingsMinElement2(int n, int e, int k) const { return KxScreenQueryCountRingsMinElement2(m_query, n, e, k); }
  unsigned FilteredRings(int n, int type) const { return KxScreenQueryCountFilteredRings(m_query, n, type); }
  unsigned RingsExactElement(int n, int e, int k, int type) const {
    return KxScreenQueryCountRingsExactElement(m_query, n, e, k, type);
  }
  unsigned RingsMinElement(int n, int e, int k, int type) const {
    return KxScreenQueryCountRingsMinElement(m_query, n, e, k, type);
  }
  unsigned SaturatedRings(int n) const { return KxScreenQueryCountSaturatedRings(m_query, n); }
  unsigned SaturatedRingsMinElement(int n, int e, int k) const {
    return KxScreenQueryCountSaturatedRingsMinElement(m_query, n, e, k);
  }
  unsigned CarbonRings(int n) const { return KxScreenQueryCountCarbonRings(m_query, n); }
  bool HasRingFragmentInAtomSet(const std::vector<int>& ring, const std::vector<bool>& atoms) const {
    return KxScreenQueryHasRingFragmentInAtomSet(m_query, ring, atoms);
  }
  // The same fixed 0 as on the molecule side, so the bound and the count answer one question.
  unsigned ExoElement(int e, int order) const { return KxScreenQueryCountExoElement(m_query, e, order, 0); }
  unsigned ExoElementInSet(int e, int order, int n, const std::vector<bool>& atoms) const {
    return KxScreenQueryCountExoElementInSet(m_query, e, order, n, atoms);
  }
  bool RingSubstitutionHetero(int d, int n, unsigned groups, const std::vector<unsigned>& atoms,
                              const std::vector<unsigned>& bonds) const {
    return KxScreenQueryHasRingSubstitutionHetero(m_query, d, n, groups, atoms, bonds);
  }
  bool RingSubstituentElement(int d, int n, int c, int e, unsigned groups, const std::vector<unsigned>& atoms,
                              const std::vector<unsigned>& bonds) const {
    return KxScreenQueryHasRingSubstituentElement(m_query, d, n, c, e, groups, atoms, bonds);
  }
  bool RingSubstitutionElement(int d, int n, int ringElement, int e, unsigned groups,
                               const std::vector<unsigned>& atoms, const std::vector<unsigned>& bonds) const {
    return KxScreenQueryHasRingSubstitutionElement(m_query, d, n, ringElement, e, groups, atoms, bonds);
  }
  // Both sides use one class for the labelling, with Has... calls for molecules and QueryHas...
  // calls for queries. The compiler cannot tell them apart by type, so this is where the right
  // family is chosen.
  bool RingSubstitutionHetero(KxScreenRingSubstitution& rings, int d) const { return rings.QueryHasHetero(d); }
  bool RingSubstituentElement(KxScreenRingSubstitution& rings, int d, int c, int e) const {
    return rings.QueryHasSubstituentElement(d, c, e);
  }
  bool RingSubstitutionElement(KxScreenRingSubstitution& rings, int d, int ringElement, int e) const {
    return rings.QueryHasElement(d, ringElement, e);
  }

 private:
  // Not owned; the query must outlive the side and keep its trees unchanged, since m_graph was
  // derived from them at construction and is not refreshed.
  const KxQMolBase& m_query;
  std::unique_ptr<KxQMolBase> m_graph;
};

// The five fragment-path groups in order (carbon branch, nitrogen, oxygen, sulfur,
// nitrogen-oxygen): each group's tests in the creator's column, then the creator's patterns of
// that group.
template <class Side>
void KxScreenSetFragmentGroups(KxSubSearchScreen& screen, const Side& side, KxScreenCreatorColumn column,
                               const std::vector<int>& features, const KxScreenPatternList* const (&patterns)[5]) {
  // The order here must match that of the caller's patterns array. Its type fixes the length at
  // five but not the order: patterns[2] runs straight after the oxygen tests, whatever list it
  // points to.
  const KxScreenFragmentGroup* const groups[5] = {&KxScreenCarbonBranchTests, &KxScreenNitrogenFragmentTests,
                                                  &KxScreenOxygenFragmentTests, &KxScreenSulfurFragmentTests,
                                                  &KxScreenNitrogenOxygenFragmentTests};
  for (int g = 0; g < 5; ++g) {
    // The tests take the whole side and pick their own view of the input, while the patterns in
    // the next step need PatternTarget().
    side.SetFragmentGroupBits(screen, *groups[g], column, features);
    KxScreenRunPatterns(screen, side.PatternTarget(), *patterns[g]);
  }
}

// The five ring-substitution kinds of the Molecule and SMARTS creators (five-ring ortho and meta,
// six-ring ortho, meta and para), bits: each kind's uncommon and rare bit. A bridged ring system
// defeats the substitution patterns: a molecule with one sets every uncommon and rare bit, and
// on either side the kinds' residuals are not judged.
template <class Side>
void KxScreenSetRingSubstitutionKinds(KxSubSearchScreen& screen, const Side& side,
                                      const KxScreenSubstitutionKind (&kinds)[5], const unsigned (&bits)[10]) {
  // Judged once, before the loop, because all five kinds depend on it. For a query the private
  // graph is tested.
  const bool bridged = KxScreenBuildBridgedRingPatterns(side.PatternTarget());
  // With its residuals left out, a bridged molecule could lack uncommon or rare bits that a
  // matching query carries, so it gets all ten. A bridged query sets none of them here and thereby
  // asks for less.
  if (bridged && Side::kMolecule)
    for (const unsigned bit : bits) screen.SetBitIf(bit, true);
  for (unsigned k = 0; k < 5; ++k) {
    // Kind k owns two neighbouring entries: k = 3 uses bits[6] as its uncommon and bits[7] as its
    // rare bit, and the last kind ends at bits[9]. The answer is ignored, so the atom patterns
    // that follow run whether or not the generic pattern matched.
    side.SetPatternKindBits(screen, kinds[k].kind, bits[2 * k], bits[2 * k + 1], !bridged);
    KxScreenRunPatterns(screen, side.PatternTarget(), kinds[k].atoms);
  }
}

}  // namespace KxChem
