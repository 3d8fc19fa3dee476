// Layouts whose work once grew far faster than the molecule, held to counts of the work done
// rather than to times.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "chem/layout/generate_2d_coordinates.h"
#include "chem/layout/layout2d_bonds.h"
#include "chem/layout/layout2d_tables.h"
#include "chem/layout/layout2d_test_util.h"
#include "chem/layout/overlap_score.h"
#include "chem/layout/overlap_search.h"

namespace KxLayoutTest {
namespace {

std::string PhenylMethyleneChain(unsigned rings) {
  std::string smiles;
  for (unsigned i = 1; i < rings; ++i) smiles += "c1ccc(cc1)C";
  return smiles + "c1ccccc1";
}

// A chain of para-phenylene units joined by CH2 turns the same way at every CH2: drawn as the
// slots fall, six units close a loop and every sixth ring lands on the first, so the search
// had work that grew with the chain (tries and pairs by the hundred per ring). It runs on
// instead, and the search finds the same small matter to settle at any length.
TEST(Layout2DScale, PhenylMethyleneChainRunsOnWithoutALoop) {
  KxLayout2DSearchStats shortest;
  for (unsigned rings : {12u, 24u, 48u}) {
    SCOPED_TRACE(rings);
    auto mol = Smiles(PhenylMethyleneChain(rings));
    KxLayout2DSearchStats stats;
    ASSERT_TRUE(KxLayout2DMolecule(*mol, false, &stats));
    if (rings == 12) shortest = stats;
    EXPECT_EQ(stats.firstScore, shortest.firstScore);
    EXPECT_EQ(stats.tries, shortest.tries);
    EXPECT_EQ(stats.pairScores, shortest.pairScores);
    EXPECT_EQ(stats.finalScore, 0u);
    // No ring comes back near another: the ends lie about the chain's length apart, and atoms
    // seven or more apart in the chain's order (a unit is seven atoms) are a bond apart or more.
    std::vector<Xy> at;
    for (unsigned i = 0; i < mol->NumAtoms(); ++i) at.push_back(At(*mol, i));
    const unsigned last = mol->NumAtoms() - 1;
    // (The first few units still curve before the turns alternate.)
    EXPECT_GT(std::hypot(at[0].x - at[last].x, at[0].y - at[last].y), 3.0 * (rings - 8));
    double closest = 1e9;
    for (unsigned i = 0; i < at.size(); ++i)
      for (unsigned j = i + 7; j < at.size(); ++j)
        closest = std::min(closest, std::hypot(at[i].x - at[j].x, at[i].y - at[j].y));
    EXPECT_GT(closest, 0.99);
  }
}

// Telling whether the ends of each bond are crowded walked both ends' neighbours once per
// bond: at one atom with k neighbours, k walks of k. Each atom is now looked at once.
TEST(Layout2DScale, CrowdedAtomsAreFoundInOneLookAtEachAtom) {
  struct Case {
    std::string smiles;
  };
  std::vector<Case> cases;
  for (unsigned leaves : {8u, 64u, 512u}) {
    std::string star = "C";
    for (unsigned i = 1; i < leaves; ++i) star += "(C)";
    cases.push_back({star + "C"});
    // Every neighbour of degree 4: the centre is crowded, and its neighbours are asked too.
    std::string crowded = "C";
    for (unsigned i = 1; i < leaves; ++i) crowded += "(C(C)(C)C)";
    cases.push_back({crowded + "C(C)(C)C"});
  }
  for (const Case& c : cases) {
    auto mol = Smiles(c.smiles);
    KxPerceiveRings(*mol);
    KxLayout2DTables t;
    KxLayout2DBuildTables(*mol, t);
    const unsigned visits = KxLayout2DInitBonds(*mol, t);
    // Each atom's neighbours at most twice (once to count the crowded ones, once to look for
    // a small one): four visits per bond.
    EXPECT_LE(visits, 4 * mol->NumBonds()) << c.smiles.size();
  }
}

// A star is a pile no search can change: whether it is clean is known from its first clash,
// where adding up every pair of the pile is quadratic.
TEST(Layout2DScale, AScoreWithALimitStopsOnceItIsReached) {
  for (unsigned atoms : {40u, 200u}) {  // below and above the count paired without cells
    std::string pile;
    for (unsigned i = 0; i < atoms; ++i) pile += i ? ".C" : "C";
    auto mol = Smiles(pile);
    KxLayout2DTables t = Slots(*mol);
    for (unsigned idx : t.order) t.atoms[idx].unit = idx + 1, t.atoms[idx].x = t.atoms[idx].y = 0;
    const std::uint64_t pairs = std::uint64_t{atoms} * (atoms - 1) / 2;
    EXPECT_EQ(KxLayout2DOverlapScore(*mol, t), 1000 * pairs);
    const std::uint64_t stopped = KxLayout2DOverlapScore(*mol, t, 1);
    EXPECT_GE(stopped, 1u);
    EXPECT_LE(stopped, 1000u * atoms);  // the first atom's pairs at most
  }
}

// The overlap search scores a try by the pairs in reach of what moved, not by every atom; a
// ternary tree is a dense pile whose pairs in reach grow with it, but stay far below all.
TEST(Layout2DScale, TriesScoreThePairsInReachOfWhatMoved) {
  std::string tree = "C";
  for (unsigned depth = 0; depth < 5; ++depth) tree = "C(" + tree + ")(" + tree + ")" + tree;
  auto mol = Smiles(tree);
  KxLayout2DSearchStats stats;
  ASSERT_TRUE(KxLayout2DMolecule(*mol, false, &stats));
  ASSERT_GT(stats.tries, 0u);
  EXPECT_LT(stats.pairScores, stats.moved * mol->NumAtoms() / 8);
}

}  // namespace
}  // namespace KxLayoutTest
