#include "chem/layout/overlap_search.h"

#include <gtest/gtest.h>

#include "chem/layout/layout2d_placement.h"
#include "chem/layout/layout2d_test_util.h"
#include "chem/layout/overlap_score.h"

namespace KxLayoutTest {
namespace {

// Every pair, as the score is defined.
std::uint64_t QuadraticScore(const KxLayout2DTables& t) {
  std::uint64_t total = 0;
  for (size_t i = 0; i < t.order.size(); ++i)
    for (size_t j = i + 1; j < t.order.size(); ++j) {
      const unsigned a = t.order[i], b = t.order[j];
      total += KxLayout2DPairScore(t, a, t.atoms[a].x, t.atoms[a].y, b, t.atoms[b].x, t.atoms[b].y);
    }
  return total;
}

TEST(OverlapScore, Bands) {
  struct Case {
    const char* smiles;
    bool sameUnit;
    double distance;
    std::uint64_t score;
  };
  const Case cases[] = {
      {"C.C", false, 1.0, 0},    {"C.C", false, 0.9, 1},   {"C.C", false, 0.8, 10},
      {"C.C", false, 0.6, 100},  {"C.C", false, 0.0, 1000}, {"C.C", true, 0.0, 0},
      {"[H].[H]", false, 0.6, 1},  // each hydrogen lowers the limits by 0.22
      {"[H].C", false, 0.6, 10},
      {"[H]C", false, 0.75, 0},    // a bond to hydrogen, drawn short
      {"[H]C", false, 0.7, 10},
  };
  for (const Case& c : cases) {
    auto mol = Smiles(c.smiles);
    KxLayout2DTables t = Slots(*mol);
    t.atoms[0].unit = 1, t.atoms[1].unit = c.sameUnit ? 1 : 2;
    t.atoms[0].x = 0.25f, t.atoms[0].y = -0.5f;
    t.atoms[1].x = static_cast<float>(0.25 + c.distance), t.atoms[1].y = -0.5f;
    EXPECT_EQ(KxLayout2DOverlapScore(*mol, t), c.score) << c.smiles << " at " << c.distance;
  }
}

// Crowded drawings: the first placement clashes and the search has flips, special atoms and
// stretchable bonds to try.
const char* const kCrowded[] = {
    "CC(C)(C)C(C(C)(C)C)(C(C)(C)C)C(C)(C)C",
    "C(CC(CC)CC)(CC(CC)CC)CC(CC)CC",
    "CCC(CC)(CC)C(CC)(CC)C(CC)(CC)CC",
    "c1ccc2c(c1)C(c1ccccc1)(c1ccccc1)c1ccccc12",
    "OC(=O)C1(CCC(CC1)(C(=O)O)C(=O)O)C(=O)O",
    "CC1(C)CC(C)(C)N(O)C(C)(C)C1",
    // A ternary tree of depth four: subtrees large enough that tries take the old-place pairs
    // from the moved atoms' shares of the score, and kept moves update the shares.
    "C(C(C(C(C)(C)C)(C(C)(C)C)C(C)(C)C)(C(C(C)(C)C)(C(C)(C)C)C(C)(C)C)C(C(C)(C)C)(C(C)(C)C)C(C)(C)C)"
    "(C(C(C(C)(C)C)(C(C)(C)C)C(C)(C)C)(C(C(C)(C)C)(C(C)(C)C)C(C)(C)C)C(C(C)(C)C)(C(C)(C)C)C(C)(C)C)"
    "C(C(C(C)(C)C)(C(C)(C)C)C(C)(C)C)(C(C(C)(C)C)(C(C)(C)C)C(C)(C)C)C(C(C)(C)C)(C(C)(C)C)C(C)(C)C",
};

TEST(OverlapSearch, TriesMatchWholeWalksAndWholeScores) {
  unsigned searched = 0;
  for (const char* smiles : kCrowded) {
    auto mol = Smiles(smiles);
    KxLayout2DTables t = Slots(*mol);
    const unsigned root = t.order.front();
    KxLayout2DSearchStats stats;
    KxLayout2DReduceOverlaps(*mol, t, root, 1, 0, &stats);
    if (stats.tries > 0) ++searched;
    EXPECT_LE(stats.finalScore, stats.firstScore) << smiles;
    // The totals kept by re-scoring only moved atoms are the whole score of what was left.
    EXPECT_EQ(KxLayout2DOverlapScore(*mol, t), stats.finalScore) << smiles;
    EXPECT_EQ(QuadraticScore(t), stats.finalScore) << smiles;
    // Without stretched bonds left behind, one whole walk of the final slots and flips puts
    // every atom at the same floats.
    bool stretched = false;
    for (const KxLayout2DBond& b : t.bonds) stretched |= b.stretchable != 0;
    if (stretched) continue;
    KxLayout2DTables fresh = t;
    for (unsigned idx : fresh.order) {
      fresh.atoms[idx].angles = &fresh.slots[t.atoms[idx].angles - t.slots.data()];
      fresh.atoms[idx].links = &fresh.links[t.atoms[idx].links - t.links.data()];
      fresh.atoms[idx].x = fresh.atoms[idx].y = 0;
    }
    KxLayout2DPlaceAll(*mol, fresh, root, 1, 0);
    for (unsigned idx : t.order) {
      EXPECT_EQ(fresh.atoms[idx].x, t.atoms[idx].x) << smiles << " atom " << idx;
      EXPECT_EQ(fresh.atoms[idx].y, t.atoms[idx].y) << smiles << " atom " << idx;
    }
  }
  EXPECT_GE(searched, 4u);
}

// A try that takes the old-place pairs from the moved atoms' shares must decide exactly as one
// that adds them up: a share off by a pair would turn down tries that help or keep tries that
// do not, and the search would end elsewhere. The scores and tries of the ternary tree are
// those of the search that adds up every try whole.
TEST(OverlapSearch, TriesFromSharesDecideAsWholeScoresDo) {
  auto mol = Smiles(kCrowded[6]);
  KxLayout2DTables t = Slots(*mol);
  KxLayout2DSearchStats stats;
  KxLayout2DReduceOverlaps(*mol, t, t.order.front(), 1, 0, &stats);
  EXPECT_EQ(stats.firstScore, 92514u);
  EXPECT_EQ(stats.finalScore, 7180u);
  EXPECT_EQ(stats.tries, 442u);
}

TEST(OverlapSearch, ReplacingASubtreeGivesTheWholeWalk) {
  auto mol = Smiles("CCC(CC)C(CC(C)C)CCCC");
  KxLayout2DTables t = Slots(*mol);
  KxLayout2DWalk walk;
  KxLayout2DPlaceAll(*mol, t, 0, 1, 0, &walk);
  for (unsigned b = 0; b < t.bonds.size(); ++b) {
    if (!t.bonds[b].flippable) continue;
    t.bonds[b].flip ^= 1;
    const KxBondBase* bond = t.bondOf[b];
    const unsigned child = walk.parent[bond->GetEndIdx()] == bond->GetBgnIdx() ? bond->GetEndIdx() : bond->GetBgnIdx();
    KxLayout2DReplaceSubtree(t, walk, child);
    KxLayout2DTables whole = t;
    for (unsigned idx : whole.order) {
      whole.atoms[idx].angles = &whole.slots[t.atoms[idx].angles - t.slots.data()];
      whole.atoms[idx].links = &whole.links[t.atoms[idx].links - t.links.data()];
    }
    KxLayout2DPlaceAll(*mol, whole, 0, 1, 0);
    for (unsigned idx : t.order) {
      EXPECT_EQ(whole.atoms[idx].x, t.atoms[idx].x) << "bond " << b << " atom " << idx;
      EXPECT_EQ(whole.atoms[idx].y, t.atoms[idx].y) << "bond " << b << " atom " << idx;
    }
  }
}

TEST(OverlapSearch, CleanFirstLayoutEndsTheSearch) {
  auto mol = Smiles("CC(C)CCC(=O)O");
  KxLayout2DTables t = Slots(*mol);
  KxLayout2DSearchStats stats;
  EXPECT_TRUE(KxLayout2DReduceOverlaps(*mol, t, t.order.front(), 1, 0, &stats));
  EXPECT_EQ(stats.firstScore, 0u);
  EXPECT_EQ(stats.tries, 0u);
}

TEST(OverlapSearch, NothingToTryKeepsTheFirstLayout) {
  // Isobutane with two methyls forced into one slot: they clash, but no bond can flip and the
  // centre is no special atom, so the first placement stays and nothing else is tried.
  auto mol = Smiles("CC(C)C");
  KxLayout2DTables t = Slots(*mol);
  t.atoms[1].angles[1] = t.atoms[1].angles[0];
  KxLayout2DSearchStats stats;
  EXPECT_FALSE(KxLayout2DReduceOverlaps(*mol, t, 0, 1, 0, &stats));
  EXPECT_EQ(stats.firstScore, 1000u);
  EXPECT_EQ(stats.finalScore, 1000u);
  EXPECT_EQ(stats.tries, 0u);
  EXPECT_EQ(t.atoms[0].x, t.atoms[2].x);
  EXPECT_EQ(t.atoms[0].y, t.atoms[2].y);
}

}  // namespace
}  // namespace KxLayoutTest
