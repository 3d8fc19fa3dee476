/*
 * Checks KxSkewGrid together with the KxVellGrid behind it, and KxTransformPoints. Cell matrices
 * are compared with known entries and, for a triclinic cell, tested by rebuilding the edges from
 * the matrix. The other grid tests follow storage and state: set counts, conversion from a scalar
 * grid, and what assignment, copying and clearing keep or replace. Several tests hold a reference
 * to the implementation while changing the grid through the handle, so they rely on the
 * implementation staying in place.
 */
#include "grid/skew_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include "grid/grid_test_util.h"
#include "grid/scalar_grid.h"
#include "grid/transform_points.h"

using namespace KxSystem;
using KxGridTest::Stderr;

namespace {

// The entries start at -9, so one that GetCellMatrix left unwritten would stand out.
std::vector<float> CellMatrix(const KxVellGrid& g) {
  std::vector<float> m(9, -9.0f);
  EXPECT_TRUE(g.GetCellMatrix(m.data()));
  return m;
}

// A 3 x 4 x 5 grid in which the value at an index is the index itself, 0 to 59, so a misplaced
// value is easy to spot. Mid point, spacing, type and generic data differ from the defaults, so a
// lost one shows too.
KxScalarGrid Counted345() {
  std::vector<float> values(60);
  std::iota(values.begin(), values.end(), 0.0f);
  KxScalarGrid s(3, 4, 5, 1, 2, 3, 2, "counted", values.data());
  s.SetGridType(4);
  s.AddData<int>("k", 11);
  return s;
}

}  // namespace

TEST(VellGrid, UnitCellMatrix) {
  struct Case {
    float a, b, c, alpha, beta, gamma;
    unsigned na, nb, nc;
    float spacing;
    float diagonal[3];
    bool regular;
  };
  // In the first cell each step is 10 / 20 = 0.5, which is the spacing, so the diagonal is all 1.
  // In the second the b step is 20 / 10 = 2 against a spacing of 1, which gives the 2 in the
  // middle.
  for (const Case& c : {Case{10, 10, 10, 90, 90, 90, 20, 20, 20, 0.5f, {1, 1, 1}, true},
                        Case{10, 20, 10, 90, 90, 90, 10, 10, 10, 1.0f, {1, 2, 1}, false}}) {
    KxSkewGrid g;
    EXPECT_TRUE(g.SetUnitCell(c.a, c.b, c.c, c.alpha, c.beta, c.gamma, c.na, c.nb, c.nc));
    KxVellGrid& v = *g.GetImpl().grid;
    EXPECT_EQ(g.GetSpacing(), c.spacing);
    EXPECT_EQ(v.GetIntMultiGrid().GetSpacing(), c.spacing);
    const std::vector<float> m = CellMatrix(v);
    EXPECT_EQ(m[0], c.diagonal[0]);
    EXPECT_EQ(m[4], c.diagonal[1]);
    EXPECT_EQ(m[8], c.diagonal[2]);
    // The cosine of 90 degrees need not come out as exactly 0 in floating point, hence a tolerance
    // here.
    for (int off : {1, 2, 3, 5, 6, 7}) EXPECT_LT(std::fabs(m[off]), 1e-6f) << off;
    EXPECT_EQ(g.IsRegular(), c.regular);
    int na, nb, nc;
    EXPECT_TRUE(v.GetCellCounts(na, nb, nc));
    EXPECT_EQ(nb, int(c.nb));
  }

  KxVellGrid hex;
  hex.SetUnitCell(10, 10, 10, 90, 90, 120, 10, 10, 10);
  std::vector<float> m = CellMatrix(hex);
  // The second column is the direction of b: cos 120 = -0.5 along x and sin 120 = 0.866 along y.
  EXPECT_EQ(m[1], -0.5f);
  EXPECT_FLOAT_EQ(m[4], 0.866025404f);

  // A triclinic cell: u * M * (n, 0, 0) etc. are the cell edges, with the cell's angles.
  KxVellGrid tri;
  tri.SetUnitCell(30, 40, 50, 70, 80, 100, 60, 100, 125);
  // The steps along the edges are 30 / 60 = 0.5, 40 / 100 = 0.4 and 50 / 125 = 0.4; the spacing is
  // the smallest.
  EXPECT_EQ(tri.GetSpacing(), 0.4f);
  m = CellMatrix(tri);
  const float u = tri.GetSpacing();
  const float n[3] = {60, 100, 125};
  double edge[3][3];
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) edge[col][row] = double(u) * m[3 * row + col] * n[col];
  auto dot = [&](int p, int q) { return edge[p][0] * edge[q][0] + edge[p][1] * edge[q][1] + edge[p][2] * edge[q][2]; };
  const double length[3] = {30, 40, 50};
  for (int e = 0; e < 3; ++e) EXPECT_NEAR(std::sqrt(dot(e, e)), length[e], 1e-4);
  const double degrees = 180 / 3.14159265358979;
  // The divisors are products of two edge lengths, 40 * 50, 30 * 50 and 30 * 40, which turn the
  // dot products into cosines. Alpha lies between b and c, beta between a and c, gamma between a
  // and b.
  EXPECT_NEAR(std::acos(dot(1, 2) / 2000) * degrees, 70, 1e-4);
  EXPECT_NEAR(std::acos(dot(0, 2) / 1500) * degrees, 80, 1e-4);
  EXPECT_NEAR(std::acos(dot(0, 1) / 1200) * degrees, 100, 1e-4);
}

