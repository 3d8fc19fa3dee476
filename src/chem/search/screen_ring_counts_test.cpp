// Ring content counts: the molecule counts on hand-checked structures, the query twins on SMARTS
// (splits, the ring-size allowance, the exact-element count that open atoms defeat), the twins
// never above the counts of molecules they match, and cut ring lists saturating molecule counts.
#include "chem/search/screen_ring_counts.h"

#include <gtest/gtest.h>

#include <functional>

#include "chem/search/screen_ring_search.h"
#include "chem/search/screen_ring_test_util.h"
#include "chem/search/screen_test_util.h"

namespace KxChemTest {
namespace {

struct Twin {
  // Shared by the entries of one kind, so a failure message names the count but not its ring size,
  // type or element.
  const char* name;
  // Must be called with the same arguments as query, or comparing the two says nothing about the
  // lower bound.
  std::function<unsigned(const KxMolBase&)> molecule;
  std::function<unsigned(const KxQMolBase&)> query;
};

// Every count at the arguments the screens pass, with the twin beside it.
std::vector<Twin> Twins() {
  std::vector<Twin> out;
  // Appends one pair; the order of the calls fixes the index at which the comparison test later
  // finds both counts.
  auto add = [&](const char* name, std::function<unsigned(const KxMolBase&)> m,
                 std::function<unsigned(const KxQMolBase&)> q) { out.push_back({name, m, q}); };
  // The lambdas capture by value because they outlive the loop variables: they are called after
  // Twins has returned.
  for (int n = 3; n <= 9; ++n)
    add("rings", [=](const KxMolBase& m) { return KxScreenCountRings(m, n); },
        [=](const KxQMolBase& q) { return KxScreenQueryCountRings(q, n); });
  // Type 3 is the one whose filtered query count splits, so the loop covers both branches of that
  // function.
  for (int t = 1; t <= 3; ++t)
    for (int n = 5; n <= 7; ++n) {
      add("filtered", [=](const KxMolBase& m) { return KxScreenCountFilteredRings(m, n, t); },
          [=](const KxQMolBase& q) { return KxScreenQueryCountFilteredRings(q, n, t); });
      // Exactly one N. Here a query that claims too much would show up easily, since a second N in
      // the molecule's ring brings its count down instead of up.
      add("exact N", [=](const KxMolBase& m) { return KxScreenCountRingsExactElement(m, n, 7, 1, t); },
          [=](const KxQMolBase& q) { return KxScreenQueryCountRingsExactElement(q, n, 7, 1, t); });
      for (int e : {7, 8, 16})
        add("min element", [=](const KxMolBase& m) { return KxScreenCountRingsMinElement(m, n, e, 1, t); },
            [=](const KxQMolBase& q) { return KxScreenQueryCountRingsMinElement(q, n, e, 1, t); });
    }
  for (int n = 5; n <= 6; ++n) {
    add("carbon", [=](const KxMolBase& m) { return KxScreenCountCarbonRings(m, n); },
        [=](const KxQMolBase& q) { return KxScreenQueryCountCarbonRings(q, n); });
    // Four carbons leave room for one other atom in a five-ring and two in a six-ring, so this
    // differs from the all-carbon count at both sizes.
    add("min carbon", [=](const KxMolBase& m) { return KxScreenCountRingsMinCarbon(m, n, 4); },
        [=](const KxQMolBase& q) { return KxScreenQueryCountRingsMinCarbon(q, n, 4); });
    // Plain variables, not a structured binding: C++17 lets no lambda capture one.
    for (const std::pair<int, int>& ek : {std::pair{7, 1}, {7, 2}, {8, 1}, {16, 1}}) {
      const int e = ek.first, k = ek.second;
      // The k = 1 entries take in the ring-size allowance, and {7, 2} covers the path where it is
      // switched off.
      add("min element2", [=](const KxMolBase& m) { return KxScreenCountRingsMinElement2(m, n, e, k); },
          [=](const KxQMolBase& q) { return KxScreenQueryCountRingsMinElement2(q, n, e, k); });
    }
    for (int e : {7, 8})
      add("saturated element", [=](const KxMolBase& m) { return KxScreenCountSaturatedRingsMinElement(m, n, e, 1); },
          [=](const KxQMolBase& q) { return KxScreenQueryCountSaturatedRingsMinElement(q, n, e, 1); });
  }
  // Runs over the same sizes as the plain ring count, with k = 1 adding the allowance and k = 2
  // and 3 leaving it out.
  for (int n = 3; n <= 9; ++n)
    for (int k = 1; k <= 3; ++k)
      add("min hetero", [=](const KxMolBase& m) { return KxScreenCountRingsMinHetero(m, n, k); },
          [=](const KxQMolBase& q) { return KxScreenQueryCountRingsMinHetero(q, n, k); });
  for (int n = 5; n <= 7; ++n)
    add("saturated", [=](const KxMolBase& m) { return KxScreenCountSaturatedRings(m, n); },
        [=](const KxQMolBase& q) { return KxScreenQueryCountSaturatedRings(q, n); });
  return out;
}

TEST(ScreenRingCounts, MoleculeCounts) {
  struct Case {
    const char* smiles;
    const char* what;
    unsigned count;
    std::function<unsigned(const KxMolBase&)> f;
  };
  // The expected numbers follow from the drawings. Naphthalene has two six-rings sharing a bond,
  // and going round both passes 6 + 6 - 2 = 10 atoms, hence the single 10-ring. Pyrimidine has two
  // N in its ring, so k = 1 and k = 2 count it and k = 3 does not. In c1cnncn1 three of the six
  // atoms are carbon, one short of four.
  const Case cases[] = {
      {"c1ccc2ccccc2c1", "six-rings", 2, [](const KxMolBase& m) { return KxScreenCountRings(m, 6); }},
      {"c1ccc2ccccc2c1", "the perimeter", 1, [](const KxMolBase& m) { return KxScreenCountRings(m, 10); }},
      {"C1CCCCC1", "too few ring atoms for a 7-ring", 0, [](const KxMolBase& m) { return KxScreenCountRings(m, 7); }},
      {"c1cc[nH]c1", "pyrrole, one N", 1,
       [](const KxMolBase& m) { return KxScreenCountRingsExactElement(m, 5, 7, 1, 2); }},
      {"c1cnc[nH]1", "imidazole, two N", 0,
       [](const KxMolBase& m) { return KxScreenCountRingsExactElement(m, 5, 7, 1, 1); }},
      {"c1cnc[nH]1", "imidazole, at least one N", 1,
       [](const KxMolBase& m) { return KxScreenCountRingsMinElement(m, 5, 7, 1, 3); }},
      {"C1CNCN1", "aliphatic ring, not aromatic", 0,
       [](const KxMolBase& m) { return KxScreenCountRingsMinElement(m, 5, 7, 1, 1); }},
      {"c1ncncc1", "pyrimidine, N at least once", 1,
       [](const KxMolBase& m) { return KxScreenCountRingsMinElement2(m, 6, 7, 1); }},
      {"c1ncncc1", "pyrimidine, N at least twice", 1,
       [](const KxMolBase& m) { return KxScreenCountRingsMinElement2(m, 6, 7, 2); }},
      {"c1ncncc1", "pyrimidine, N three times", 0,
       [](const KxMolBase& m) { return KxScreenCountRingsMinElement2(m, 6, 7, 3); }},
      {"C1CNCN1", "aromatic or not", 1, [](const KxMolBase& m) { return KxScreenCountRingsMinElement2(m, 5, 7, 2); }},
      {"c1ccccc1C1CCCC1", "carbon rings", 1, [](const KxMolBase& m) { return KxScreenCountCarbonRings(m, 6); }},
      {"c1ccncc1", "not all carbon", 0, [](const KxMolBase& m) { return KxScreenCountCarbonRings(m, 6); }},
      {"c1ccncc1", "at least four carbons", 1, [](const KxMolBase& m) { return KxScreenCountRingsMinCarbon(m, 6, 4); }},
      {"c1cnncn1", "three carbons", 0, [](const KxMolBase& m) { return KxScreenCountRingsMinCarbon(m, 6, 4); }},
      {"O1CCOCC1", "two heteroatoms", 1, [](const KxMolBase& m) { return KxScreenCountRingsMinHetero(m, 6, 2); }},
      {"C1CC1", "no heteroatom", 0, [](const KxMolBase& m) { return KxScreenCountRingsMinHetero(m, 3, 1); }},
      {"*1CC1", "the wild-card element is hetero", 1,
       [](const KxMolBase& m) { return KxScreenCountRingsMinHetero(m, 3, 1); }},
      {"C1CCCCC1", "saturated", 1, [](const KxMolBase& m) { return KxScreenCountSaturatedRings(m, 6); }},
      {"c1ccccc1", "Kekule bonds are not saturated", 0,
       [](const KxMolBase& m) { return KxScreenCountSaturatedRings(m, 6); }},
      {"C1CC=CCC1", "one double bond", 0, [](const KxMolBase& m) { return KxScreenCountSaturatedRings(m, 6); }},
      {"C1COCCN1", "saturated with O", 1,
       [](const KxMolBase& m) { return KxScreenCountSaturatedRingsMinElement(m, 6, 8, 1); }},
      {"C1CCCCC1", "saturated without N", 0,
       [](const KxMolBase& m) { return KxScreenCountSaturatedRingsMinElement(m, 6, 7, 1); }},
  };
  // The prepared molecule is a temporary that lives until the end of the full expression, so it
  // outlasts the call of f.
  for (const Case& c : cases) EXPECT_EQ(c.f(*Prepared(c.smiles)), c.count) << c.smiles << ": " << c.what;

  // Hydrogen on a ring (a bridging one) is no heteroatom; order 1 with aromatic flags is saturated.
  auto diborane = Smiles("[H]1[BH2][H][BH2]1");
  // Only rings are perceived here, without the full preparation, so that the bridging hydrogens
  // remain ring atoms of their own.
  KxPerceiveRings(*diborane);
  // The four-ring runs H, B, H, B. The two borons satisfy k = 2, and k = 3 would be met only if a
  // hydrogen counted too.
  EXPECT_EQ(KxScreenCountRingsMinHetero(*diborane, 4, 2), 1u);
  EXPECT_EQ(KxScreenCountRingsMinHetero(*diborane, 4, 3), 0u);
  auto flagged = Prepared("C1CCCCC1");
  // The flags are set after preparation, so its aromaticity perception cannot overwrite them. Bond
  // orders are left alone and stay 1.
  for (KxIter<KxAtomBase> a(flagged->GetAtoms()); a; ++a) a->SetAromatic(true);
  for (KxIter<KxBondBase> b(flagged->GetBonds()); b; ++b) b->SetAromatic(true);
  // The saturated count reads bond orders and the filtered count reads aromaticity, so the same
  // ring is counted by both.
  EXPECT_EQ(KxScreenCountSaturatedRings(*flagged, 6), 1u);
  EXPECT_EQ(KxScreenCountFilteredRings(*flagged, 6, 1), 1u);
}

TEST(ScreenRingCounts, QueryTwins) {
  struct Case {
    const char* smarts;
    const char* what;
    unsigned count;
    std::function<unsigned(const KxQMolBase&)> f;
  };
  // Several numbers need a trace. C1CCC*C1 has six atoms of which five fix carbon: the all-carbon
  // count compares 5 with 6 and fails, while at least four passes. The hydrogen and boron ring
  // expects 2 because its function adds the answers for k = 1 and k = 2, each of them 1; the next
  // case shows k = 3 giving 0. For [N,Cl] no single element is fixed and Cl is outside N, O, P and
  // S, so the atom is not hetero.
  const Case cases[] = {
      {"c1ccc2ccccc2c1", "the query's perimeter", 1, [](const KxQMolBase& q) { return KxScreenQueryCountRings(q, 10); }},
      // Splits take the smallest alternative.
      {"[$(c1ccccc1),$(CCN)]", "one alternative without a ring", 0,
       [](const KxQMolBase& q) { return KxScreenQueryCountRings(q, 6); }},
      {"[$(c1ccccc1),$(c1ccc2ccccc2c1)]", "one and two six-rings", 1,
       [](const KxQMolBase& q) { return KxScreenQueryCountRings(q, 6); }},
      {"[$(c1ccccc1),$(c1ccc2ccccc2c1)]", "filtered, SMARTS type splits", 1,
       [](const KxQMolBase& q) { return KxScreenQueryCountFilteredRings(q, 6, 3); }},
      {"[$(c1ccccc1),$(c1ccc2ccccc2c1)]", "filtered, MDL type does not", 0,
       [](const KxQMolBase& q) { return KxScreenQueryCountFilteredRings(q, 6, 2); }},
      {"[$(c1ccccc1),$(c1ccc2ccccc2c1)]", "filtered, Molecule type does not", 0,
       [](const KxQMolBase& q) { return KxScreenQueryCountFilteredRings(q, 6, 1); }},
      // Exactly one N: a ring atom that leaves its element open might be a second one.
      {"c1nc[c,n]c1", "one fixed N, one open atom", 0,
       [](const KxQMolBase& q) { return KxScreenQueryCountRingsExactElement(q, 5, 7, 1, 1); }},
      {"c1ncc[c]1", "every element fixed", 1,
       [](const KxQMolBase& q) { return KxScreenQueryCountRingsExactElement(q, 5, 7, 1, 1); }},
      {"c1nc[c,n]c1", "at least one N", 1,
       [](const KxQMolBase& q) { return KxScreenQueryCountRingsMinElement(q, 5, 7, 1, 1); }},
      {"[#6]1[#6][#7][#6][#6]1", "elements fixed, aromaticity open", 0,
       [](const KxQMolBase& q) { return KxScreenQueryCountRingsMinElement(q, 5, 7, 1, 3); }},
      {"C1CCCCC1", "carbon ring", 1, [](const KxQMolBase& q) { return KxScreenQueryCountCarbonRings(q, 6); }},
      {"C1CCC*C1", "an open atom", 0, [](const KxQMolBase& q) { return KxScreenQueryCountCarbonRings(q, 6); }},
      {"C1CCC*C1", "five carbons", 1, [](const KxQMolBase& q) { return KxScreenQueryCountRingsMinCarbon(q, 6, 4); }},
      // The ring-size allowance: a one-atom query on a six-ring.
      {"[N;r6]", "N on a six-ring", 1, [](const KxQMolBase& q) { return KxScreenQueryCountRingsMinElement2(q, 6, 7, 1); }},
      {"[N;r6]", "hetero on a six-ring", 1, [](const KxQMolBase& q) { return KxScreenQueryCountRingsMinHetero(q, 6, 1); }},
      {"[N;r6]", "not on a five-ring", 0, [](const KxQMolBase& q) { return KxScreenQueryCountRingsMinElement2(q, 5, 7, 1); }},
      {"[N;r6]", "hetero not on a five-ring", 0,
       [](const KxQMolBase& q) { return KxScreenQueryCountRingsMinHetero(q, 5, 1); }},
      {"[N;r6]", "the allowance is for k = 1", 0,
       [](const KxQMolBase& q) { return KxScreenQueryCountRingsMinHetero(q, 6, 2); }},
      {"[N;r6]1CCCCC1", "an atom of a query ring is counted once", 1,
       [](const KxQMolBase& q) { return KxScreenQueryCountRingsMinElement2(q, 6, 7, 1); }},
      {"[N,O]1CCCC1", "N or O is hetero", 1, [](const KxQMolBase& q) { return KxScreenQueryCountRingsMinHetero(q, 5, 1); }},
      {"[N,Cl]1CCCC1", "N or Cl is not", 0, [](const KxQMolBase& q) { return KxScreenQueryCountRingsMinHetero(q, 5, 1); }},
      {"[#1]1~[#5]~[#1]~[#5]~1", "hydrogen is not", 2,
       [](const KxQMolBase& q) { return KxScreenQueryCountRingsMinHetero(q, 4, 1) + KxScreenQueryCountRingsMinHetero(q, 4, 2); }},
      {"[#1]1~[#5]~[#1]~[#5]~1", "two borons only", 0,
       [](const KxQMolBase& q) { return KxScreenQueryCountRingsMinHetero(q, 4, 3); }},
      // Saturated twins need order 1 fixed; the default bond leaves aromatic open.
      {"C1CCCCC1", "default bonds", 0, [](const KxQMolBase& q) { return KxScreenQueryCountSaturatedRings(q, 6); }},
      {"C1-C-C-C-C-C-1", "single bonds", 1, [](const KxQMolBase& q) { return KxScreenQueryCountSaturatedRings(q, 6); }},
      {"C1-C-O-C-C-N-1", "single bonds, with O", 1,
       [](const KxQMolBase& q) { return KxScreenQueryCountSaturatedRingsMinElement(q, 6, 8, 1); }},
  };
  // As with the molecules, the temporary query lives until the count has returned.
  for (const Case& c : cases) EXPECT_EQ(c.f(*PreparedSmarts(c.smarts)), c.count) << c.smarts << ": " << c.what;
}

TEST(ScreenRingCounts, TwinsNeverExceedTheMoleculesTheyMatch) {
  // Covers fused, bridged, linked and single rings, aromatic and not, so that the different counts
  // have something to find.
  const char* molecules[] = {"c1cnc[nH]1",          "c1ccc2ccccc2c1",     "C1CCNCC1c1ccncc1", "O=C1CCCCC1",
                             "c1ccc2[nH]ccc2c1",    "C1CC2CCC1C2",        "c1ccsc1CC1OCCO1",  "C1=CC=CC=C1",
                             "[H]1[BH2][H][BH2]1", "c1ccc2cc3ccccc3cc2c1"};
  // Mixes ring queries with one-atom ones, since the splits and the ring-size allowance come into
  // play for queries such as [N;r6] and the Or of two recursive patterns.
  const char* queries[] = {"c1nc[c,n]c1", "c1ccccc1",        "[N;r6]",  "[$(c1ccccc1),$(C1CCCCC1)]", "C1CCCCC1",
                           "[#6]1~*~*~*~*~1", "[R]1[R][R][R][R][R]1", "a1aaaaa1", "[#1]1~[#5]~[#1]~[#5]~1",
                           "c1cc*cc1", "C1-C-C-C-C-C-1", "[#7]",  "*1~*~*~*~*~*~1"};
  const auto twins = Twins();
  // Evaluates one side of each twin on a structure. The results keep the order of twins, so entry
  // i of a query's list and entry i of a molecule's list answer the same question.
  auto counts = [&](auto& structure, auto pick) {
    std::vector<unsigned> out;
    for (const Twin& t : twins) out.push_back(pick(t)(*structure));
    return out;
  };
  // Holds the queries for the whole test, because each is searched for again in every molecule.
  std::vector<std::unique_ptr<KxQMolBase>> preparedQueries;
  std::vector<std::vector<unsigned>> queryCounts;
  for (const char* smarts : queries) {
    preparedQueries.push_back(PreparedSmarts(smarts));
    // Query counts do not depend on the molecule, so they are computed once here and not per pair.
    queryCounts.push_back(counts(preparedQueries.back(), [](const Twin& t) { return t.query; }));
  }
  unsigned pairs = 0;
  for (const char* smiles : molecules) {
    auto mol = Smiles(smiles);
    // Has to come before both the counts and the match, which rely on perceived rings and
    // aromaticity.
    KxScreenSoundness::PrepareMolecule(*mol);
    const std::vector<unsigned> molCounts = counts(mol, [](const Twin& t) { return t.molecule; });
    for (size_t q = 0; q < preparedQueries.size(); ++q) {
      // The lower bound is promised for matching pairs alone; a query that does not match may well
      // count more rings than the molecule has.
      if (!KxSubSearch(*preparedQueries[q]).SingleMatch(*mol)) continue;
      ++pairs;
      // The comparison is at most, not equal: a molecule may have rings the query does not
      // mention, and open query atoms or bonds lower the query's count.
      for (size_t i = 0; i < twins.size(); ++i)
        EXPECT_LE(queryCounts[q][i], molCounts[i]) << twins[i].name << ": " << queries[q] << " in " << smiles;
    }
  }
  // Without this the test would pass even if nothing matched. The lists give 10 x 13 = 130
  // combinations, of which at least 30 must match and so be compared.
  EXPECT_GE(pairs, 30u);
}

TEST(ScreenRingCounts, CutListsSaturateMoleculesAndCountWhatQueriesFound) {
  // 4186 is 92 x 91 / 2, the number of pairs among 92. A smaller argument could bring the number
  // of rings under the list's limit and leave nothing to cut.
  auto hubs = BridgedHubs(92);  // 4186 four-rings, more than a list holds
  EXPECT_EQ(KxScreenCountRings(*hubs, 4), KxScreenSaturated);
  // Cutting is judged for each ring size on its own: the search for three-rings finds none and is
  // not cut, so the answer is a true 0 and not the saturated value.
  EXPECT_EQ(KxScreenCountRings(*hubs, 3), 0u);
  // The query is built from the same structure, so both sides face the same overflow of
  // four-rings.
  KxDefaultQMol query(*hubs);
  // Asserted and not merely expected, because the count below makes no sense on a query whose
  // expressions were not built.
  ASSERT_TRUE(query.BuildQueryExprs(0x200, 0x01100000));
  // Query counts expect the rings of the query's own graph to be perceived, and building the
  // expressions is not relied on for that.
  KxPerceiveRings(query);
  // The query search stops at its limit and the count is the number of rings found, not the
  // saturated value. It therefore remains a lower bound, below the 4186 rings that are there.
  EXPECT_EQ(KxScreenQueryCountRings(query, 4), KxScreenMaxRings);
}

}  // namespace
}  // namespace KxChemTest
