#include "chem/layout/ring_angles.h"

#include <gtest/gtest.h>

#include "chem/layout/generate_2d_coordinates.h"
#include "chem/layout/layout2d_constants.h"
#include "chem/layout/layout2d_test_util.h"

namespace KxLayoutTest {
namespace {

// Every bond of the listed ring atoms one unit long and every ring angle that of the polygon.
// Templates store their positions to four places, hence the default tolerances.
void ExpectPolygon(const KxMolBase& mol, const std::vector<unsigned>& ring, double lengthTol = 2e-4,
                   double angleTol = 0.02) {
  const size_t n = ring.size();
  const double interior = 180.0 - 360.0 / n;
  for (size_t i = 0; i < n; ++i) {
    const unsigned a = ring[(i + n - 1) % n], b = ring[i], c = ring[(i + 1) % n];
    EXPECT_NEAR(Distance(mol, a, b), 1, lengthTol) << a << "-" << b;
    EXPECT_NEAR(AngleAt(mol, a, b, c), interior, angleTol) << "at " << b;
  }
}

TEST(RingAngles, BenzeneIsARegularHexagon) {
  auto mol = Smiles("c1ccccc1");
  KxLayout2DTables t = Slots(*mol);
  for (unsigned i = 0; i < 6; ++i) {
    const unsigned prev = (i + 5) % 6, next = (i + 1) % 6;
    EXPECT_EQ(t.atoms[i].angles[KxLayout2DNeighbourSlot(t, i, prev)], 0) << i;
    EXPECT_EQ(t.atoms[i].angles[KxLayout2DNeighbourSlot(t, i, next)], KxLayout2DTwoThirdsPi) << i;
  }
  // The whole layout draws benzene from the cyclohexane template, whose bonds are 1.000 to 1.005
  // long and whose angles are within 0.7 degrees of 120.
  ASSERT_TRUE(KxGenerate2DCoordinates(*mol, false));
  ExpectPolygon(*mol, {0, 1, 2, 3, 4, 5}, 0.006, 0.7);
}

TEST(RingAngles, NaphthaleneSecondRingOnTheFarSide) {
  auto mol = Smiles("c1ccc2ccccc2c1");
  KxLayout2DTables t = Slots(*mol);
  EXPECT_EQ(t.atoms[3].substituentAngle, -1);  // fusion atoms of degree 3
  EXPECT_EQ(t.atoms[8].substituentAngle, -1);
  ASSERT_TRUE(KxGenerate2DCoordinates(*mol, false));
  ExpectPolygon(*mol, {0, 1, 2, 3, 8, 9});
  ExpectPolygon(*mol, {3, 4, 5, 6, 7, 8});
  // The atoms of the second ring opposite the shared bond from the first.
  EXPECT_NE(Side(*mol, 3, 8, 0), Side(*mol, 3, 8, 5));
  auto centre = [&](std::vector<unsigned> ring) {
    Xy c{0, 0};
    for (unsigned i : ring) c.x += At(*mol, i).x / 6, c.y += At(*mol, i).y / 6;
    return c;
  };
  const Xy a = centre({0, 1, 2, 3, 8, 9}), b = centre({3, 4, 5, 6, 7, 8});
  EXPECT_NEAR(std::hypot(a.x - b.x, a.y - b.y), std::sqrt(3.0), 2e-4);
  EXPECT_TRUE(KxLayout2DIsFusionBond(*mol, *t.bondOf[KxLayout2DNeighbourSlot(t, 3, 8) >= 0
                                                        ? t.atoms[3].links[KxLayout2DNeighbourSlot(t, 3, 8)].bond
                                                        : 0]));
  EXPECT_FALSE(KxLayout2DIsFusionBond(*mol, *t.bondOf[0]));
}

TEST(RingAngles, SubstitutedFusionAtomTurnsItsSubstituentAway) {
  // 4a-methyldecalin: the fusion atom 1 has degree 4.
  auto mol = Smiles("CC12CCCCC1CCCC2");
  KxLayout2DTables t = Slots(*mol);
  EXPECT_EQ(t.atoms[1].kind, KxLayout2DFusionKind);
  const int toPartner = KxLayout2DNeighbourSlot(t, 1, 6);
  ASSERT_GE(toPartner, 0);
  EXPECT_FLOAT_EQ(t.atoms[1].substituentAngle, KxLayout2DWrap(double(t.atoms[1].angles[toPartner]) + KxLayout2DPi));
  ASSERT_TRUE(KxGenerate2DCoordinates(*mol, false));
  ExpectPolygon(*mol, {1, 2, 3, 4, 5, 6});
  ExpectPolygon(*mol, {1, 6, 7, 8, 9, 10});
  // The methyl points straight away from the fusion bond.
  EXPECT_NEAR(AngleAt(*mol, 0, 1, 6), 180, 1e-3);
}

TEST(RingAngles, SpiroRingOpensIntoTheWidestGap) {
  // Spiro[4.5]decane: cyclopentane first, then the cyclohexane through the spiro atom 3.
  auto mol = Smiles("C1CCC2(C1)CCCCC2");
  ASSERT_TRUE(KxGenerate2DCoordinates(*mol, false));
  ExpectPolygon(*mol, {0, 1, 2, 3, 4});
  ExpectPolygon(*mol, {3, 5, 6, 7, 8, 9});
  // The six-ring bonds lie symmetric about the bisector of the five-ring bonds' outer side.
  EXPECT_NEAR(AngleAt(*mol, 2, 3, 5), AngleAt(*mol, 4, 3, 9), 1e-3);
  EXPECT_NEAR(AngleAt(*mol, 2, 3, 9), AngleAt(*mol, 4, 3, 5), 1e-3);
  EXPECT_GT(AngleAt(*mol, 2, 3, 5) + AngleAt(*mol, 2, 3, 9), 180);
}

TEST(RingAngles, OneAtomBridgeIsNotAFusion) {
  // Norbornane: the two five-rings share two bonds, but no bond joins two atoms of three ring
  // bonds; the later ring is left to the chain step, which still fills every slot.
  auto mol = Smiles("C1CC2CCC1C2");
  KxLayout2DTables t = Slots(*mol);
  for (unsigned idx : t.order)
    for (unsigned i = 0; i < t.atoms[idx].degree; ++i) EXPECT_GE(t.atoms[idx].angles[i], 0) << idx;
  for (KxBondBase* b : Bonds(*mol)) EXPECT_FALSE(KxLayout2DIsFusionBond(*mol, *b));
  ASSERT_TRUE(KxGenerate2DCoordinates(*mol, false));
  for (unsigned i = 0; i < mol->NumAtoms(); ++i) EXPECT_TRUE(std::isfinite(At(*mol, i).x));
}

TEST(RingAngles, RingsFoundOncePerSystem) {
  struct Case {
    const char* smiles;
    std::vector<int> sizes;
  };
  const Case cases[] = {
      {"c1ccccc1", {6}},
      {"c1ccc2ccccc2c1", {6, 6}},
      {"C1CC2CCC1C2", {5, 5}},
      {"C1CCC2(C1)CCCCC2", {5, 6}},
      {"C1CC1C1CC1", {3}},  // a walk covers one ring system
  };
  for (const Case& c : cases) {
    auto mol = Smiles(c.smiles);
    KxPerceiveRings(*mol);
    KxLayout2DTables t;
    KxLayout2DBuildTables(*mol, t);
    KxLayout2DRingList rings;
    KxLayout2DRingScratch scratch(mol->GetMaxAtomIdx());
    t.atoms[0].placed = 1;
    KxLayout2DCollectRings(*mol, t, 0, rings, scratch);
    std::vector<int> sizes;
    for (const auto& r : rings) sizes.push_back(r->size);
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, c.sizes) << c.smiles;
    // Each ring starts at its lowest atom index and runs towards the lower neighbour.
    for (const auto& r : rings) {
      for (const KxAtomBase* a : r->atoms) EXPECT_GE(a->GetIdx(), r->atoms[0]->GetIdx());
      EXPECT_LT(r->atoms[1]->GetIdx(), r->atoms.back()->GetIdx()) << c.smiles;
    }
  }
}

TEST(RingAngles, NoRingFoundEndsTheStep) {
  // A ring flag on an atom without ring bonds: the walk finds nothing, warns, and stops; the
  // ring system after it keeps its slots open for the chain step.
  auto mol = Smiles("CC.C1CC1");
  KxPerceiveRings(*mol);
  Atoms(*mol)[0]->SetInRing(true);
  KxLayout2DTables t;
  KxLayout2DBuildTables(*mol, t);
  testing::internal::CaptureStderr();
  KxLayout2DRingAngles(*mol, t);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Problem initializing ring information"), std::string::npos) << err;
  for (unsigned idx = 2; idx < 5; ++idx)
    for (unsigned i = 0; i < t.atoms[idx].degree; ++i) EXPECT_EQ(t.atoms[idx].angles[i], KxLayout2DUnassigned);
}

}  // namespace
}  // namespace KxLayoutTest
