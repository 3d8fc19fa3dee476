// The screen setters and their counts: molecule counts on real structures (and under a target
// scope, read from its tables, the same), query bounds with their splits over recursive SMARTS,
// the element-pair tests, exocyclic bonds and bonded pairs.
#include "chem/search/screen_setters.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include "chem/model/query_mol.h"
#include "chem/perception/ring_predicates.h"
#include "chem/search/screen_counts.h"
#include "chem/search/screen_element_sets.h"
#include "chem/search/screen_neighbour_tests.h"
#include "chem/search/screen_predicates.h"
#include "chem/search/screen_query_counts.h"
#include "chem/search/screen_soundness_util.h"
#include "chem/search/screen_test_util.h"

namespace KxChemTest {
namespace screen_setters_test {

// Checks the counts from three sides: molecule counts against numbers worked out on small
// structures, query bounds against expression trees built for the purpose, and the two against
// each other on queries drawn from their own molecules. Small helpers turn SMILES into prepared
// molecules, queries and recursive nodes; a test then swaps single trees or calls a count
// directly. The tests build their own molecules, queries and screens and share no state. The last
// one takes its list from AllChecks in screen_soundness_util.h, so a check added there is run here
// too.
std::vector<KxScreenBitEntry> Entries(std::vector<std::pair<int, int>> bitThresholds) {
  std::vector<KxScreenBitEntry> out;
  for (auto [bit, threshold] : bitThresholds) out.push_back({bit, threshold, "f"});
  return out;
}

// The return value is the count itself, not the number of bits set: two nitrogens reach thresholds
// 1 and 2, which turns on bits 4 and 5 and leaves bit 6, at threshold 3, off.
TEST(ScreenSetters, ElementSetterSetsTheReachedThresholds) {
  const KxScreenElementSetter nitrogen(7, Entries({{4, 1}, {5, 2}, {6, 3}}));
  KxSubSearchScreen screen;
  EXPECT_EQ(nitrogen.SetMoleculeBits(screen, *Prepared("NCCN")), 2u);
  EXPECT_EQ(OnBits(screen), (std::vector<unsigned>{4, 5}));
  KxSubSearchScreen none;
  EXPECT_EQ(nitrogen.SetMoleculeBits(none, *Prepared("CCO")), 0u);
  EXPECT_TRUE(OnBits(none).empty());
  // The query goes through the same entries, so the two nitrogens of NCN must turn on the same
  // bits; a query bit that a matching molecule lacked would screen out a true match.
  KxSubSearchScreen query;
  EXPECT_EQ(nitrogen.SetQueryBits(query, *ElementQuery("NCN")), 2u);
  EXPECT_EQ(OnBits(query), (std::vector<unsigned>{4, 5}));
}

// Counts of real structures, each checked by hand (and by RDKit SMARTS where one says it:
// [#7;a], [#6;R], [+], *#*, ...).
TEST(ScreenSetters, MoleculeCounts) {
  // Caffeine has 8 carbons, 5 in the aromatic rings and 3 methyls, beside 4 ring nitrogens and 2
  // oxygens. The rows can be checked against one another: 4 + 2 = 6 for N or O, and 5 + 3 = 8 for
  // aromatic and aliphatic carbon.
  auto caffeine = Prepared("Cn1cnc2c1c(=O)n(C)c(=O)n2C");
  auto acid = Prepared("[O-]C(=O)c1ccccc1C#N.[NH4+]");
  auto chloro = Prepared("ClCC(Br)C=CCN");
  const KxBitVector no = KxMakeElementSetNO();
  struct Row {
    const char* what;
    unsigned got, want;
  };
  // KxScreenCountElementBondOrder ends in order and least number of bonds,
  // KxScreenCountElementWithBondOrder in order and hydrogens. ClCC(Br)C=CCN has one double and 6
  // single bonds, each single one with a carbon end, hence 6 for any C-. Caffeine's 5 chain bonds
  // are three to methyls and two C=O. Heavy valence 3 holds for the CHBr carbon (1 + 1 + 1) and
  // both double-bond carbons (2 + 1).
  const std::vector<Row> rows = {
      {"N", KxScreenCountElement(*caffeine, 7), 4},
      {"N or O", KxScreenCountElementSet(*caffeine, no), 6},
      {"aromatic n", KxScreenCountAromaticElement(*caffeine, 7), 4},
      {"aromatic c", KxScreenCountAromaticElement(*caffeine, 6), 5},
      {"aliphatic C", KxScreenCountAliphaticElement(*caffeine, 6), 3},
      {"ring C", KxScreenCountRingElement(*caffeine, 6), 5},
      {"halides", KxScreenCountHalides(*chloro), 2},
      {"O-", KxScreenCountChargedElement(*acid, -1, 8), 1},
      {"any +1", KxScreenCountChargedElement(*acid, 1, 0), 1},
      {"charged", KxScreenCountCharged(*acid), 2},
      {"triple", KxScreenCountTripleBonds(*acid), 1},
      {"C with a double bond", KxScreenCountElementBondOrder(*chloro, 6, 2, 1), 2},
      {"C with two double bonds", KxScreenCountElementBondOrder(*chloro, 6, 2, 2), 0},
      {"N, O with a single bond", KxScreenCountElementSetBondOrder(*acid, no, 1, 1), 1},
      {"CH2 with a double bond", KxScreenCountElementWithBondOrder(*Prepared("C=CC"), 6, 2, 2), 1},
      {"aliphatic C=C", KxScreenCountAliphaticBond(*chloro, 2, 6, 6), 1},
      {"aliphatic any C-", KxScreenCountAliphaticBond(*chloro, 1, 6, 0), 6},
      {"chain bonds", KxScreenCountChainBond(*caffeine, 0, 0, 0), 5},
      {"chain C-N", KxScreenCountChainBond(*caffeine, 1, 6, 7), 3},
      {"C of 4 connections", KxScreenCountElementConnections(*chloro, 6, 4), 3},
      {"C of degree 1", KxScreenCountElementDegree(*caffeine, 6, 1), 3},
      {"CH3", KxScreenCountElementHCount(*caffeine, 6, 3), 3},
      {"C with H", KxScreenCountElementMinHCount(*caffeine, 6, 1), 4},
      {"ring C with H", KxScreenCountRingElementMinHCount(*caffeine, 6, 1), 1},
      {"C heavy valence 3", KxScreenCountElementMinHvyValence(*chloro, 6, 3), 3},
      {"N, O heavy valence 2", KxScreenCountElementSetMinHvyValence(*acid, no, 2), 2},
  };
  for (const Row& r : rows) EXPECT_EQ(r.got, r.want) << r.what;
}

// Every molecule count for a spread of parameters, as a list: the same under a target scope, with
// and without a match scope's view, whatever was counted before on the molecule.
std::vector<unsigned> AllCounts(const KxMolBase& mol, bool reversed) {
  const KxBitVector sets[] = {KxMakeElementSetNO(), KxMakeElementSetNotHC(), KxMakeElementSetMetals(), KxBitVector(10)};
  // The counts are queued as closures so that the order of asking can be chosen at the end. They
  // hold mol and the sets by reference and must run before this function returns; the loop values
  // are copied, because each ends with its loop step.
  std::vector<std::function<unsigned()>> counts;
  for (const int z : {0, 1, 6, 7, 8, 9, 16, 17, 26, -1}) {
    counts.push_back([&, z] { return KxScreenCountElement(mol, z); });
    counts.push_back([&, z] { return KxScreenCountAromaticElement(mol, z); });
    counts.push_back([&, z] { return KxScreenCountAliphaticElement(mol, z); });
    counts.push_back([&, z] { return KxScreenCountRingElement(mol, z); });
    for (const int q : {-1, 0, 1, 2}) counts.push_back([&, z, q] { return KxScreenCountChargedElement(mol, q, z); });
    for (const int order : {0, 1, 2, 3, 4}) {
      for (const int least : {0, 1, 2}) counts.push_back([&, z, order, least] {
          return KxScreenCountElementBondOrder(mol, z, order, least);
        });
      for (const int h : {0, 1, 2}) counts.push_back([&, z, order, h] {
          return KxScreenCountElementWithBondOrder(mol, z, order, h);
        });
      for (const int z2 : {0, 6, 7, 8, -1}) {
        counts.push_back([&, z, order, z2] { return KxScreenCountAliphaticBond(mol, order, z, z2); });
        counts.push_back([&, z, order, z2] { return KxScreenCountChainBond(mol, order, z, z2); });
      }
    }
    for (const int k : {0, 1, 2, 3, 4, -1}) {
      counts.push_back([&, z, k] { return KxScreenCountElementConnections(mol, z, k); });
      counts.push_back([&, z, k] { return KxScreenCountElementDegree(mol, z, k); });
      counts.push_back([&, z, k] { return KxScreenCountElementHCount(mol, z, k); });
      counts.push_back([&, z, k] { return KxScreenCountElementMinHCount(mol, z, k); });
      counts.push_back([&, z, k] { return KxScreenCountRingElementMinHCount(mol, z, k); });
      counts.push_back([&, z, k] { return KxScreenCountElementMinHvyValence(mol, z, k); });
    }
  }
  // The loop variable has to stay a reference: the closures capture it by reference and so name
  // the array element, which outlives the loop step. A copy made per step would be gone by the
  // time they run.
  for (const KxBitVector& set : sets) {
    counts.push_back([&] { return KxScreenCountElementSet(mol, set); });
    for (const int order : {1, 2, 3})
      for (const int least : {0, 1, 2})
        counts.push_back([&, order, least] { return KxScreenCountElementSetBondOrder(mol, set, order, least); });
    for (const int v : {0, 1, 2, 3, 4})
      counts.push_back([&, v] { return KxScreenCountElementSetMinHvyValence(mol, set, v); });
    for (const KxBitVector& second : sets)
      counts.push_back([&] { return KxScreenCountAdjacentElementPairs(mol, set, second); });
    for (const int order : {1, 2})
      counts.push_back([&, order] { return KxScreenExoElementSetSetter(set, order, {}).CountMolecule(mol); });
  }
  counts.push_back([&] { return KxScreenCountHalides(mol); });
  counts.push_back([&] { return KxScreenCountCharged(mol); });
  counts.push_back([&] { return KxScreenCountTripleBonds(mol); });
  // Ten elements with 124 counts each, four sets with 21 each and three counts without parameters
  // make 1327 answers, computed here while the captured references still hold.
  return AskInOrder(counts, reversed);
}

// The structures vary what the counts read: spiro, bridged and cage rings, one large ring, written
// hydrogens and deuterium, ions without bonds, a lone carbon and the heavy pair [U][Og].
TEST(ScreenSetters, MoleculeCountsUnderAScope) {
  ExpectAnswersUnderAScope(
      {"Cn1cnc2c1c(=O)n(C)c(=O)n2C", "[O-]C(=O)c1ccccc1C#N.[NH4+]", "ClCC(Br)C=CCN", "C12(CCCC1)CCCCC2",
       "C1CC2CCC1CC2", "C12C3C4C1C5C2C3C45", "C1CCCCCCCCCCCCCCC1", "C[N+](C)(C)CC(=O)[O-]",
       "[H]C([H])([H])C([H])([H])O[H]", "CC(C)(C)C1CCC(CC1)C(C)(C)C", "C1=CC=CC=C1", "[Fe+2].[Cl-].[Cl-]",
       "FC(F)(F)C(F)(F)S(=O)(=O)N", "O=[N+]([O-])c1ccc(I)cc1", "[U][Og]", "C", "[2H]C([2H])=O",
       "O=C1CCC(=N)C2=C1CC(=O)C2", "Cc1ccc2cc(O)ccc2c1N"},
      AllCounts);
}

// Uranium is element 92 and oganesson 118, both past the end of a 10-bit set. Such an element
// counts as outside the set, and the lookup must not run past the bits.
TEST(ScreenSetters, ElementSetsEndAtTheirSize) {
  auto mol = Prepared("[U][Og]");
  KxBitVector shortSet(10);
  // All ten bits are on, so a count of 0 can come only from the set's size and not from a bit that
  // is off.
  shortSet.SetRangeOn(0, 9);
  const KxBitVector notHC = KxMakeElementSetNotHC();
  const KxBitVector metals = KxMakeElementSetMetals();
  EXPECT_EQ(KxScreenCountElementSet(*mol, shortSet), 0u);
  EXPECT_EQ(KxScreenCountElementSet(*mol, notHC), 2u);
  EXPECT_EQ(KxScreenCountElementSet(*mol, KxMakeElementSetNaMgFeZn()), 0u);
  EXPECT_EQ(KxScreenElementSetSetter(shortSet, Entries({{1, 1}})).CountMolecule(*mol), 0u);
  EXPECT_EQ(KxScreenCountElementSetBondOrder(*mol, shortSet, 1, 1), 0u);
  EXPECT_EQ(KxScreenCountElementSetBondOrder(*mol, metals, 1, 1), 2u);
  // A minimum of 0 rules out no atom by its bonds, so membership alone decides the result.
  EXPECT_EQ(KxScreenCountElementSetMinHvyValence(*mol, shortSet, 0), 0u);
  EXPECT_EQ(KxScreenCountAdjacentElementPairs(*mol, shortSet, shortSet), 0u);
  // The single U-Og bond qualifies whichever end is taken for the first set, yet it gives 1, not
  // 2.
  EXPECT_EQ(KxScreenCountAdjacentElementPairs(*mol, notHC, metals), 1u);
}

TEST(ScreenSetters, QueryCountsSplitOverRecursiveSmarts) {
  // The patterns hold 1, 2 and 3 oxygens. An Or can promise only what its weakest alternative
  // does, so its bound is the smallest, 1; an And has to meet all of them on the same atom, so the
  // largest, 3, holds.
  auto three = [](bool conjunction) {
    return OneAtomQuery(Join(conjunction, {RecursNode("CO"), RecursNode("C(O)O"), RecursNode("C(O)(O)O")}));
  };
  EXPECT_EQ(KxScreenQueryCountElement(*three(false), 8), 1u);
  EXPECT_EQ(KxScreenQueryCountElement(*three(true), 8), 3u);
  EXPECT_EQ(KxScreenQueryCountElement(*OneAtomQuery(RecursNode("C(O)O")), 8), 2u);
  // A negated conjunct is passed over; a plain primitive among the conjuncts stops the split.
  auto withNot = OneAtomQuery(Join(true, {RecursNode("CO"), new KxNotExpr(RecursNode("CN")), RecursNode("C(O)O")}));
  EXPECT_EQ(KxScreenQueryCountElement(*withNot, 8), 2u);
  auto withPlain = OneAtomQuery(Join(true, {RecursNode("C(O)O"), new KxElementExpr(6)}));
  // 0 although the recursive conjunct alone would give 2: a bound that is too low costs a missed
  // rejection, never a lost match.
  EXPECT_EQ(KxScreenQueryCountElement(*withPlain, 8), 0u);
  // Charged nitrogen in each alternative.
  auto charged = OneAtomQuery(Join(false, {RecursNode("C[N+]"), RecursNode("C([N+])[N+]")}));
  auto chargedQuery = [](const std::string& smiles) { return ElementQuery(smiles, 0x208); };
  auto chargedSplit = OneAtomQuery(Join(false, {new KxRecursExpr(new KxSubSearch(*chargedQuery("C[N+]"))),
                                                new KxRecursExpr(new KxSubSearch(*chargedQuery("C([N+])[N+]N")))}));
  EXPECT_EQ(KxScreenQueryCountChargedElement(*charged, 1, 7), 0u);  // element-only patterns fix no charge
  // The alternatives fix 1 and 2 charged nitrogens, so the smaller is 1; the carbons carry no
  // charge, hence the 0 below.
  EXPECT_EQ(KxScreenQueryCountChargedElement(*chargedSplit, 1, 7), 1u);
  EXPECT_EQ(KxScreenQueryCountChargedElement(*chargedSplit, 1, 6), 0u);
  // Minimum hydrogens with a double bond: the largest over the conjuncts.
  auto minH = [](const std::string& smiles) {
    auto q = ElementQuery(smiles);
    auto first = Items(q->GetQAtoms())[0];
    // Only the first atom gets the hydrogen minimum. Its present tree goes under the And as a
    // copy, so the tree that SetExpr replaces is not also a branch of the new one.
    Tree tree(new KxAndExpr(first->GetExpr()->CreateCopy(), new KxMinHCountExpr(2)));
    first->SetExpr(*tree);
    return new KxRecursExpr(new KxSubSearch(*q));
  };
  // The conjuncts count 1, 1 and 0, as the plain C=C asks for no hydrogens, and the largest
  // stands.
  auto vinyl = OneAtomQuery(Join(true, {minH("C=C"), minH("C=CC=C"), RecursNode("C=C")}));
  EXPECT_EQ(KxScreenQueryCountElementWithBondOrder(*vinyl, 6, 2, 2), 1u);
  EXPECT_EQ(KxScreenQueryCountElementWithBondOrder(*ElementQuery("C=C"), 6, 2, 2), 0u);
  // The ring-element count never splits conjuncts; an And of recursive nodes fixes no element.
  auto rings = OneAtomQuery(Join(true, {RecursNode("C1CC1"), RecursNode("C1CCC1")}));
  EXPECT_EQ(KxScreenQueryCountRingElement(*rings, 6), 0u);
  auto ringAlternatives = OneAtomQuery(Join(false, {RecursNode("C1CC1"), RecursNode("C1CCC1")}));
  EXPECT_EQ(KxScreenQueryCountRingElement(*ringAlternatives, 6), 3u);
  // The bonded-pair count of alternatives is the smaller one.
  const KxBitVector cn = []() {
    KxBitVector s(118);
    s.SetBitOn(6);
    s.SetBitOn(7);
    return s;
  }();
  auto pairs = OneAtomQuery(Join(false, {RecursNode("CCN"), RecursNode("CC(N)CN")}));
  EXPECT_EQ(KxScreenQueryCountAdjacentElementPairs(*pairs, cn, cn), 2u);
}

TEST(ScreenSetters, QueryBoundsCountOnlyWhatTheTreesFix) {
  // [N,O]: neither element.
  auto either = OneAtomQuery(new KxOrExpr(new KxElementExpr(7), new KxElementExpr(8)));
  EXPECT_EQ(KxScreenQueryCountElement(*either, 7), 0u);
  EXPECT_EQ(KxScreenQueryCountElement(*either, 8), 0u);
  // Both alternatives lie in the set of N and O, so membership is certain though the element is
  // not; the set of O and S leaves the nitrogen branch out, hence 0.
  EXPECT_EQ(KxScreenQueryCountElementSet(*either, KxMakeElementSetNO()), 1u);
  EXPECT_EQ(KxScreenQueryCountElementSet(*either, KxMakeElementSetOS()), 0u);
  // Bonds whose order is open add 1 to the heavy-valence sum; a double bond its order.
  auto open = ElementQuery("C(=O)(N)O", 0x200, 0);
  // Three bonds at 1 each make 3, which meets a minimum of 3 and misses 4. With the orders fixed,
  // the sum further down is 2 + 1 + 1 = 4.
  EXPECT_EQ(KxScreenQueryCountElementMinHvyValence(*open, 6, 3), 1u);
  EXPECT_EQ(KxScreenQueryCountElementMinHvyValence(*open, 6, 4), 0u);
  auto fixed = ElementQuery("C(=O)(N)O");
  EXPECT_EQ(KxScreenQueryCountElementMinHvyValence(*fixed, 6, 4), 1u);
  EXPECT_EQ(KxScreenQueryCountElementSetMinHvyValence(*fixed, KxMakeElementSetNO(), 2), 1u);
  EXPECT_EQ(KxScreenQueryCountElementBondOrder(*fixed, 6, 2, 1), 1u);
  EXPECT_EQ(KxScreenQueryCountElementBondOrder(*open, 6, 2, 1), 0u);
  EXPECT_EQ(KxQAtomCountBondsOfOrder(*Items(fixed->GetQAtoms())[0], 1), 2u);
  // Exact hydrogen counts, degrees, connections, charges and ring flags from exact queries.
  auto exact = ElementQuery("C[NH2+]C#N", 0x03000232, 0x01100000);
  EXPECT_EQ(KxScreenQueryCountElementHCount(*exact, 6, 3), 1u);
  EXPECT_EQ(KxScreenQueryCountElementConnections(*exact, 7, 4), 1u);
  EXPECT_EQ(KxScreenQueryCountChargedElement(*exact, 1, 7), 1u);
  EXPECT_EQ(KxScreenQueryCountCharged(*exact), 1u);
  EXPECT_EQ(KxScreenQueryCountTripleBonds(*exact), 1u);
  EXPECT_EQ(KxScreenQueryCountAliphaticElement(*exact, 6), 2u);
  EXPECT_EQ(KxScreenQueryCountAliphaticBond(*exact, 3, 6, 7), 1u);
  EXPECT_EQ(KxScreenQueryCountChainBond(*exact, 1, 7, 0), 0u);  // ring flags of the bonds are not asked for
  auto degrees = ElementQuery("CC(C)C", 0x240, 0x03100000);
  EXPECT_EQ(KxScreenQueryCountElementDegree(*degrees, 6, 3), 1u);
  // The ring option writes a chain bond as Not(ring), which fixes nothing; a chain test does.
  EXPECT_EQ(KxScreenQueryCountChainBond(*degrees, 1, 6, 6), 0u);
  // The And fixes chain and single order in one tree; set on all three bonds, it turns the 0 above
  // into 3.
  Tree chain(new KxAndExpr(new KxRingExpr(false), new KxBondOrderExpr(1)));
  for (KxQBondBase* b : Items(degrees->GetQBonds())) b->SetExpr(*chain);
  EXPECT_EQ(KxScreenQueryCountChainBond(*degrees, 1, 6, 6), 3u);
  EXPECT_EQ(KxScreenQueryCountChainBond(*degrees, 2, 6, 6), 0u);
  auto aromatic = ElementQuery("c1ccncc1", 0x01000200);
  EXPECT_EQ(KxScreenQueryCountAromaticElement(*aromatic, 7), 1u);
  EXPECT_EQ(KxScreenQueryCountRingElement(*aromatic, 6), 5u);
  EXPECT_EQ(KxScreenQueryCountElementAtoms(*aromatic, KxAtomIsInRing(), 7), 1u);
  // Minimum hydrogen counts never split, so recursive alternatives count nothing.
  auto minH = ElementQuery("CN");
  // One node fixes both the element and the hydrogen minimum. A minimum of 2 does not imply 3, so
  // the second check gives 0.
  Tree tree(new KxElemMinHCountExpr(7, 2));
  Items(minH->GetQAtoms())[1]->SetExpr(*tree);
  EXPECT_EQ(KxScreenQueryCountElementMinHCount(*minH, 7, 2), 1u);
  EXPECT_EQ(KxScreenQueryCountElementMinHCount(*minH, 7, 3), 0u);
}

TEST(ScreenSetters, HalideCountFollowsTheFirstRecursiveAtom) {
  auto query = ElementQuery("ClCBr");
  EXPECT_EQ(KxScreenQueryCountAtomsByAnalysis(*query, KxExprAnalyzeHalogen), 2u);
  // The middle atom now holds a pattern with one chlorine. The count becomes that pattern's 1, not
  // 2 or 3, though Cl and Br are still in the outer query.
  Tree node(RecursNode("CCl"));
  Items(query->GetQAtoms())[1]->SetExpr(*node);
  EXPECT_EQ(KxScreenQueryCountAtomsByAnalysis(*query, KxExprAnalyzeHalogen), 1u);
  const KxScreenHalideSetter halides(Entries({{0, 1}}));
  EXPECT_EQ(halides.CountQuery(*query), 1u);
  EXPECT_EQ(halides.CountMolecule(*Prepared("ClCBr")), 2u);
}

TEST(ScreenSetters, MissingTreesFixNothing) {
  // NewAtom gives the atoms numbers but no trees, and the bond gets only an order. The bounds go
  // by the trees, so the stored 7, 8 and 2 must not count.
  KxDefaultQMol query;
  auto* a = query.NewAtom(7);
  auto* b = query.NewAtom(8);
  query.NewBond(a, b, 2);
  // Rings are perceived first, so that the zeros below stem from the missing trees and not from
  // absent ring data.
  KxPerceiveRings(query);
  const KxBitVector all = KxMakeElementSetNotHC();
  EXPECT_EQ(KxScreenQueryCountElement(query, 7), 0u);
  EXPECT_EQ(KxScreenQueryCountElementSet(query, all), 0u);
  EXPECT_EQ(KxScreenQueryCountAliphaticBond(query, 0, 7, 8), 0u);
  EXPECT_EQ(KxScreenQueryCountElementSetMinHvyValence(query, all, 1), 0u);
  EXPECT_EQ(KxScreenQueryCountAtomsByAnalysis(query, KxExprAnalyzeHalogen), 0u);
  EXPECT_EQ(KxScreenQueryCountAdjacentElementPairs(query, all, all), 0u);
  EXPECT_EQ(KxScreenQueryCountElementMinHCount(query, 7, 0), 0u);
  EXPECT_FALSE(KxQBondHasElementPair(*Items(query.GetQBonds())[0], 7, 0));
  EXPECT_TRUE(KxQBondHasElementPair(*Items(query.GetQBonds())[0], 0, 0));
}

TEST(ScreenSetters, ElementPairs) {
  auto mol = Prepared("CO.CC.N#N");
  const auto bonds = Items(mol->GetBonds());
  struct Row {
    int e1, e2;
    std::vector<bool> want;  // C-O, C-C, N#N
  };
  // The pair has no direction: 6 8 and 8 6 give the same row, and 0 8 is met by an oxygen at
  // either end.
  for (const Row& r : std::vector<Row>{{0, 0, {true, true, true}},
                                       {6, 0, {true, true, false}},
                                       {0, 8, {true, false, false}},
                                       {6, 8, {true, false, false}},
                                       {8, 6, {true, false, false}},
                                       {7, 7, {false, false, true}},
                                       {6, 7, {false, false, false}}}) {
    for (size_t i = 0; i < bonds.size(); ++i)
      EXPECT_EQ(KxBondHasElementPair(*bonds[i], r.e1, r.e2), r.want[i]) << r.e1 << " " << r.e2 << " bond " << i;
  }
  // The query form needs each named end fixed: [C,N]-O has no C-O pair but an O end.
  auto query = ElementQuery("CO");
  Tree either(new KxOrExpr(new KxElementExpr(6), new KxElementExpr(7)));
  Items(query->GetQAtoms())[0]->SetExpr(*either);
  const KxQBondBase& bond = *Items(query->GetQBonds())[0];
  EXPECT_FALSE(KxQBondHasElementPair(bond, 6, 8));
  EXPECT_TRUE(KxQBondHasElementPair(bond, 8, 0));
  EXPECT_FALSE(KxQBondHasElementPair(bond, 6, 0));
  EXPECT_TRUE(KxQBondHasElementPair(*Items(ElementQuery("OC")->GetQBonds())[0], 6, 8));
}

TEST(ScreenSetters, ExocyclicBonds) {
  KxBitVector oxygen(118), carbon(118);
  oxygen.SetBitOn(8);
  carbon.SetBitOn(6);
  const KxScreenExoElementSetSetter doubleExo(oxygen, 2, Entries({{0, 1}}));
  const KxScreenExoElementSetSetter singleExo(carbon, 1, Entries({{0, 1}}));
  EXPECT_EQ(doubleExo.CountMolecule(*Prepared("O=C1CCCCC1")), 1u);
  EXPECT_EQ(doubleExo.CountQuery(*ElementQuery("O=C1CCCCC1")), 1u);
  EXPECT_EQ(singleExo.CountMolecule(*Prepared("CC1CCCCC1")), 1u);  // the methyl carbon only
  EXPECT_EQ(singleExo.CountMolecule(*Prepared("C1CCCCC1")), 0u);
  EXPECT_EQ(singleExo.CountQuery(*ElementQuery("C1CCCCC1")), 0u);
  // Naphthalene: the atoms bonded to a fusion atom (3 and 8), through their ring bond to it,
  // when the order matches that bond's.
  auto naphthalene = Prepared("C1=CC=C2C=CC=CC2=C1");
  const auto atoms = Items(naphthalene->GetAtoms());
  unsigned single = 0, dbl = 0;
  for (KxAtomBase* a : atoms) {
    single += KxScreenHasExoBond(*naphthalene, *a, 1, false, {});
    dbl += KxScreenHasExoBond(*naphthalene, *a, 2, false, {});
  }
  // Single: 3-4, 7-8 and the fusion bond 3-8 from both ends; double: 2=3 and 8=9.
  EXPECT_EQ(single, 4u);
  EXPECT_EQ(dbl, 2u);
  // Restricted to marked neighbours: with none marked, nothing qualifies.
  EXPECT_FALSE(KxScreenHasExoBond(*naphthalene, *atoms[2], 1, true, std::vector<bool>(10, false)));
  // Atom 2 does have a double bond to fusion atom 3, so this false comes from the restriction; an
  // empty vector counts as no marks.
  EXPECT_FALSE(KxScreenHasExoBond(*naphthalene, *atoms[2], 2, true, {}));
}

TEST(ScreenSetters, AdjacentPairsCountEachBondOnce) {
  KxBitVector cn(118);
  cn.SetBitOn(6);
  cn.SetBitOn(7);
  // Three writings of the same C-C-N chain: the result must not hang on which end a bond starts
  // from, though both ends are in the set.
  for (const char* smiles : {"CCN", "NCC", "C(N)C"}) {
    EXPECT_EQ(KxScreenCountAdjacentElementPairs(*Prepared(smiles), cn, cn), 2u) << smiles;
    EXPECT_EQ(KxScreenQueryCountAdjacentElementPairs(*ElementQuery(smiles), cn, cn), 2u) << smiles;
  }
  const KxScreenAdjacentElementSetter setter(cn, cn, Entries({{3, 2}, {4, 3}}));
  KxSubSearchScreen screen;
  // One C-C bond is below the lowest threshold, 2, so the count comes back as 1 with no bit set;
  // that leaves the screen empty for the next molecule.
  EXPECT_EQ(setter.SetMoleculeBits(screen, *Prepared("CCO")), 1u);
  EXPECT_TRUE(OnBits(screen).empty());
  EXPECT_EQ(setter.SetMoleculeBits(screen, *Prepared("NCCN")), 3u);
  EXPECT_EQ(OnBits(screen), (std::vector<unsigned>{3, 4}));
}

// A query drawn from a molecule with exact atoms and bonds matches that molecule, so no bound
// may exceed the molecule's count; where such a query fixes the property, the bound is the count.
TEST(ScreenSetters, ExactQueriesBoundTheirOwnMolecules) {
  const auto checks = KxScreenSoundness::AllChecks();
  // The trailing spaces matter: "ring " takes "ring 6" and "ring system sizes" but not "rings 6",
  // while "charge" without one also takes "charged". Names with no match here are held to the
  // bound only.
  const std::vector<std::string> exactPrefixes = {"element ",   "in set ",      "aromatic ", "ring ",   "charge",
                                                  "hydrogens ", "connections ", "degree ",   "halides", "adjacent "};
  std::map<std::string, unsigned> equal;
  for (const char* smiles : {"Cn1cnc2c1c(=O)n(C)c(=O)n2C", "O=C1CC2CCC1C2", "[O-]C(=O)c1ccc(Cl)cc1C#N.[NH4+]",
                             "OC1=CC=C2C=C(Br)C=CC2=C1", "C1CCC2(CC1)CCOC2S(=O)(=O)N", "FC(F)(F)c1nc(P(=O)(O)O)cs1"}) {
    auto mol = Prepared(smiles);
    KxDefaultQMol query(*mol);
    // PrepareQuery reads the trees, so they have to be built before it.
    ASSERT_TRUE(query.BuildQueryExprs(0x07000273, 0x07100000));
    KxScreenSoundness::PrepareQuery(query);
    // The bound says something only for a query that matches, so a failed match stops the test
    // instead of showing up as odd counts below.
    ASSERT_TRUE(KxSubSearch(query).SingleMatch(*mol)) << smiles;
    for (const auto& c : checks) {
      const unsigned q = c.query(query), m = c.molecule(*mol);
      EXPECT_LE(q, m) << smiles << ": " << c.name;
      for (const std::string& prefix : exactPrefixes)
        if (c.name.rfind(prefix, 0) == 0) {
          EXPECT_EQ(q, m) << smiles << ": " << c.name;
        }
    }
  }
}

}  // namespace screen_setters_test
}  // namespace KxChemTest
