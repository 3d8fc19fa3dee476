#include "chem/layout/chain_angles.h"

#include <gtest/gtest.h>

#include "chem/layout/generate_2d_coordinates.h"
#include "chem/layout/layout2d_constants.h"
#include "chem/layout/layout2d_test_util.h"
#include "chem/layout/overlap_search.h"

namespace KxLayoutTest {
namespace {

std::vector<float> SlotsOf(const KxLayout2DTables& t, unsigned atom) {
  const KxLayout2DAtom& a = t.atoms[atom];
  return std::vector<float>(a.angles, a.angles + a.degree);
}

TEST(ChainAngles, SlotTable) {
  struct Case {
    const char* smiles;
    unsigned atom;
    std::vector<float> slots;
    unsigned kind;
  };
  const float third = KxLayout2DTwoThirdsPi, pi = KxLayout2DPi;
  const float fifth = static_cast<float>(KxLayout2DTwoPiD / 5);
  const float back = static_cast<float>(KxLayout2DTwoPiD - KxLayout2DFourThirdsPi);  // 2π − b in double
  const Case cases[] = {
      {"CC#CC", 1, {0, pi}, 0},                       // a triple bond is straight
      {"O=C=O", 1, {0, pi}, 0},                       // so are two double bonds
      {"CCC", 1, {0, third}, 0},
      // Sulfone: the two terminal double-bonded oxygens (slots 1 and 2) lie opposite each other.
      {"CS(=O)(=O)C", 1, {0, KxLayout2DHalfPi, KxLayout2DThreeHalvesPi, pi}, KxLayout2DCrossKind},
      // Neopentane: every pair alike, ties to the first arrangement.
      {"CC(C)(C)C", 1, {0, KxLayout2DHalfPi, KxLayout2DThreeHalvesPi, pi}, KxLayout2DCrossKind},
      // The two terminal oxygens (0 and 2) pair up opposite each other.
      {"OC(CC)(O)CC", 1, {0, KxLayout2DHalfPi, pi, KxLayout2DThreeHalvesPi}, KxLayout2DCrossKind},
      {"CP(C)(C)(C)C", 1, {0, fifth, static_cast<float>(2 * KxLayout2DTwoPiD / 5),
                           static_cast<float>(3 * KxLayout2DTwoPiD / 5), static_cast<float>(4 * KxLayout2DTwoPiD / 5)},
       0},
      // Isobutane's centre: the terminal neighbours fan out as thirds.
      {"CC(C)C", 1, {0, third, KxLayout2DFourThirdsPi}, 0},
      // The chain runs on through the ester oxygen; the carbonyl oxygen takes the other side.
      {"CCC(=O)OC", 2, {0, back, KxLayout2DFourThirdsPi}, 0},
  };
  for (const Case& c : cases) {
    auto mol = Smiles(c.smiles);
    KxLayout2DTables t = Slots(*mol);
    EXPECT_EQ(SlotsOf(t, c.atom), c.slots) << c.smiles;
    EXPECT_EQ(t.atoms[c.atom].kind, c.kind) << c.smiles;
  }
}

TEST(ChainAngles, HexaneIsAZigZagAtTheFirstTry) {
  auto mol = Smiles("CCCCCC");
  KxLayout2DTables t = Slots(*mol);
  // Slots alternate 2π/3 and 4π/3 along the chain.
  EXPECT_EQ(SlotsOf(t, 2), (std::vector<float>{0, KxLayout2DFourThirdsPi}));
  EXPECT_EQ(SlotsOf(t, 3), (std::vector<float>{0, static_cast<float>(KxLayout2DTwoPiD - KxLayout2DFourThirdsPi)}));
  KxLayout2DSearchStats stats;
  EXPECT_TRUE(KxLayout2DReduceOverlaps(*mol, t, 0, 1, 0, &stats));
  EXPECT_EQ(stats.firstScore, 0u);
  EXPECT_EQ(stats.tries, 0u);

  ASSERT_TRUE(KxGenerate2DCoordinates(*mol, false));
  for (unsigned i = 1; i + 1 < 6; ++i) {
    EXPECT_NEAR(AngleAt(*mol, i - 1, i, i + 1), 120, 1e-4) << i;
    EXPECT_NEAR(Distance(*mol, i - 1, i), 1, 1e-6);
  }
  for (unsigned i = 1; i + 2 < 6; ++i)  // each next atom on the other side of the previous bond
    EXPECT_NE(Side(*mol, i - 1, i, i + 1), Side(*mol, i, i + 1, i + 2)) << i;
}

TEST(ChainAngles, SubstituentFillsTheGap) {
  // The ring fixes two slots of each ring atom; a single substituent goes in the middle of the
  // wider gap, pointing straight out of the ring.
  auto mol = Smiles("Cc1ccccc1");
  KxLayout2DTables t = Slots(*mol);
  const float* s = t.atoms[1].angles;
  EXPECT_EQ(s[KxLayout2DNeighbourSlot(t, 1, 6)], 0);  // the ring runs 1, 2, ..., 6
  EXPECT_EQ(s[KxLayout2DNeighbourSlot(t, 1, 2)], KxLayout2DTwoThirdsPi);
  EXPECT_FLOAT_EQ(s[KxLayout2DNeighbourSlot(t, 1, 0)], (KxLayout2DTwoThirdsPi + KxLayout2DTwoPi) / 2);
  // The laid-out ring comes from the cyclohexane template, whose angle at the substituted atom
  // is a little over 120 degrees: the substituent still bisects the outer gap.
  ASSERT_TRUE(KxGenerate2DCoordinates(*mol, false));
  const double outer = (360 - AngleAt(*mol, 2, 1, 6)) / 2;
  EXPECT_NEAR(outer, 120, 0.5);
  EXPECT_NEAR(AngleAt(*mol, 0, 1, 2), outer, 1e-4);
  EXPECT_NEAR(AngleAt(*mol, 0, 1, 6), outer, 1e-4);
}

TEST(ChainAngles, FindGap) {
  struct Case {
    std::vector<float> slots;
    float preferred, lo, hi;
  };
  const float u = KxLayout2DUnassigned;
  const Case cases[] = {
      {{u, u}, -1, 0, KxLayout2DTwoPi},
      {{u, 1}, -1, 1, static_cast<float>(1 + KxLayout2DTwoPiD)},
      {{0, 1, 4}, -1, 1, 4},                                              // the widest
      {{0, KxLayout2DPi}, -1, KxLayout2DPi, KxLayout2DTwoPi},             // a tie keeps the wrap gap
      {{0, 2, 4, 5}, -1, 0, 2},                                           // then the earliest
      {{0, 1, 2}, 0.5f, 0, 1},                                            // the gap holding the preferred angle
      {{0, 1, 2}, 5, 2, static_cast<float>(KxLayout2DTwoPiD)},            // else the wrap gap
  };
  for (const Case& c : cases) {
    float lo = -9, hi = -9;
    KxLayout2DFindGap(static_cast<unsigned>(c.slots.size()), c.slots.data(), lo, hi, c.preferred);
    EXPECT_EQ(lo, c.lo) << c.slots.size() << " " << c.preferred;
    EXPECT_EQ(hi, c.hi) << c.slots.size() << " " << c.preferred;
  }
}

TEST(ChainAngles, ButeneStereoIsDrawnAndKept) {
  struct Case {
    const char* smiles;
    bool trans;
    unsigned flip;
  };
  const Case cases[] = {{"C/C=C/C", true, 0}, {"C/C=C\\C", false, 1}, {"CC/C=C/CC", true, 0}, {"CC/C=C\\CC", false, 1}};
  for (const Case& c : cases) {
    auto mol = Smiles(c.smiles);
    KxLayout2DTables t = Slots(*mol);
    const unsigned dbl = std::string(c.smiles).rfind("CC/", 0) == 0 ? 2 : 1;
    EXPECT_EQ(t.bonds[dbl].flip, c.flip) << c.smiles;
    EXPECT_EQ(t.bonds[dbl].flippable, 0) << c.smiles;
    ASSERT_TRUE(KxGenerate2DCoordinates(*mol, false));
    const unsigned s = dbl, e = dbl + 1;
    const bool opposite = Side(*mol, s, e, s - 1) != Side(*mol, s, e, e + 1);
    EXPECT_EQ(opposite, c.trans) << c.smiles;
  }
}

}  // namespace
}  // namespace KxLayoutTest
