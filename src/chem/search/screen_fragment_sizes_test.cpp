// Fragment sizes: the molecule measures on small structures, their query twins on SMARTS, and
// growth through a chain far longer than any call stack could follow.
#include "chem/search/screen_fragment_sizes.h"

#include <gtest/gtest.h>

#include "chem/model/chem_predicates.h"
#include "chem/search/screen_test_util.h"
#include "system/predicates.h"

namespace KxChemTest {
namespace {

// Rings perceived, no aromaticity: the stored orders of a Kekulé form stay as written.
std::unique_ptr<KxDefaultMol> Ringed(const std::string& smiles) {
  auto mol = Smiles(smiles);
  KxPerceiveRings(*mol);
  return mol;
}

TEST(ScreenFragmentSizes, MoleculeMeasures) {
  struct Row {
    const char* smiles;
    unsigned carbon, carbonRing, saturatedCarbon, saturated, ringSystem;
  };
  const std::vector<Row> rows = {
      {"O=C=O", 1, 0, 1, 1, 0},              // no single bond: each atom alone
      {"O", 0, 0, 0, 1, 0},                  // no carbon
      {"C1=CC=CC=C1", 6, 6, 2, 2, 6},        // alternating orders
      {"CC1=CC=CC=C1", 7, 6, 3, 3, 6},       // toluene: the methyl is no ring atom
      {"C1=CC=C2C=CC=CC2=C1", 10, 10, 4, 4, 10},  // naphthalene
      {"C1=CC=C(C=C1)C1=CC=CC=C1", 12, 6, 4, 4, 6},  // biphenyl: two systems of 6
      {"CC(C)(C)OCC=C", 4, 0, 4, 7, 0},      // the ether oxygen joins the single-bonded part
      {"C1CC1.C1CCCC1", 5, 5, 5, 5, 5},      // the larger of two pieces
  };
  for (const Row& r : rows) {
    auto mol = Ringed(r.smiles);
    EXPECT_EQ(KxScreenCarbonFragmentSize(*mol), r.carbon) << r.smiles;
    EXPECT_EQ(KxScreenCarbonRingFragmentSize(*mol), r.carbonRing) << r.smiles;
    EXPECT_EQ(KxScreenSaturatedCarbonFragmentSize(*mol), r.saturatedCarbon) << r.smiles;
    EXPECT_EQ(KxScreenSaturatedFragmentSize(*mol), r.saturated) << r.smiles;
    EXPECT_EQ(KxScreenLargestRingSystemSize(*mol), r.ringSystem) << r.smiles;
  }
  KxDefaultMol empty;
  EXPECT_EQ(KxScreenSaturatedFragmentSize(empty), 0u);
  EXPECT_EQ(KxScreenLargestRingSystemSize(empty), 0u);
}

TEST(ScreenFragmentSizes, QueryTwins) {
  struct Row {
    const char* smarts;
    unsigned carbon, carbonRing, saturatedCarbon, saturated, ringSystem;
  };
  const std::vector<Row> rows = {
      {"CCC", 3, 0, 3, 3, 0},                 // default bonds between aliphatic carbons are single
      {"ccc", 3, 0, 0, 0, 0},                 // ... between aromatic ones may be aromatic
      {"[#6][#6][#6]", 3, 0, 0, 0, 0},        // aromaticity left open
      {"[#6]-[#6]-[#6]", 3, 0, 3, 3, 0},      // order fixed to 1
      {"C=C", 2, 0, 0, 0, 0},                 // no single query bond
      {"CC(=O)O", 2, 0, 2, 3, 0},             // the ester oxygen joins the single-bonded part
      {"C1CCCCC1C", 7, 6, 7, 7, 6},
      {"[C,N]1CCCCC1", 5, 5, 5, 6, 6},        // an open element breaks the carbon ring
      {"[#6]1~[#6]~[#6]~[#6]1~*", 4, 4, 0, 0, 4},
      {"[O,N]", 0, 0, 0, 0, 0},
  };
  for (const Row& r : rows) {
    auto query = SmartsQuery(r.smarts);
    EXPECT_EQ(KxScreenQueryCarbonFragmentSize(*query), r.carbon) << r.smarts;
    EXPECT_EQ(KxScreenQueryCarbonRingFragmentSize(*query), r.carbonRing) << r.smarts;
    EXPECT_EQ(KxScreenQuerySaturatedCarbonFragmentSize(*query), r.saturatedCarbon) << r.smarts;
    EXPECT_EQ(KxScreenQuerySaturatedFragmentSize(*query), r.saturated) << r.smarts;
    EXPECT_EQ(KxScreenLargestRingSystemSize(*query), r.ringSystem) << r.smarts;
  }
}

TEST(ScreenFragmentSizes, QueryMarksAndMeasureOnGivenSets) {
  auto query = SmartsQuery("C-C=C-[#6]~N");
  KxBitVector atoms, bonds;
  EXPECT_EQ(KxScreenQueryMarkCarbonAtoms(*query, atoms), 4u);
  EXPECT_EQ(OnBits(atoms), (std::vector<unsigned>{0, 1, 2, 3}));
  EXPECT_EQ(KxScreenQueryMarkSingleBonds(*query, bonds), 2u);
  EXPECT_EQ(OnBits(bonds), (std::vector<unsigned>{0, 2}));
  EXPECT_EQ(KxScreenQueryLargestFragmentSize(*query, atoms, bonds), 2u);
  EXPECT_EQ(KxScreenQueryLargestFragmentSize(*query, KxBitVector(), bonds), 0u);
  // The marks are resized and cleared, whatever they held.
  KxBitVector stale(64);
  stale.SetBitOn(40);
  KxScreenQueryMarkCarbonAtoms(*query, stale);
  EXPECT_EQ(OnBits(stale), (std::vector<unsigned>{0, 1, 2, 3}));
}

TEST(ScreenFragmentSizes, GrowthAppendsOnlyWhatTheListLacks) {
  auto mol = Ringed("CC(O)CC.CC");
  const KxAtomBase* first = &AtomAt(*mol, 0);
  const KxAtomBase* third = &AtomAt(*mol, 3);
  std::vector<const KxAtomBase*> fragment;
  EXPECT_EQ(KxScreenGrowFragment(*first, fragment, KxIsCarbon(), KxSystem::KxIsTrue<KxBondBase>()), 4u);
  EXPECT_EQ(fragment.front(), first);
  // Starting inside a fragment the list holds adds nothing; the list's atoms also block growth.
  EXPECT_EQ(KxScreenGrowFragment(*third, fragment, KxIsCarbon(), KxSystem::KxIsTrue<KxBondBase>()), 4u);
  std::vector<const KxAtomBase*> blocked{&AtomAt(*mol, 1)};
  EXPECT_EQ(KxScreenGrowFragment(*first, blocked, KxIsCarbon(), KxSystem::KxIsTrue<KxBondBase>()), 2u);
}

TEST(ScreenFragmentSizes, LongChainGrowsWithoutRecursion) {
  KxDefaultMol chain;
  constexpr unsigned kAtoms = 100000;
  KxAtomBase* previous = chain.NewAtom(6);
  for (unsigned i = 1; i < kAtoms; ++i) {
    KxAtomBase* next = chain.NewAtom(6);
    chain.NewBond(previous, next, 1);
    previous = next;
  }
  EXPECT_EQ(KxScreenCarbonFragmentSize(chain), kAtoms);
  EXPECT_EQ(KxScreenSaturatedFragmentSize(chain), kAtoms);
  std::vector<const KxAtomBase*> fragment;
  EXPECT_EQ(KxScreenGrowFragment(*previous, fragment, KxIsCarbon(), KxHasOrder(1)), kAtoms);
}

}  // namespace
}  // namespace KxChemTest