TEST(VellGrid, DefaultsAndSetCounts) {
  KxSkewGrid g;
  EXPECT_EQ(g.GetValues(), nullptr);  // one value, but no axis spans more than a point
  EXPECT_TRUE(g.IsRegular());
  KxVellGrid& v = *g.GetImpl().grid;
  float m[9] = {};
  EXPECT_FALSE(v.GetCellMatrix(m));
  // Starting from 5 shows that the failing call still writes, setting na to 0.
  int na = 5, nb = 5, nc = 5;
  EXPECT_FALSE(v.GetCellCounts(na, nb, nc));
  EXPECT_EQ(na, 0);
  ASSERT_TRUE(g.SetDimensions(1, 1, 2));
  EXPECT_EQ(g.GetValues(), v.GetFloatMultiGrid().GetValues());
  EXPECT_TRUE(v.HasIntValues());

  EXPECT_TRUE(v.SetNumFloatGrids(3));
  EXPECT_EQ(v.GetFloatMultiGrid().GetNumGrids(), 3u);
  // Lowering the count changes what GetNumFloatGrids reports, while the multi-grid keeps its three
  // sets.
  EXPECT_TRUE(v.SetNumFloatGrids(1));
  EXPECT_EQ(v.GetFloatMultiGrid().GetNumGrids(), 3u);
  EXPECT_EQ(v.GetNumFloatGrids(), 1);
  EXPECT_TRUE(v.SetNumIntGrids(2));
  EXPECT_EQ(v.GetIntMultiGrid().GetNumGrids(), 2u);

  v.SetAxisFlagB();
  v.SetAxisFlagC();
  // B contributes bit 2 and C bit 4; setting all flags adds bit 1 and gives 7.
  EXPECT_EQ(v.GetAxisFlags(), 6u);
  v.SetAllAxisFlags(true);
  EXPECT_EQ(v.GetAxisFlags(), 7u);

  // Both grids refuse, the int grid first.
  bool ok = true;
  EXPECT_EQ(Stderr([&] { ok = g.SetSpacing(std::numeric_limits<float>::quiet_NaN()); }),
            "Warning: SetSpacing unable to handle NaN: nan\nWarning: SetSpacing unable to handle NaN: nan\n");
  EXPECT_FALSE(ok);
  EXPECT_TRUE(g.SetMid(1, 2, 3));
  EXPECT_EQ(v.GetIntMultiGrid().GetYMid(), 2.0f);
  EXPECT_EQ(v.GetFloatMultiGrid().GetGrid(2)->GetZMid(), 3.0f);

  v.Clear();
  EXPECT_EQ(v.GetFloatMultiGrid().GetNumGrids(), 1u);
  EXPECT_EQ(v.GetAxisFlags(), 0u);
  EXPECT_EQ(g.GetSize(), 1u);
}

