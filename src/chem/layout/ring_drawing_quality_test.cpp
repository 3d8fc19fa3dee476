#include "chem/layout/ring_drawing_quality.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "chem/layout/generate_2d_coordinates.h"
#include "chem/layout/layout2d_test_util.h"
#include "chem/layout/ring_cis_trans.h"
#include "chem/layout/ring_system_stress.h"

namespace KxLayoutTest {
namespace {

constexpr double kPi = 3.141592653589793;

// A regular polygon of unit sides, its atoms 0 .. k-1 in ring order.
std::vector<KxDrawingPoint> Polygon(unsigned k) {
  std::vector<KxDrawingPoint> points;
  const double radius = 0.5 / std::sin(kPi / k);
  for (unsigned i = 0; i < k; ++i)
    points.push_back({radius * std::cos(2 * kPi * i / k), radius * std::sin(2 * kPi * i / k)});
  return points;
}

KxDrawingBonds RingBonds(unsigned k) {
  KxDrawingBonds bonds;
  for (unsigned i = 0; i < k; ++i) bonds.emplace_back(i, (i + 1) % k);
  return bonds;
}

TEST(RingDrawingQuality, CountsWhatMakesADrawingHardToRead) {
  const KxDrawingRings hexagon{{0, 1, 2, 3, 4, 5}};
  // The regular hexagon is open.
  {
    const std::vector<KxDrawingPoint> p = Polygon(6);
    const KxDrawingQuality q = KxMeasureDrawing(p, RingBonds(6), &hexagon);
    EXPECT_EQ(q.clashes + q.stretched + q.crossings + q.squashed + q.close, 0u);
    EXPECT_NEAR(q.distortion, 0.0, 1e-12);
    EXPECT_TRUE(q.Open(RingBonds(6), p));
  }
  // Seen edge-on (y shrunk to a tenth), its area is far below the polygon's.
  {
    std::vector<KxDrawingPoint> p = Polygon(6);
    for (KxDrawingPoint& v : p) v.y /= 10;
    const KxDrawingQuality q = KxMeasureDrawing(p, RingBonds(6), &hexagon);
    EXPECT_EQ(q.squashed, 1u);
    EXPECT_GT(q.close, 0u);
    EXPECT_FALSE(q.Open(RingBonds(6), p));
  }
  // Two atoms swapped: the ring crosses itself.
  {
    std::vector<KxDrawingPoint> p = Polygon(6);
    std::swap(p[1], p[2]);
    EXPECT_GT(KxMeasureDrawing(p, RingBonds(6)).crossings, 0u);
  }
  // An atom on another, and a ring closed by a bond three long.
  {
    const std::vector<KxDrawingPoint> p{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0.1, 0.1}, {0.1, 1.1}};
    const KxDrawingBonds bonds{{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}};
    const KxDrawingQuality q = KxMeasureDrawing(p, bonds);
    EXPECT_EQ(q.clashes, 1u);
    EXPECT_EQ(q.stretched, 1u);
  }
}

TEST(RingDrawingQuality, BridgedRingsAreNotCalledSquashed) {
  // Norbornane as drawn: a hexagon with the one-atom bridge inside. Its two five-rings share
  // three atoms; no flat drawing gives them a pentagon's area.
  std::vector<KxDrawingPoint> p = Polygon(6);
  p.push_back({0.3, 0});
  const KxDrawingBonds bonds{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}, {1, 6}, {6, 4}};
  const KxDrawingRings rings{{1, 2, 3, 4, 6}, {4, 5, 0, 1, 6}};
  EXPECT_EQ(KxMeasureDrawing(p, bonds, &rings).squashed, 0u);
}

TEST(RingDrawingQuality, StretchedBondsOutrankAtomsOnAtoms) {
  KxDrawingQuality stretched, clash, crossing;
  stretched.stretched = 1;
  clash.clashes = 3;
  crossing.crossings = 5;
  EXPECT_TRUE(clash.BetterThan(stretched));
  EXPECT_TRUE(crossing.BetterThan(clash));
  EXPECT_FALSE(stretched.BetterThan(clash));
}

