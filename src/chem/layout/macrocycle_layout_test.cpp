#include "chem/layout/macrocycle_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "chem/layout/layout2d_test_util.h"
#include "chem/layout/macrocycle_rings.h"
#include "chem/layout/macrocycle_score.h"
#include "chem/layout/polyhex_search.h"

namespace KxLayoutTest {
namespace {

std::string Chain(int n) { return std::string(static_cast<size_t>(n), 'C'); }

// The ring of n atoms from the layout's start atom, as the layout finds it.
std::vector<KxAtomBase*> RingOf(KxMolBase& mol, unsigned n, KxRingPathSearch& search) {
  KxPerceiveRings(mol);
  std::vector<KxAtomBase*> ring;
  for (KxAtomBase* a : Atoms(mol))
    if (KxCountBondsInRingSize(*a, n, search) == 2 && search.FindRingPath(a, n, ring)) break;
  return ring;
}

std::vector<KxPolyhex> FirstGeneration(int n) {
  std::vector<KxPolyhex> list(1);
  list[0].BuildCompact(n);
  for (KxPolyhex& s : KxPolyhexSeeds(n)) list.push_back(s);
  return KxPolyhexUnique(list);
}

// Bonded pairs whose length is off 1.0, and non-bonded pairs closer than `close`.
struct Geometry {
  int offBonds = 0;
  int closePairs = 0;
};

Geometry Check(const KxMolBase& mol, double close) {
  Geometry g;
  const std::vector<KxAtomBase*> atoms = Atoms(mol);
  for (size_t i = 0; i < atoms.size(); ++i)
    for (size_t j = i + 1; j < atoms.size(); ++j) {
      const double d = Distance(mol, static_cast<unsigned>(i), static_cast<unsigned>(j));
      if (atoms[i]->IsConnected(atoms[j])) {
        if (std::fabs(d - 1.0) > 1e-3) ++g.offBonds;
      } else if (d < close) {
        ++g.closePairs;
      }
    }
  return g;
}

TEST(MacrocycleLayout, CyclododecaneLiesExactlyOnTheTriangleOfThreeHexagons) {
  auto mol = Smiles("C1" + Chain(11) + "1");
  KxRingPathSearch search;
  const std::vector<KxAtomBase*> ring = RingOf(*mol, 12, search);
  ASSERT_EQ(ring.size(), 12u);
  const std::vector<KxPolyhex> generation = FirstGeneration(12);
  ASSERT_EQ(generation.size(), 1u);
  EXPECT_EQ(generation[0].Size(), 3u);
  const KxMacrocycleFeatures features = KxMacrocycleRingFeatures(ring);
  EXPECT_EQ(features.substituents.size(), 12u);
  int index = -1, score = 0, rotation = -1, evaluations = 0;
  EXPECT_TRUE(KxMacrocycleBestCandidate(generation, {}, features, index, score, rotation, evaluations));
  EXPECT_EQ(index, 0);
  EXPECT_EQ(score, -400);
  EXPECT_EQ(rotation, 0);
  EXPECT_TRUE(KxPolyhexNextGeneration(generation).empty());

  ASSERT_TRUE(KxLayoutMacrocycle(*mol));
  const std::vector<KxHexVertex> outline = generation[0].Perimeter();
  for (size_t p = 0; p < ring.size(); ++p) {
    float xyz[3];
    mol->GetAtomCoords(ring[p], xyz);
    EXPECT_FLOAT_EQ(xyz[0], outline[p].PlaneX()) << p;
    EXPECT_FLOAT_EQ(xyz[1], outline[p].PlaneY()) << p;
    EXPECT_EQ(xyz[2], 0.0f);
  }
}

TEST(MacrocycleLayout, CrownEtherPutsItsOxygensOnConcaveCorners) {
  auto mol = Smiles("C1COCCOCCOCCOCCOCCO1");
  KxRingPathSearch search;
  const std::vector<KxAtomBase*> ring = RingOf(*mol, 18, search);
  ASSERT_EQ(ring.size(), 18u);
  const std::vector<KxPolyhex> generation = FirstGeneration(18);
  const KxMacrocycleFeatures features = KxMacrocycleRingFeatures(ring);
  EXPECT_EQ(features.heteroPositions.size(), 6u);
  int index = -1, score = -1, rotation = -1, evaluations = 0;
  ASSERT_TRUE(KxMacrocycleBestCandidate(generation, {}, features, index, score, rotation, evaluations));
  EXPECT_EQ(index, 0);
  EXPECT_EQ(score, 0);
  EXPECT_LT(rotation, 3);
  const std::vector<KxHexVertex> outline = generation[0].Perimeter();
  const std::vector<int> codes = KxPolyhexVertexCodes(generation[0], outline);
  for (int p : features.heteroPositions) EXPECT_EQ(codes[(rotation + p) % 18], 2) << p;

  ASSERT_TRUE(KxLayoutMacrocycle(*mol));
  const Geometry g = Check(*mol, 1.0);
  EXPECT_EQ(g.offBonds, 0);
  EXPECT_EQ(g.closePairs, 0);
}

TEST(MacrocycleLayout, NineRingSkipsOneCornerOfTwoHexagons) {
  auto mol = Smiles("C1" + Chain(8) + "1");
  ASSERT_TRUE(KxLayoutMacrocycle(*mol));
  // Eight unit bonds and one across the dropped corner, which the relaxation leaves alone.
  int unit = 0, across = 0;
  for (KxBondBase* b : Bonds(*mol)) {
    const double d = Distance(*mol, b->GetBgn()->GetIdx(), b->GetEnd()->GetIdx());
    if (std::fabs(d - 1.0) < 1e-4) ++unit;
    if (std::fabs(d - std::sqrt(3.0)) < 1e-4) ++across;
  }
  EXPECT_EQ(unit, 8);
  EXPECT_EQ(across, 1);
}

TEST(MacrocycleLayout, FusedBenzeneSitsInAFreeHexagonOutsideTheRing) {
  auto mol = Smiles("c1ccc2c(c1)" + Chain(12) + "2");
  ASSERT_TRUE(KxLayoutMacrocycle(*mol));
  const Geometry g = Check(*mol, 0.99);
  EXPECT_EQ(g.offBonds, 0);
  EXPECT_EQ(g.closePairs, 0);
  // The benzene is a regular hexagon: every atom at distance 1 from its centre.
  double cx = 0, cy = 0;
  for (unsigned i = 0; i < 6; ++i) cx += At(*mol, i).x / 6, cy += At(*mol, i).y / 6;
  for (unsigned i = 0; i < 6; ++i) EXPECT_NEAR(std::hypot(At(*mol, i).x - cx, At(*mol, i).y - cy), 1.0, 1e-4);
}

TEST(MacrocycleLayout, RefusesWhatItCannotDraw) {
  const std::vector<std::string> cases = {
      "C1" + Chain(64) + "1",                                  // a 65-ring
      "C12" + Chain(10) + "C1" + Chain(9) + "C2",              // two 12-rings fused on a bond
      "C1CCCCCC2(CCCC2)CCCCC1",                                // a spiro-joined ring is not drawn
      "C1CCCCCC1",                                             // too small
      "C12CCCC1CCC2",                                          // 8 atoms
  };
  for (const std::string& smi : cases) {
    auto mol = Smiles(smi);
    EXPECT_FALSE(KxLayoutMacrocycle(*mol)) << smi;
  }
}

TEST(MacrocycleLayout, PlaceRingOnPolygonExtendsFromTwoPlacedAtoms) {
  auto mol = Smiles("C1CCCCC1");
  const std::vector<KxAtomBase*> ring = Atoms(*mol);
  KxMacrocycleCoords coords{{0, {0.0f, 0.0f}}, {1, {1.0f, 0.0f}}};
  // Mode 1 turns counter-clockwise: the hexagon lies above the first edge.
  KxMacrocycleCoords up = coords;
  ASSERT_TRUE(KxPlaceRingOnPolygon(ring, 0.5f, -5.0f, up, 1));
  ASSERT_EQ(up.size(), 6u);
  for (const auto& entry : up) EXPECT_GE(entry.second.second, -1e-5f);
  EXPECT_NEAR(up[3].first, 1.0f, 1e-5f);
  EXPECT_NEAR(up[3].second, std::sqrt(3.0f), 1e-5f);
  EXPECT_NEAR(up[5].first, -0.5f, 1e-5f);
  // Mode 0 with no contacts either way goes away from the centre.
  KxMacrocycleCoords away = coords;
  ASSERT_TRUE(KxPlaceRingOnPolygon(ring, 0.5f, 5.0f, away, 0));
  for (const auto& entry : away) EXPECT_LE(entry.second.second, 1e-5f);
  // A ring whose atoms are all placed is left as it is; one without two placed neighbours fails.
  KxMacrocycleCoords full = up;
  EXPECT_TRUE(KxPlaceRingOnPolygon(ring, 0, 0, full, 0));
  EXPECT_EQ(full, up);
  KxMacrocycleCoords lone{{0, {0.0f, 0.0f}}, {2, {1.0f, 0.0f}}};
  EXPECT_FALSE(KxPlaceRingOnPolygon(ring, 0, 0, lone, 0));
}

TEST(MacrocycleLayout, RingSearchGivesUpWithinItsBudget) {
  // A ladder of fused six-rings has exponentially many cycles; a tiny budget runs out.
  auto mol = std::make_unique<KxDefaultMol>();
  std::vector<KxAtomBase*> top, bottom;
  for (int i = 0; i <= 24; ++i) {
    top.push_back(mol->NewAtom(6));
    bottom.push_back(mol->NewAtom(6));
    if (i > 0) {
      mol->NewBond(top[i - 1], top[i], 1);
      mol->NewBond(bottom[i - 1], bottom[i], 1);
    }
    if (i % 2 == 0) mol->NewBond(top[i], bottom[i], 1);
  }
  KxPerceiveRings(*mol);
  KxRingPathSearch tiny(50);
  EXPECT_EQ(KxSmallestMacrocycleSize(*mol, tiny), 0u);
  EXPECT_TRUE(tiny.Exhausted());
  KxRingPathSearch ample;
  EXPECT_EQ(KxSmallestMacrocycleSize(*mol, ample), 10u);  // two fused six-rings form a 10-ring
  EXPECT_FALSE(ample.Exhausted());
}

TEST(MacrocycleLayout, HasMacrocycleWantsALargeRingOfItsOwn) {
  struct Case {
    std::string smiles;
    bool large;
  };
  const Case cases[] = {
      {"C1" + Chain(10) + "1", true},
      {"C1" + Chain(8) + "1", true},              // nine atoms, nine single bonds
      {"C1" + Chain(7) + "1", false},             // eight atoms
      {"c1ccc2ccccc2c1", false},                  // its 10-ring envelope has no bond of its own
      {"c1ccc2cc3ccccc3cc2c1", false},
      {"C1=CC=CC=CC=CC=CC=CC=CC=CC=C1", true},    // [18]annulene, aromatic under model 2
      {"C1=CC=CC=CC=C1", false},
      {"c1ccc2c(c1)" + Chain(12) + "2", true},
      {"CCCCCCCCCCCC", false},
  };
  for (const Case& c : cases) {
    auto mol = Smiles(c.smiles);
    KxPerceiveRings(*mol);
    EXPECT_EQ(KxHasMacrocycle(*mol, 9), c.large) << c.smiles;
  }
}

TEST(MacrocycleLayout, RingFeaturesCountTheBranchesACopyHasLost) {
  // Cyclododecane as a ring-system copy: its atoms keep their hydrogens but not the branches
  // cut off; beyond gives those back, and only they, by size.
  auto mol = Smiles("C1" + Chain(11) + "1");
  KxRingPathSearch search;
  const std::vector<KxAtomBase*> ring = RingOf(*mol, 12, search);
  ASSERT_EQ(ring.size(), 12u);
  std::vector<unsigned> beyond(mol->GetMaxAtomIdx(), 0);
  beyond[ring[3]->GetIdx()] = 7;
  const KxMacrocycleFeatures plain = KxMacrocycleRingFeatures(ring);
  const KxMacrocycleFeatures copy = KxMacrocycleRingFeatures(ring, &beyond);
  int before = 0, after = 0;
  for (const auto& [p, size] : plain.substituents) before += p == 3 ? size : 0;
  for (const auto& [p, size] : copy.substituents) after += p == 3 ? size : 0;
  EXPECT_EQ(after - before, 7);
  EXPECT_EQ(copy.substituents.size(), plain.substituents.size());
}

TEST(MacrocycleLayout, OutlineTurnsAsItsRingCisTransBondsSay) {
  // Each ring bond's value against the ring atoms before and after it, read from the SMILES.
  struct Case {
    const char* smiles;
    unsigned size;
    unsigned cis, trans;
  };
  const Case cases[] = {
      {"C1CCCCC/C=C/CCCC1", 12, 0, 1},
      {"C1CCCCC/C=C\\CCCC1", 12, 1, 0},
      {"C1CCCC/C=C\\CCCCCC/C=C/CCC1", 18, 1, 1},
      {"C1CCCCCCCCCCC1", 12, 0, 0},
  };
  for (const Case& c : cases) {
    auto mol = Smiles(c.smiles);
    KxRingPathSearch search;
    const std::vector<KxAtomBase*> ring = RingOf(*mol, c.size, search);
    ASSERT_EQ(ring.size(), c.size) << c.smiles;
    const KxMacrocycleFeatures f = KxMacrocycleRingFeatures(ring);
    unsigned cis = 0, trans = 0;
    for (const auto& [p, isCis] : f.cisTrans) (isCis ? cis : trans) += 1;
    EXPECT_EQ(cis, c.cis) << c.smiles;
    EXPECT_EQ(trans, c.trans) << c.smiles;

    // The outline picked shows every one: its corners at the bond turn alike for cis, apart for
    // trans, and the laid-out ring agrees.
    int index = -1, score = 0, rotation = 0, evaluations = 0, misses = -1;
    const std::vector<KxPolyhex> generation = FirstGeneration(static_cast<int>(c.size));
    ASSERT_TRUE(KxMacrocycleBestCandidate(generation, {}, f, index, score, rotation, evaluations, &misses));
    EXPECT_EQ(misses, 0) << c.smiles;
    const std::vector<KxHexVertex> outline = generation[static_cast<size_t>(index)].Perimeter();
    const std::vector<int> codes = KxPolyhexVertexCodes(generation[static_cast<size_t>(index)], outline);
    EXPECT_EQ(KxMacrocycleCisTransMisses(f, outline, codes, rotation), 0) << c.smiles;
    // Turned by one corner, a trans bond's corners turn alike and it is missed.
    if (c.trans == 1 && c.cis == 0) {
      EXPECT_GT(KxMacrocycleCisTransMisses(f, outline, codes, rotation + 1), 0);
    }
  }
}

}  // namespace
}  // namespace KxLayoutTest
