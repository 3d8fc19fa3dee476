/*
 * Checks the geometry functions on raw points, on the atoms of a molecule and on bare coordinate
 * arrays. The point tests use angles worked out by hand and pin what degenerate input returns. The
 * molecule tests build a small butane and compare its measures with the point functions applied to
 * the same coordinates. The torsion-setting tests run in float, double and half precision,
 * checking that a turn moves the far side of the bond and that a refused turn leaves the array as
 * it was. Angles are in radians.
 */
#include "chem/model/conf_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "chem/model/default_mol.h"

using namespace KxChem;

namespace conf_geometry_test {

constexpr double kPi = 3.141592653589793;

TEST(PointTorsion, SignConventionAndSpecialCases) {
  struct Case {
    float a[3], b[3], c[3], d[3];
    // Rows whose points leave a torsion plane undefined expect 0, not NaN.
    double expected;
  } cases[] = {
      {{1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}, 1.5707963267948966},
      {{1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, -1, 1}, -1.5707963267948966},
      {{0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {1, -1, 0}, kPi},  // trans is +pi, never -pi
      {{0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, 0},     // cis
      {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 1, 0}, 0},     // collinear start
      {{1, 1, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, 0},     // coincident middle atoms
  };
  // The coordinates are small integers, which float, double and half all hold exactly, so the
  // three precisions must agree on one expected value.
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(KxGetPointTorsion(c.a, c.b, c.c, c.d), c.expected);
    double da[3], db[3], dc[3], dd[3];
    KxPlatform::KxHalfFloat ha[3], hb[3], hc[3], hd[3];
    for (int k = 0; k < 3; ++k) {
      da[k] = c.a[k], db[k] = c.b[k], dc[k] = c.c[k], dd[k] = c.d[k];
      ha[k] = c.a[k], hb[k] = c.b[k], hc[k] = c.c[k], hd[k] = c.d[k];
    }
    EXPECT_DOUBLE_EQ(KxGetPointTorsion(da, db, dc, dd), c.expected);
    EXPECT_DOUBLE_EQ(KxGetPointTorsion(ha, hb, hc, hd), c.expected);
    EXPECT_DOUBLE_EQ(KxGetAbsPointTorsion(c.a, c.b, c.c, c.d), std::fabs(c.expected));
  }
  EXPECT_EQ(KxGetPointTorsion(cases[0].a, cases[0].b, cases[0].c, cases[0].d), 1.5707963267948966);
}

TEST(PointTorsion, ReversedIsEqualMirroredIsNegated) {
  float a[3] = {0.3f, 1.2f, -0.4f}, b[3] = {0, 0, 0}, c[3] = {1.4f, 0.1f, 0.2f}, d[3] = {2.1f, -0.7f, 1.1f};
  const double t = KxGetPointTorsion(a, b, c, d);
  EXPECT_NEAR(KxGetPointTorsion(d, c, b, a), t, 1e-12);
  // Negating x reflects the points, which reverses handedness: the size of the torsion stays and
  // its sign flips.
  float ma[3] = {-a[0], a[1], a[2]}, mb[3] = {-b[0], b[1], b[2]}, mc[3] = {-c[0], c[1], c[2]},
        md[3] = {-d[0], d[1], d[2]};
  EXPECT_NEAR(KxGetPointTorsion(ma, mb, mc, md), -t, 1e-12);
}

TEST(PointAngle, RightStraightAndDegenerate) {
  // The arms have lengths 2, 3 and 1, so the expected angles also show that arm length does not
  // matter.
  float o[3] = {0, 0, 0}, x[3] = {2, 0, 0}, y[3] = {0, 3, 0}, mx[3] = {-1, 0, 0};
  EXPECT_DOUBLE_EQ(KxGetPointAngle(x, o, y), kPi / 2);
  EXPECT_DOUBLE_EQ(KxGetPointAngle(x, o, mx), kPi);
  EXPECT_DOUBLE_EQ(KxGetPointAngle(x, o, x), 0);
  EXPECT_DOUBLE_EQ(KxGetPointAngle(o, o, y), 0);  // coincident points
}

TEST(AxisRotation, RotatesRightHandedAboutP1ToP0AndFixesTheAxis) {
  double r[9], t[3];
  float p0[3] = {1, 1, 5}, p1[3] = {1, 1, 0};  // the axis points along +z from p1 to p0
  ASSERT_TRUE(KxAxisRotationMatrix(r, t, p0, p1, kPi / 2));
  // The axis passes through (1, 1), not the origin, so r alone would move it and t puts it back.
  // The quarter turn takes (2, 1, 3) to (-1, 2, 3), and t = (2, 0, 0) brings that to (1, 2, 3).
  // Rotation therefore has to come before translation.
  double pts[6] = {2, 1, 3, 1, 1, 2};  // one point off the axis, one on it
  KxRotateCoords(pts, r, 2);
  KxTranslateCoords(pts, t, 2);
  EXPECT_NEAR(pts[0], 1, 1e-12);
  EXPECT_NEAR(pts[1], 2, 1e-12);
  EXPECT_NEAR(pts[2], 3, 1e-12);
  EXPECT_NEAR(pts[3], 1, 1e-12);
  EXPECT_NEAR(pts[4], 1, 1e-12);
  EXPECT_NEAR(pts[5], 2, 1e-12);

  float same[3] = {1, 2, 3};
  // Dirty values show that the failing call writes identity and zero itself instead of leaving its
  // outputs alone.
  r[0] = 5;
  t[1] = 7;
  EXPECT_FALSE(KxAxisRotationMatrix(r, t, same, same, 1.0));
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(r[k], identity[k]);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(t[k], 0);
}

// Butane with a hydrogen on each end carbon; the torsion C1-C2-C3-C4 is neither 0 nor pi.
struct Butane {
  KxDefaultMol mol;
  // c runs along the chain; h[0] sits on c[0] and h[1] on c[3]. The pointers refer to atoms of
  // mol.
  std::vector<KxAtomBase*> c, h;
  Butane() {
    const float xyz[6][3] = {{-1, 1.2f, 0.3f}, {0, 0, 0}, {1.5f, 0, 0}, {2.4f, 1.1f, 0.6f}, {-1.8f, 1.0f, -0.5f},
                             {3.2f, 1.0f, 1.4f}};
    for (int i = 0; i < 4; ++i) c.push_back(mol.NewAtom(6));
    for (int i = 0; i < 2; ++i) h.push_back(mol.NewAtom(1));
    for (int i = 0; i < 3; ++i) mol.NewBond(c[i], c[i + 1], 1);
    mol.NewBond(c[0], h[0], 1);
    mol.NewBond(c[3], h[1], 1);
    for (int i = 0; i < 4; ++i) mol.SetAtomCoords(c[i], xyz[i]);
    for (int i = 0; i < 2; ++i) mol.SetAtomCoords(h[i], xyz[4 + i]);
  }
  template <class T>
  std::vector<T> Array() const {
    std::vector<float> f(3 * mol.GetMaxAtomIdx());
    mol.GetCoords(f.data());
    return std::vector<T>(f.begin(), f.end());
  }
};

TEST(MoleculeMeasures, DistanceAngleTorsionAndNullAtoms) {
  Butane b;
  EXPECT_DOUBLE_EQ(KxGetDistance2(b.mol, b.c[1], b.c[2]), 2.25);
  EXPECT_DOUBLE_EQ(KxGetDistance(b.mol, b.c[1], b.c[2]), 1.5);
  float p[4][3];
  for (int i = 0; i < 4; ++i) b.mol.GetAtomCoords(b.c[i], p[i]);
  EXPECT_DOUBLE_EQ(KxGetAngle(b.mol, b.c[0], b.c[1], b.c[2]), KxGetPointAngle(p[0], p[1], p[2]));
  const double t = KxGetTorsion(b.mol, b.c[0], b.c[1], b.c[2], b.c[3]);
  EXPECT_DOUBLE_EQ(t, KxGetPointTorsion(p[0], p[1], p[2], p[3]));
  EXPECT_DOUBLE_EQ(KxGetAbsTorsion(b.mol, b.c[0], b.c[1], b.c[2], b.c[3]), std::fabs(t));
  // A null atom gives this marker value instead of an angle, and the absolute variant returns the
  // same one.
  EXPECT_EQ(KxGetTorsion(b.mol, nullptr, b.c[1], b.c[2], b.c[3]), 3.4028234663852886e38);
  EXPECT_EQ(KxGetAbsTorsion(b.mol, b.c[0], b.c[1], b.c[2], nullptr), 3.4028234663852886e38);
}

template <class T>
class SetConfTorsionTest : public testing::Test {};
using Precisions = testing::Types<float, double, KxPlatform::KxHalfFloat>;
TYPED_TEST_SUITE(SetConfTorsionTest, Precisions);

TYPED_TEST(SetConfTorsionTest, OpenChainReachesTheAngleAndKeepsTheFixedSide) {
  using T = TypeParam;
  // Half precision has 11 significant bits, so coordinates between 2 and 4 lie 2^-9, about 0.002,
  // apart, which limits how closely the angle can be met.
  const double tolerance = std::is_same_v<T, float> ? 1e-5 : std::is_same_v<T, double> ? 1e-6 : 2e-2;
  Butane b;
  for (double target : {1.0, -2.5, 3.0}) {
    // Each target starts from fresh coordinates, so rounding from one turn does not carry into the
    // next.
    std::vector<T> xyz = b.template Array<T>();
    const std::vector<T> before = xyz;
    ASSERT_TRUE(KxSetConfTorsion(xyz.data(), b.mol.GetMaxAtomIdx(), b.c[0], b.c[1], b.c[2], b.c[3], target));
    auto at = [&](const KxAtomBase* a) { return xyz.data() + 3 * a->GetIdx(); };
    EXPECT_NEAR(KxGetPointTorsion(at(b.c[0]), at(b.c[1]), at(b.c[2]), at(b.c[3])), target, tolerance);
    // C1, C2 and the first hydrogen lie on the b side of the turned bond and must keep their
    // values, compared as float without a tolerance.
    for (const KxAtomBase* fixed : {b.c[0], b.c[1], b.h[0]})
      for (int k = 0; k < 3; ++k) EXPECT_EQ(float(at(fixed)[k]), float(before[3 * fixed->GetIdx() + k]));
    // The far hydrogen moved with C4: its distance to C3 is kept.
    auto dist = [](const T* p, const T* q) {
      double s = 0;
      for (int k = 0; k < 3; ++k) s += (double(p[k]) - double(q[k])) * (double(p[k]) - double(q[k]));
      return std::sqrt(s);
    };
    const T* b3 = before.data() + 3 * b.c[2]->GetIdx();
    const T* bh = before.data() + 3 * b.h[1]->GetIdx();
    EXPECT_NEAR(dist(at(b.c[2]), at(b.h[1])), dist(b3, bh), 10 * tolerance);
  }
}

TYPED_TEST(SetConfTorsionTest, RingBondAndCoincidentAxisAreRefusedUnchanged) {
  using T = TypeParam;
  Butane b;
  b.mol.NewBond(b.h[0], b.h[1], 1);  // closes a ring through both hydrogens; no ring flag is set
  std::vector<T> xyz = b.template Array<T>();
  const std::vector<T> before = xyz;
  // The added bond makes the cycle H-C1-C2-C3-C4-H, so neither side of C2-C3 can turn without
  // distorting the ring.
  EXPECT_FALSE(KxSetConfTorsion(xyz.data(), b.mol.GetMaxAtomIdx(), b.c[0], b.c[1], b.c[2], b.c[3], 1.0));
  for (size_t i = 0; i < xyz.size(); ++i) EXPECT_EQ(float(xyz[i]), float(before[i]));

  Butane open;
  std::vector<T> flat = open.template Array<T>();
  // C3 is laid on C2, which leaves the rotation axis without a direction.
  for (int k = 0; k < 3; ++k) flat[3 * open.c[2]->GetIdx() + k] = flat[3 * open.c[1]->GetIdx() + k];
  const std::vector<T> kept = flat;
  EXPECT_FALSE(KxSetConfTorsion(flat.data(), open.mol.GetMaxAtomIdx(), open.c[0], open.c[1], open.c[2], open.c[3], 1));
  for (size_t i = 0; i < flat.size(); ++i) EXPECT_EQ(float(flat[i]), float(kept[i]));
  // d must lie beyond c: naming an atom of the fixed side as d is refused.
  EXPECT_FALSE(KxSetConfTorsion(flat.data(), open.mol.GetMaxAtomIdx(), open.c[3], open.c[2], open.c[1], open.h[1], 1));
}

}  // namespace conf_geometry_test