TEST(RingSystemStress, DrawsARingRoundAndMirrorsWhatTwoAtomsCutOff) {
  // A cyclohexane from its graph alone comes out a regular hexagon.
  const KxRingStress hexagon(6, RingBonds(6));
  std::vector<KxDrawingPoint> p = hexagon.ClassicalStart();
  hexagon.Refine(p, 400);
  for (unsigned i = 0; i < 6; ++i)
    EXPECT_NEAR(std::hypot(p[i].x - p[(i + 1) % 6].x, p[i].y - p[(i + 1) % 6].y), 1.0, 1e-3) << i;
  EXPECT_TRUE(hexagon.Measure(p).Open(RingBonds(6), p));

  // A 24-ring pulled towards its polygon comes out round: every atom as far from the middle.
  const KxRingStress round(24, RingBonds(24), 24);
  std::vector<KxDrawingPoint> q = round.ClassicalStart();
  round.Refine(q, 400);
  double cx = 0, cy = 0, mean = 0;
  for (const KxDrawingPoint& v : q) cx += v.x / 24, cy += v.y / 24;
  for (const KxDrawingPoint& v : q) mean += std::hypot(v.x - cx, v.y - cy) / 24;
  EXPECT_NEAR(mean, 0.5 / std::sin(kPi / 24), 0.2);
  for (const KxDrawingPoint& v : q) EXPECT_NEAR(std::hypot(v.x - cx, v.y - cy), mean, 0.01 * mean);

  // In the hexagon, atoms 0 and 3 cut off 1 and 2; mirrored across the line 0-3 they keep their
  // bond lengths.
  const std::vector<unsigned> part = hexagon.Part(1, 0, 3);
  EXPECT_EQ(part, (std::vector<unsigned>{1, 2}));
  std::vector<KxDrawingPoint> m = Polygon(6);
  KxRingStress::Mirror(m, 0, 3, part);
  EXPECT_NEAR(m[1].x, Polygon(6)[5].x, 1e-12);
  EXPECT_NEAR(m[1].y, Polygon(6)[5].y, 1e-12);
  EXPECT_NEAR(std::hypot(m[0].x - m[1].x, m[0].y - m[1].y), 1.0, 1e-12);
}

TEST(RingCisTrans, SaysHowADrawingShowsALargeRingBond) {
  // Trans-cyclododecene laid out, then a neighbour moved: to the other side, then back and opened.
  auto mol = Smiles("C1CCCCC/C=C/CCCC1");
  ASSERT_TRUE(KxGenerate2DCoordinates(*mol, false));
  KxPerceiveRings(*mol);
  KxBondBase* bond = nullptr;
  for (KxBondBase* b : Bonds(*mol))
    if (KxIsLargeRingCisTrans(*b)) bond = b;
  ASSERT_NE(bond, nullptr);
  EXPECT_TRUE(KxHasLargeRingCisTrans(*mol));
  EXPECT_EQ(KxCisTransDrawing(*mol, *bond), KxCisTransShown::Yes);
  EXPECT_TRUE(KxLargeRingCisTransDrawn(*mol));

  KxAtomBase *s = bond->GetBgn(), *e = bond->GetEnd(), *n = nullptr;
  for (KxAtomBase* a : NbrsOf(*s))
    if (a != e) n = a;
  const Xy ps = At(*mol, s->GetIdx()), pe = At(*mol, e->GetIdx()), pn = At(*mol, n->GetIdx());
  const double first = AngleAt(*mol, e->GetIdx(), s->GetIdx(), n->GetIdx());
  // n mirrored across the bond's line: at the same angle, but on the cis side.
  const double dx = pe.x - ps.x, dy = pe.y - ps.y;
  const double along = ((pn.x - ps.x) * dx + (pn.y - ps.y) * dy) / (dx * dx + dy * dy);
  const float mirrored[3] = {static_cast<float>(2 * (ps.x + along * dx) - pn.x),
                             static_cast<float>(2 * (ps.y + along * dy) - pn.y), 0};
  mol->SetAtomCoords(n, mirrored);
  EXPECT_EQ(KxCisTransDrawing(*mol, *bond), KxCisTransShown::Side);
  EXPECT_FALSE(KxLargeRingCisTransDrawn(*mol));
  // Back on its side, but opened to 165 degrees.
  const double turn = (165 - first) * kPi / 180;
  const double rx = pn.x - ps.x, ry = pn.y - ps.y;
  const double sign = ((pe.x - ps.x) * ry - (pe.y - ps.y) * rx) > 0 ? 1 : -1;
  const float opened[3] = {static_cast<float>(ps.x + rx * std::cos(sign * turn) - ry * std::sin(sign * turn)),
                           static_cast<float>(ps.y + rx * std::sin(sign * turn) + ry * std::cos(sign * turn)), 0};
  mol->SetAtomCoords(n, opened);
  EXPECT_EQ(KxCisTransDrawing(*mol, *bond), KxCisTransShown::Angles);

  // Below twelve atoms the ring's bond is left to the polygon.
  auto small = Smiles("C1CCCC/C=C/CCC1");
  KxPerceiveRings(*small);
  EXPECT_FALSE(KxHasLargeRingCisTrans(*small));
}

}  // namespace
}  // namespace KxLayoutTest
