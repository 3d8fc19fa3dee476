// Neighbourhood counts: non-carbon and ring atoms near single atoms, their query twins, and the
// histogram of two-bond neighbourhood sizes.
#include "chem/search/screen_neighbourhoods.h"

#include <gtest/gtest.h>

#include "chem/perception/ring_predicates.h"
#include "chem/search/match_target.h"
#include "chem/search/screen_test_util.h"
#include "system/predicates.h"

namespace KxChemTest {
namespace {

// The cast is unchecked, so query must hold query atoms, as the SmartsQuery graphs here do.
const KxQAtomBase& QAtomAt(const KxQMolBase& query, unsigned idx) {
  return static_cast<const KxQAtomBase&>(AtomAt(query, idx));
}

TEST(ScreenNeighbourhoods, NonCarbonAndRingAtomsNearAnAtom) {
  auto ethanol = Prepared("CCO");
  EXPECT_EQ(KxScreenNonCarbonNeighbourCount(AtomAt(*ethanol, 1), 1), 1u);
  EXPECT_EQ(KxScreenNonCarbonNeighbourCount(AtomAt(*ethanol, 0), 1), 0u);
  EXPECT_EQ(KxScreenNonCarbonNeighbourCount(AtomAt(*ethanol, 0), 2), 1u);
  EXPECT_EQ(KxScreenNonCarbonNeighbourCount(AtomAt(*ethanol, 2), 5), 0u);  // never itself
  auto methane = Smiles("[H]C([H])([H])[H]");                               // hydrogens kept
  EXPECT_EQ(KxScreenNonCarbonNeighbourCount(AtomAt(*methane, 1), 1), 4u);

  std::set<const KxAtomBase*> within;
  auto pyridine = Prepared("n1ccccc1");
  // Two bonds from the nitrogen lie two neighbours and the two atoms beyond them, hence 4; radius
  // 3 adds the atom opposite, hence 5. The second call reuses the set, so it also relies on the
  // function emptying it.
  EXPECT_EQ(KxScreenAtomsWithinRadius(within, AtomAt(*pyridine, 0), 2, KxAtomIsInRing()), 4u);
  EXPECT_EQ(within.count(&AtomAt(*pyridine, 0)), 0u);
  EXPECT_EQ(KxScreenAtomsWithinRadius(within, AtomAt(*pyridine, 0), 3, KxSystem::KxIsTrue<KxAtomBase>()), 5u);
}

TEST(ScreenNeighbourhoods, MoleculeCountsAndTheirTwins) {
  struct Row {
    const char* smiles;
    int minimum, radius;
    unsigned atoms;  // with at least minimum non-carbon atoms within radius
  };
  // In OC(N)CO at radius 2, the second atom has O and N beside it and the far O two bonds away;
  // the fourth has that O beside it and the other two at two bonds. Both reach 3, while the hetero
  // atoms see at most one other.
  const std::vector<Row> rows = {
      {"OC(N)CO", 2, 1, 1}, {"OC(N)CO", 2, 2, 2}, {"OC(N)CO", 3, 2, 2},
      {"FC(F)(F)C(=O)Cl", 3, 1, 1}, {"FC(F)(F)C(=O)Cl", 2, 2, 5}, {"FC(F)(F)C(=O)Cl", 3, 2, 2},
      {"CCCC", 1, 3, 0},
  };
  for (const Row& r : rows) {
    auto mol = Prepared(r.smiles);
    EXPECT_EQ(KxScreenCountAtomsNeighbourhoodMin(*mol, r.minimum, r.radius), r.atoms) << r.smiles;
    {
      const KxMatchTargetScope scope(*mol);  // the walk over the flat view
      EXPECT_EQ(KxScreenCountAtomsNeighbourhoodMin(*mol, r.minimum, r.radius), r.atoms) << r.smiles;
    }
    // Read as SMARTS, these texts fix the element of each atom, so the query twin must equal the
    // molecule count rather than merely stay below it.
    EXPECT_EQ(KxScreenQueryCountAtomsNeighbourhoodMin(*SmartsQuery(r.smiles), r.minimum, r.radius), r.atoms)
        << r.smiles;
  }
  struct RingRow {
    const char* smiles;
    int element, minimum, radius;
    unsigned atoms;
  };
  // Only ring atoms near the element count, and the element's own atom does not. In NCc1ccccc1 the
  // nitrogen has a chain carbon at one bond, giving 0, and its first ring atom at two, giving 1.
  const std::vector<RingRow> ringRows = {
      {"n1ccccc1", 7, 2, 1, 1}, {"n1ccccc1", 7, 3, 1, 0}, {"NCCN", 7, 1, 3, 0},
      {"NCc1ccccc1", 7, 1, 1, 0}, {"NCc1ccccc1", 7, 1, 2, 1}, {"NCc1ccccc1", 7, 3, 3, 1},
      {"SCC1CCSC1", 16, 1, 2, 2}, {"SCC1CCSC1", 16, 1, 1, 1},
      {"NCc1ccc(N)nc1", 7, 1, 1, 2}, {"NCc1ccc(N)nc1", 7, 2, 3, 3}, {"NCc1ccccc1", 8, 1, 3, 0},  // the view lists N
  };
  for (const RingRow& r : ringRows) {
    auto mol = Prepared(r.smiles);
    EXPECT_EQ(KxScreenCountRingElementNeighbourhood(*mol, r.element, r.minimum, r.radius), r.atoms) << r.smiles;
    {
      // Under the scope the count can start from the view's list of the element's atoms; outside
      // it, every atom is checked for its element. Both must agree.
      const KxMatchTargetScope scope(*mol);
      EXPECT_EQ(KxScreenCountRingElementNeighbourhood(*mol, r.element, r.minimum, r.radius), r.atoms) << r.smiles;
    }
    EXPECT_EQ(KxScreenQueryCountRingElementNeighbourhood(*SmartsQuery(r.smiles), r.element, r.minimum, r.radius),
              r.atoms)
        << r.smiles;
  }
}

// The counts of one walk per atom against a count per minimum and radius, past both ends, on
// fused, spiro, bridged, cage, macrocyclic, charged, explicit-hydrogen and symmetric molecules,
// with and without the flat view.
TEST(ScreenNeighbourhoods, OneWalkCountsAsEachCount) {
  const char* const smiles[] = {
      "OC(N)CO", "FC(F)(F)C(=O)Cl", "c1ccc2[nH]ccc2c1", "O=c1[nH]cnc2[nH]cnc12", "C1CC12CCOC2",
      "C1CC2CCC1C2", "N12C3C1C4N3C24", "C1CC2CCC12", "O=C1CCCCCCN1", "C[n+]1ccc(cc1)[O-]",
      "[O-][N+](=O)c1ccc(S(=O)(=O)N)cc1", "NC(=N)N.Cl", "C1CCCCC1", "C", "",
  };
  std::vector<std::unique_ptr<KxDefaultMol>> mols;
  for (const char* text : smiles) mols.push_back(Prepared(text));
  mols.push_back(Smiles("[H]OC([H])([H])C([H])=O"));  // hydrogens kept
  for (const auto& mol : mols)
    for (bool view : {false, true}) {
      // The scope must exist before walked is built, because the walk looks up the view when it
      // starts.
      std::unique_ptr<KxMatchTargetScope> scope(view ? new KxMatchTargetScope(*mol) : nullptr);
      // Built for radius 2 but asked for 0 to 3, so radii 1 and 2 come from the stored table, and
      // 0 and 3 from the direct count.
      const KxScreenNonCarbonNeighbourhoods walked(*mol, 2);
      for (int r = 0; r <= 3; ++r)
        for (int k = -1; k <= 9; ++k)
          EXPECT_EQ(walked.AtomsMin(k, r), KxScreenCountAtomsNeighbourhoodMin(*mol, k, r))
              << (&mol - mols.data()) << " k=" << k << " r=" << r << (view ? " (view)" : "");
    }
}

TEST(ScreenNeighbourhoods, QueryNonCarbonNeedsTheTreeToExcludeCarbon) {
  struct Row {
    const char* smarts;
    unsigned nonCarbon;  // around atom 0, radius 1
  };
  // Ruling out carbon alone is not enough: [!#6] still admits hydrogen, so it fixes no element and
  // does not lie within the set without hydrogen and carbon. [#1] counts because it fixes an
  // element other than carbon, and [N,O] because both choices lie in that set.
  const std::vector<Row> rows = {
      {"C[Cl,Br]", 1}, {"C[C,N]", 0}, {"C[N,O]", 1}, {"C*", 0}, {"C[!#6]", 0}, {"C[$(OC)]", 1}, {"C[#1]", 1},
  };
  for (const Row& r : rows) {
    auto query = SmartsQuery(r.smarts);
    EXPECT_EQ(KxScreenQueryNonCarbonNeighbourCount(QAtomAt(*query, 0), 1), r.nonCarbon) << r.smarts;
  }
}

TEST(ScreenNeighbourhoods, Histogram) {
  struct Row {
    const char* smiles;
    std::map<unsigned, int> histogram;
  };
  // Keys are neighbourhood sizes and values the atoms having them. In CCCC each end atom has 2
  // others within two bonds and each middle atom 3, giving {2: 2, 3: 2}. Separate fragments do not
  // reach each other, so C.C gives size 0 twice.
  const std::vector<Row> rows = {
      {"C", {{0, 1}}},
      {"CCC", {{2, 3}}},
      {"CCCC", {{2, 2}, {3, 2}}},
      {"CC(C)(C)C", {{4, 5}}},
      {"c1ccccc1", {{4, 6}}},
      {"C.C", {{0, 2}}},
  };
  // The stale entry shows that the function empties the map before counting.
  std::map<unsigned, int> histogram{{99, 1}};
  for (const Row& r : rows) {
    EXPECT_EQ(KxScreenCountAtomsWithNeighbourhood(histogram, *Prepared(r.smiles), 2, KxSystem::KxIsTrue<KxAtomBase>()),
              r.histogram.size())
        << r.smiles;
    EXPECT_EQ(histogram, r.histogram) << r.smiles;
    KxScreenCountAtomsWithNeighbourhood(histogram, *SmartsQuery(r.smiles), 2, KxSystem::KxIsTrue<KxAtomBase>());
    EXPECT_EQ(histogram, r.histogram) << r.smiles;
  }
  KxDefaultMol empty;
  EXPECT_EQ(KxScreenCountAtomsWithNeighbourhood(histogram, empty, 2, KxSystem::KxIsTrue<KxAtomBase>()), 0u);
  EXPECT_TRUE(histogram.empty());
  // A minimum of 0 accepts every atom, so the 0 here comes from there being no atoms.
  EXPECT_EQ(KxScreenCountAtomsNeighbourhoodMin(empty, 0, 1), 0u);
}

}  // namespace
}  // namespace KxChemTest