TEST(SkewGrid, FromAScalarGrid) {
  const KxScalarGrid s = Counted345();
  KxSkewGrid g(s);
  const KxVellGrid& v = *g.GetImpl().grid;
  float a, b, c, alpha, beta, gamma;
  EXPECT_TRUE(g.GetUnitCell(a, b, c, alpha, beta, gamma));
  // The cell edges are point count times spacing: 3 * 2, 4 * 2 and 5 * 2.
  EXPECT_EQ(a, 6.0f);
  EXPECT_EQ(b, 8.0f);
  EXPECT_EQ(c, 10.0f);
  EXPECT_EQ(alpha, 90.0f);
  EXPECT_EQ(beta, 90.0f);
  EXPECT_EQ(gamma, 90.0f);
  int na, nb, nc;
  EXPECT_TRUE(v.GetCellCounts(na, nb, nc));
  // Packs the three counts into one number: 3 + 10 * 4 + 100 * 5 = 543.
  EXPECT_EQ(na + 10 * nb + 100 * nc, 543);
  EXPECT_EQ(CellMatrix(v), (std::vector<float>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
  EXPECT_TRUE(g.IsRegular());
  EXPECT_EQ(g.GetGridType(), 4);
  EXPECT_EQ(g.GetTitle(), "counted");
  EXPECT_EQ(g.GetSpacing(), 2.0f);
  ASSERT_NE(g.GetValues(), nullptr);
  EXPECT_EQ(g.GetValues()[59], 59.0f);
  EXPECT_EQ(g.GetFloatGrid()->GetValues()[1], 1.0f);
  const KxMultiGrid<int>& ints = v.GetIntMultiGrid();
  EXPECT_EQ(ints.GetSize(), 60u);
  EXPECT_EQ(ints.GetZMid(), 3.0f);
  EXPECT_EQ(std::vector<int>(ints.GetValues(), ints.GetValues() + 60), std::vector<int>(60, 0));
  EXPECT_EQ(g.GetData<int>("k"), 11);  // on the handle and on the implementation
  EXPECT_EQ(v.GetData<int>("k"), 11);

  float x, y, z;
  EXPECT_TRUE(v.ElementToSpatialCoord(0, x, y, z));
  // The first point lies half the span below the mid point: 1 - 2 * (3 - 1) / 2 = -1 in x, and
  // likewise 2 - 3 and 3 - 4 in y and z. Element 59 is the opposite corner.
  EXPECT_EQ(x, -1.0f);
  EXPECT_EQ(y, -1.0f);
  EXPECT_EQ(z, -1.0f);
  EXPECT_TRUE(v.ElementToSpatialCoord(59, x, y, z));
  EXPECT_EQ(x, 3.0f);
  EXPECT_EQ(y, 5.0f);
  EXPECT_EQ(z, 7.0f);
  EXPECT_FALSE(v.ElementToSpatialCoord(60, x, y, z));

  // Skew axes move the points about the mid point.
  KxSkewGrid skewed;
  ASSERT_TRUE(skewed.SetDimensions(4, 4, 4));
  skewed.SetUnitCell(4, 4, 4, 90, 90, 60, 4, 4, 4);
  EXPECT_FALSE(skewed.IsRegular());
  // Element 9 is point (1, 2, 0), at offsets (-0.5, 0.5, -1.5) from the middle of the 4 points per
  // axis. With gamma 60, x becomes -0.5 + 0.5 * 0.5 = -0.25 and y becomes 0.5 * 0.866 = 0.433.
  EXPECT_TRUE(skewed.GetImpl().grid->ElementToSpatialCoord(1 + 4 * 2, x, y, z));
  EXPECT_NEAR(x, -0.25f, 1e-6);
  EXPECT_NEAR(y, 0.4330127f, 1e-6);
  EXPECT_NEAR(z, -1.5f, 1e-6);
}

TEST(SkewGrid, AssignmentsKeepOrReplaceWhatTheyShould) {
  const KxScalarGrid s = Counted345();
  KxSkewGrid g;
  g.AddData<int>("handle", 1);
  KxVellGrid& v = *g.GetImpl().grid;
  ASSERT_TRUE(v.SetNumFloatGrids(2));
  v.SetSpaceGroup(19);
  v.SetAllAxisFlags(true);
  // The implementation is reused, so v still refers to the grid behind g below.
  g = s;
  EXPECT_EQ(g.GetData<int>("handle"), 1);  // the handle's own data stays
  EXPECT_EQ(v.GetData<int>("k"), 11);
  EXPECT_EQ(v.GetSpaceGroup(), 0);
  EXPECT_EQ(v.GetAxisFlags(), 0u);
  EXPECT_EQ(v.GetNumFloatGrids(), 1);
  EXPECT_EQ(v.GetFloatMultiGrid().GetNumGrids(), 2u);
  EXPECT_EQ(v.GetFloatMultiGrid().GetGrid(1)->GetValues()[59], 0.0f);  // new geometry: zeros
  EXPECT_EQ(g.GetValues()[7], 7.0f);

  // The same geometry again: the further set keeps its values.
  const std::vector<float> ones(60, 1.0f);
  ASSERT_TRUE(v.GetFloatMultiGrid().SetValues(1, ones.data(), 60));
  v.Assign(s);
  EXPECT_EQ(v.GetFloatMultiGrid().GetGrid(1)->GetValues()[59], 1.0f);

  KxSkewGrid copy(g);
  EXPECT_EQ(copy.GetValues()[7], 7.0f);
  EXPECT_NE(copy.GetValues(), g.GetValues());
  KxSkewGrid other;
  other.SetTitle("old");
  other = g;
  EXPECT_EQ(other.GetTitle(), "counted");
  // Unlike assignment from a scalar grid, assignment between handles brings the source handle's
  // generic data along.
  EXPECT_EQ(other.GetData<int>("handle"), 1);
  EXPECT_EQ(other.GetImpl().grid->GetFloatMultiGrid().GetGrid(1)->GetValues()[0], 1.0f);
  float m[9];
  EXPECT_TRUE(other.GetImpl().grid->GetCellMatrix(m));

  other.Clear();
  EXPECT_FALSE(other.HasData("handle"));
  EXPECT_FALSE(other.GetImpl().grid->HasData("k"));
  EXPECT_EQ(other.GetSize(), 1u);
  EXPECT_TRUE(other.IsRegular());
  EXPECT_FALSE(other.HasTitle());

  KxBase& holder = copy;
  holder.AddData<KxSkewGrid>("skew", g);
  EXPECT_EQ(copy.GetData<KxSkewGrid>("skew").GetValues()[7], 7.0f);
}

TEST(SkewGrid, TransformPointsAboutACentre) {
  float points[6] = {1, 0, 0, 2, 3, 4};
  const float rotate[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
  const float centre[3] = {1, 1, 0};
  // The matrix is a quarter turn about z, taking (x, y) to (-y, x). The first point is (0, -1, 0)
  // from the centre, turns to (1, 0, 0) and lands on (2, 1, 0).
  EXPECT_EQ(KxTransformPoints(points, 2, rotate, centre), 1);
  EXPECT_EQ(std::vector<float>(points, points + 6), (std::vector<float>{2, 1, 0, -1, 2, 4}));
  // A count of 1 with no centre turns the first point, now (2, 1, 0), about the origin.
  EXPECT_EQ(KxTransformPoints(points, 1, rotate, nullptr), 1);
  EXPECT_EQ(std::vector<float>(points, points + 3), (std::vector<float>{-1, 2, 0}));
}
