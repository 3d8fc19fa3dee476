// Fusion counts, ring attachments with their query twins, and the ring group labels that the
// substitution tests walk.
#include "chem/search/screen_ring_groups.h"

#include <gtest/gtest.h>

#include "chem/perception/components.h"
#include "chem/search/match_target.h"
#include "chem/search/screen_ring_search.h"
#include "chem/search/screen_ring_test_util.h"
#include "chem/search/screen_test_util.h"

namespace KxChemTest {
namespace {

TEST(ScreenRingGroups, FusionCounts) {
  struct Case {
    const char* smiles;
    unsigned three, four;
  };
  const Case cases[] = {
      {"c1ccc2ccccc2c1", 2, 0}, {"C1C2CC3CC1CC(C2)C3", 4, 0}, {"C1CCCCC1", 0, 0},
      {"C1CCC2(CC1)CCCC2", 1, 1},  // the spiro atom has four ring bonds
      {"CCCC", 0, 0},
  };
  for (const Case& c : cases) {
    auto mol = Prepared(c.smiles);
    EXPECT_EQ(KxScreenCountAtomsWith3RingBonds(*mol), c.three) << c.smiles;
    EXPECT_EQ(KxScreenCountAtomsWith4RingBonds(*mol), c.four) << c.smiles;
  }
}

TEST(ScreenRingGroups, RingAttachments) {
  struct Case {
    const char* smiles;
    int element, order, n;
    unsigned count;
  };
  const Case cases[] = {
      {"O=C1CCCCC1", 8, 2, 0, 1},
      {"O=C1CCCCC1", 8, 2, 6, 1},
      {"O=C1CCCCC1", 8, 2, 5, 0},  // no five-ring
      {"O=C1CCCCC1", 8, 1, 0, 0},
      {"CC1CCCCC1", 6, 1, 0, 1},   // the methyl; ring carbons keep one further ring bond only
      {"C1CCCCC1", 6, 1, 0, 0},
      {"NC1CCCC1C1CCCCC1", 7, 1, 5, 1},
      {"NC1CCCC1C1CCCCC1", 7, 1, 6, 0},
      {"NC1CCCC1C1CCCCC1", 6, 1, 6, 1},  // the five-ring carbon on the six-ring
  };
  for (const Case& c : cases) {
    auto mol = Prepared(c.smiles);
    EXPECT_EQ(KxScreenCountExoElement(*mol, c.element, c.order, c.n), c.count) << c.smiles;
    std::vector<bool> ringAtoms;
    if (c.n != 0) KxScreenMarkRingsOfSize(*mol, c.n, ringAtoms);
    EXPECT_EQ(KxScreenCountExoElementInSet(*mol, c.element, c.order, c.n, ringAtoms), c.count) << c.smiles;
    const KxMatchTargetScope scope(*mol);  // neighbours and their ring bonds from the flat view
    EXPECT_EQ(KxScreenCountExoElementInSet(*mol, c.element, c.order, c.n, ringAtoms), c.count) << c.smiles;
  }
  // Next to a fusion atom a ring carbon passes through its ring bond: every carbon bonded to a
  // fusion atom, and the two fusion atoms to each other, whatever the Kekule orders.
  auto naphthalene = Prepared("c1ccc2ccccc2c1");
  EXPECT_EQ(KxScreenCountExoElement(*naphthalene, 6, 1, 0) + KxScreenCountExoElement(*naphthalene, 6, 2, 0), 6u);

  struct QueryCase {
    const char* smarts;
    int element, order, n;
    unsigned count;
  };
  const QueryCase queries[] = {
      {"O=C1CCCCC1", 8, 2, 0, 1}, {"O=C1CCCCC1", 8, 2, 6, 1}, {"O=C1CCCC1", 8, 2, 6, 0},
      {"OC1CCCCC1", 8, 1, 0, 0},  // the default bond may be aromatic
      {"O-C1CCCCC1", 8, 1, 0, 1}, {"[O,N]-C1CCCCC1", 8, 1, 0, 0},
  };
  for (const QueryCase& c : queries) {
    auto query = PreparedSmarts(c.smarts);
    EXPECT_EQ(KxScreenQueryCountExoElement(*query, c.element, c.order, c.n), c.count) << c.smarts;
  }
}

// The attachments gathered once against a count each, for elements, orders (0 and 3 past those
// the screens ask), ring sizes and their marks, on fused, spiro, bridged, cage, macrocyclic,
// charged, explicit-hydrogen and symmetric molecules, with and without the flat view.
TEST(ScreenRingGroups, GatheredAttachmentsCountAsEachCount) {
  const char* const smiles[] = {
      "O=C1CCCCC1", "NC1CCCC1C1CCCCC1", "c1ccc2ccccc2c1", "O=c1[nH]c(=O)c2[nH]cnc2[nH]1", "C1CCC2(CC1)CCCC2=O",
      "OC1C2CCC1CC2", "CC12CC3CC(C1)CC(C3)C2", "C12C3C4C1C5C2C3C45", "O=C1CCCCCCCCCCN1",
      "[O-][N+](=O)c1ccc(cc1)C(=O)[O-]", "C[n+]1ccc(cc1)[O-]", "c1ccccc1", "S=C1NC(=S)NC1=S", "CCCC", "",
  };
  std::vector<std::unique_ptr<KxDefaultMol>> mols;
  for (const char* text : smiles) mols.push_back(Prepared(text));
  mols.push_back(Smiles("[H]N([H])C1=CC=CC=C1O[H]"));  // hydrogens kept
  KxPerceiveRings(*mols.back());
  unsigned found = 0;
  for (const auto& mol : mols)
    for (bool view : {false, true}) {
      std::unique_ptr<KxMatchTargetScope> scope(view ? new KxMatchTargetScope(*mol) : nullptr);
      const KxScreenExoElements gathered(*mol);
      for (int n : {0, 3, 5, 6}) {
        std::vector<bool> ringAtoms;
        if (n != 0) KxScreenMarkRingsOfSize(*mol, n, ringAtoms);
        for (int element : {1, 6, 7, 8, 16})
          for (int order = 0; order <= 3; ++order) {
            const unsigned want = KxScreenCountExoElementInSet(*mol, element, order, n, ringAtoms);
            EXPECT_EQ(gathered.Count(element, order, n, ringAtoms), want)
                << (&mol - mols.data()) << " e=" << element << " order=" << order << " n=" << n;
            found += want;
          }
      }
    }
  EXPECT_GT(found, 50u);
}

// The ring systems read through a view are numbered as the molecule's own walk numbers them,
// also where hydrogens stay as atoms and where a system spans bridges and spiro joins.
TEST(ScreenRingGroups, RingSystemsThroughTheViewAsWithout) {
  const char* const smiles[] = {
      "c1ccccc1-c1ccccc1", "C1CCCC1C1CCCCC1CCC1CCCCC1", "C1CCC2(CC1)CCCC2=O", "CC12CC3CC(C1)CC(C3)C2",
      "C12C3C4C1C5C2C3C45", "c1ccc2ccccc2c1CCc1ccncc1", "CCCC", "",
  };
  std::vector<std::unique_ptr<KxDefaultMol>> mols;
  for (const char* text : smiles) mols.push_back(Prepared(text));
  mols.push_back(Smiles("[H]C1=CC=C([H])C2=C1CCN2[H]"));  // hydrogens kept
  KxPerceiveRings(*mols.back());
  unsigned systems = 0;
  for (const auto& mol : mols) {
    std::vector<unsigned> want(mol->GetMaxAtomIdx() + 1, 7), plain(want), viewed(want);
    const unsigned count = KxLabelRingSystems(*mol, want.data());
    EXPECT_EQ(KxScreenLabelRingSystems(*mol, plain.data()), count) << (&mol - mols.data());
    EXPECT_EQ(plain, want) << (&mol - mols.data());
    const KxMatchTargetScope scope(*mol);
    ASSERT_NE(KxFindMatchTargetView(*mol), nullptr);
    EXPECT_EQ(KxScreenLabelRingSystems(*mol, viewed.data()), count) << (&mol - mols.data());
    EXPECT_EQ(viewed, want) << (&mol - mols.data());
    systems += count;
  }
  EXPECT_EQ(systems, 2u + 3u + 1u + 1u + 1u + 2u + 0u + 0u + 1u);
}

TEST(ScreenRingGroups, Labels) {
  std::vector<unsigned> atoms, bonds;
  auto biphenyl = Prepared("c1ccccc1-c1ccccc1");
  EXPECT_EQ(KxScreenLabelRingGroups(*biphenyl, 6, atoms, bonds), 2u);
  EXPECT_EQ(atoms, (std::vector<unsigned>{1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2}));
  unsigned labelled = 0;
  for (unsigned b : bonds) labelled += b != 0;
  EXPECT_EQ(labelled, 12u);  // the bond between the rings is no ring bond

  auto naphthalene = Prepared("c1ccc2ccccc2c1");
  EXPECT_EQ(KxScreenLabelRingGroups(*naphthalene, 6, atoms, bonds), 1u);
  EXPECT_EQ(atoms, std::vector<unsigned>(10, 1));
  EXPECT_EQ(bonds, std::vector<unsigned>(11, 1));

  // Two six-rings through a chain: two groups; the five-ring atoms stay 0.
  auto mixed = Prepared("C1CCCC1C1CCCCC1CCC1CCCCC1");
  ASSERT_EQ(KxScreenLabelRingGroups(*mixed, 6, atoms, bonds), 2u);
  for (unsigned i = 0; i < 5; ++i) EXPECT_EQ(atoms[i], 0u) << i;
  for (unsigned i = 5; i < 11; ++i) EXPECT_EQ(atoms[i], 1u) << i;
  for (unsigned i = 11; i < 13; ++i) EXPECT_EQ(atoms[i], 0u) << i;
  for (unsigned i = 13; i < 19; ++i) EXPECT_EQ(atoms[i], 2u) << i;

  atoms.assign(4, 7);
  EXPECT_EQ(KxScreenLabelRingGroups(*Prepared("CCCCC"), 6, atoms, bonds), 0u);
  EXPECT_EQ(atoms, std::vector<unsigned>(5, 0));

  // A sheet is one group however many rings it has; the walk keeps its own stack.
  auto grid = SquareGrid(40, 40);
  ASSERT_EQ(KxScreenLabelRingGroups(*grid, 4, atoms, bonds), 1u);
  EXPECT_EQ(atoms, std::vector<unsigned>(1600, 1));

  // The query graph is labelled the same way.
  auto query = PreparedSmarts("c1ccccc1CCc1ccc2ccccc2c1");
  EXPECT_EQ(KxScreenLabelRingGroups(*query, 6, atoms, bonds), 2u);
}

}  // namespace
}  // namespace KxChemTest
