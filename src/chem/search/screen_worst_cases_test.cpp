// The screen counts and tests on the molecules that make searches explode (C60, coronene, a
// 96-carbon sheet, adamantane, a 121-atom grid): each answers, and answers right.
#include "chem/search/screen_worst_cases.h"

#include <gtest/gtest.h>

#include <map>

#include "chem/search/screen_fragment_sizes.h"
#include "chem/search/screen_fragment_tests.h"
#include "chem/search/screen_neighbourhoods.h"
#include "chem/search/screen_ring_counts.h"
#include "chem/search/screen_ring_search.h"
#include "system/predicates.h"

namespace KxChemTest {
namespace {

using namespace KxChem;
using Fragment = std::vector<int>;

// n carbons in a ring over any bonds.
Fragment CarbonRing(int n) {
  Fragment out;
  for (int i = 0; i < n; ++i) out.insert(out.end(), {6, 0});
  return out;
}

TEST(ScreenWorstCases, Shapes) {
  const auto all = KxScreenWorstCases::All();
  const std::vector<unsigned> atoms = {60, 24, 96, 10, 121}, bonds = {90, 30, 132, 12, 220};
  ASSERT_EQ(all.size(), atoms.size());
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i].second->NumAtoms(), atoms[i]) << all[i].first;
    EXPECT_EQ(all[i].second->NumBonds(), bonds[i]) << all[i].first;
  }
}

TEST(ScreenWorstCases, FragmentMeasures) {
  struct Row {
    unsigned saturated, maxNeighbourhood;
  };
  // C60's single bonds are the pentagons'; the other shapes hold only single bonds.
  const std::vector<Row> rows = {{5, 9}, {24, 9}, {96, 9}, {10, 6}, {121, 12}};
  const auto all = KxScreenWorstCases::All();
  for (size_t i = 0; i < all.size(); ++i) {
    const KxMolBase& mol = *all[i].second;
    const unsigned n = mol.NumAtoms();
    EXPECT_EQ(KxScreenCarbonFragmentSize(mol), n) << all[i].first;
    EXPECT_EQ(KxScreenCarbonRingFragmentSize(mol), n) << all[i].first;
    EXPECT_EQ(KxScreenLargestRingSystemSize(mol), n) << all[i].first;
    EXPECT_EQ(KxScreenSaturatedCarbonFragmentSize(mol), rows[i].saturated) << all[i].first;
    EXPECT_EQ(KxScreenSaturatedFragmentSize(mol), rows[i].saturated) << all[i].first;
    std::map<unsigned, int> histogram;
    KxScreenCountAtomsWithNeighbourhood(histogram, mol, 2, KxSystem::KxIsTrue<KxAtomBase>());
    int total = 0;
    for (const auto& entry : histogram) total += entry.second;
    EXPECT_EQ(unsigned(total), n) << all[i].first;
    EXPECT_EQ(histogram.rbegin()->first, rows[i].maxNeighbourhood) << all[i].first;
    EXPECT_EQ(KxScreenCountAtomsNeighbourhoodMin(mol, 1, 2), 0u) << all[i].first;
  }
  const auto c60 = KxScreenWorstCases::C60();
  std::map<unsigned, int> histogram;
  KxScreenCountAtomsWithNeighbourhood(histogram, *c60, 2, KxSystem::KxIsTrue<KxAtomBase>());
  EXPECT_EQ(histogram, (std::map<unsigned, int>{{9, 60}}));
}

TEST(ScreenWorstCases, FragmentTests) {
  struct Row {
    std::vector<int> ringSizesFound, ringSizesMissing;
    bool fourRingNeighbours;
  };
  const std::vector<Row> rows = {
      {{5, 6, 9, 10}, {3, 4}, false},   // C60
      {{6, 10, 14}, {3, 4, 5}, false},  // coronene
      {{6, 10, 12}, {3, 4, 5, 7}, false},
      {{6, 8}, {3, 4, 5}, false},       // adamantane
      {{4, 6, 8}, {3, 5, 7}, true},     // grid
  };
  const auto all = KxScreenWorstCases::All();
  for (size_t i = 0; i < all.size(); ++i) {
    const KxMolBase& mol = *all[i].second;
    const std::vector<bool> every(mol.GetMaxAtomIdx(), true);
    for (int n : rows[i].ringSizesFound)
      EXPECT_TRUE(KxScreenHasRingFragmentInAtomSet(mol, CarbonRing(n), every)) << all[i].first << " " << n;
    for (int n : rows[i].ringSizesMissing)
      EXPECT_FALSE(KxScreenHasRingFragmentInAtomSet(mol, CarbonRing(n), every)) << all[i].first << " " << n;
    EXPECT_TRUE(KxScreenHasPathFragment(mol, {6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6})) << all[i].first;
    EXPECT_FALSE(KxScreenHasPathFragment(mol, {6, 0, 6, 0, 6, 0, 6, 0, 7})) << all[i].first;
    EXPECT_TRUE(KxScreenHasBranchedFragment(mol, 6, {0, 6, 0, 6, 0, 6}, true)) << all[i].first;
    EXPECT_EQ(KxScreenHasBranchedFragment(mol, 6, {0, 6, 0, 6, 0, 6, 0, 6}, true), rows[i].fourRingNeighbours) << all[i].first;
  }
  // C60 keeps a Kekulé form: its hexagons alternate, its pentagons are single bonds.
  const auto c60 = KxScreenWorstCases::C60();
  const std::vector<bool> every(c60->GetMaxAtomIdx(), true);
  EXPECT_TRUE(KxScreenHasRingFragmentInAtomSet(*c60, {6, 2, 6, 1, 6, 2, 6, 1, 6, 2, 6, 1}, every));
  EXPECT_TRUE(KxScreenHasRingFragmentInAtomSet(*c60, {6, 1, 6, 1, 6, 1, 6, 1, 6, 1}, every));
  EXPECT_FALSE(KxScreenHasRingFragmentInAtomSet(*c60, {6, 1, 6, 2, 6, 1, 6, 2, 6, 1}, every));
}

// A ring count is exact, or saturated where its cycle search was cut (the placement cap stops
// C60's cycles of 15 and the sheet's odd cycles from 17 on, a search in vain: it is bipartite).
// The grid is grid-shaped: the substructure search skips ring patterns on it, so no ring query
// matches it and its ring counts are 0. The time every count takes on these is in
// bench/bench_screen_counts.cpp.
TEST(ScreenWorstCases, RingCountsAreExactOrSaturated) {
  struct Row {
    std::map<int, unsigned> rings;
    std::vector<int> cut;
  };
  const std::vector<Row> rows = {
      {{{5, 12}, {6, 20}, {9, 60}}, {15}},
      {{{5, 0}, {6, 7}, {10, 12}, {14, 21}}, {}},
      {{{6, 37}, {7, 0}, {10, 90}, {15, 0}}, {17}},
      {{{5, 0}, {6, 4}, {8, 3}, {10, 0}}, {}},
      {{{4, 0}, {6, 0}}, {}},
  };
  const auto all = KxScreenWorstCases::All();
  for (size_t i = 0; i < all.size(); ++i) {
    const KxMolBase& mol = *all[i].second;
    for (const auto& [n, count] : rows[i].rings) EXPECT_EQ(KxScreenCountRings(mol, n), count) << all[i].first << " " << n;
    for (int n : rows[i].cut) EXPECT_EQ(KxScreenCountRings(mol, n), KxScreenSaturated) << all[i].first << " " << n;
  }
}

}  // namespace
}  // namespace KxChemTest
