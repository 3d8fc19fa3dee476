#include "grid/grid_regularize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "grid/grid_test_util.h"

using namespace KxSystem;
using KxGridTest::Stderr;

namespace {

// A map block as the CCP4 reader makes it, values v(i, j, k) on its n x n x n points.
KxVellGrid MapBlock(const float cell[6], int n, int intervals, unsigned wholeCell, float (*v)(int, int, int)) {
  std::vector<float> values;
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) values.push_back(v(i, j, k));
  int ends[3] = {n + 1, n + 1, n + 1};
  const int starts[3] = {1, 1, 1};
  KxVellGrid g;
  EXPECT_TRUE(g.SetFromMap(values, cell, intervals, intervals, intervals, ends, starts, wholeCell));
  return g;
}

float LinearOfPosition(float x, float y, float z) { return 1.0f + 0.5f * x - 0.25f * y + 2.0f * z; }

}  // namespace

TEST(RegularizeGrid, RegularGridsAreCopied) {
  std::vector<float> values(24);
  for (unsigned n = 0; n < 24; ++n) values[n] = float(n);
  KxScalarGrid scalar(2, 3, 4, 1, 2, 3, 0.5f, "t", values.data());
  scalar.SetGridType(7);
  KxSkewGrid skew(scalar);
  skew.SetData<int>("note", 5);
  KxScalarGrid out;
  ASSERT_TRUE(KxRegularizeGrid(out, skew, 0));
  EXPECT_EQ(out.GetYDim(), 3u);
  EXPECT_EQ(out.GetZMid(), 3.0f);
  EXPECT_EQ(out.GetSpacing(), 0.5f);
  EXPECT_EQ(std::vector<float>(out.GetValues(), out.GetValues() + 24), values);
  EXPECT_EQ(out.GetGridType(), 7);
  EXPECT_EQ(out.GetData<int>("note"), 5);
}

TEST(RegularizeGrid, PeriodicMapWrapsOntoItsLattice) {
  // A cubic cell of four points per edge: the output lies one spacing beyond the input's
  // corner, so output (i, j, k) is input (i + 1, j + 1, k + 1) taken modulo the cell.
  const float cell[6] = {8, 8, 8, 90, 90, 90};
  const KxVellGrid src = MapBlock(cell, 4, 4, 7, [](int i, int j, int k) { return float(i + 10 * j + 100 * k); });
  ASSERT_EQ(src.GetXDim(), 5u);
  KxVellGrid out;
  ASSERT_TRUE(out.Regularize(src, 0));
  ASSERT_EQ(out.GetXDim(), 5u);
  float m[9];
  EXPECT_FALSE(out.GetCellMatrix(m));
  for (unsigned k = 0; k < 5; ++k)
    for (unsigned j = 0; j < 5; ++j)
      for (unsigned i = 0; i < 5; ++i)
        EXPECT_NEAR(out.GetValues()[i + 5 * (j + 5 * k)], float((i + 1) % 4 + 10 * ((j + 1) % 4) + 100 * ((k + 1) % 4)),
                    1e-3)
            << i << " " << j << " " << k;
}

TEST(RegularizeGrid, SkewGridIsSampledAtItsPositions) {
  // Trilinear sampling reproduces a linear function of position exactly, wherever the output
  // point lies inside the skew grid; points outside stay 0.
  const float cell[6] = {9, 10, 11, 75, 85, 110};
  KxVellGrid src;
  {
    std::vector<float> values;
    KxVellGrid shape = MapBlock(cell, 6, 12, 0, [](int, int, int) { return 0.0f; });
    for (unsigned n = 0; n < shape.GetSize(); ++n) {
      float x, y, z;
      shape.ElementToSpatialCoord(n, x, y, z);
      values.push_back(LinearOfPosition(x, y, z));
    }
    int ends[3] = {7, 7, 7};
    const int starts[3] = {1, 1, 1};
    ASSERT_TRUE(src.SetFromMap(values, cell, 12, 12, 12, ends, starts, 0));
  }
  src.SetAllAxisFlags(false);
  src.SetTitle("skew");
  KxVellGrid out;
  ASSERT_TRUE(out.Regularize(src, 0.4f));
  EXPECT_EQ(out.GetTitle(), "skew");
  EXPECT_EQ(out.GetSpacing(), 0.4f);
  unsigned inside = 0, zeros = 0;
  for (unsigned n = 0; n < out.GetSize(); ++n) {
    float x, y, z;
    out.ElementToSpatialCoord(n, x, y, z);
    const float v = out.GetValues()[n];
    if (std::fabs(v - LinearOfPosition(x, y, z)) < 1e-3f)
      ++inside;
    else if (v == 0)
      ++zeros;
    else
      ADD_FAILURE() << "point " << n << " has " << v;
  }
  EXPECT_GT(inside, out.GetSize() / 10);
  EXPECT_GT(zeros, 0u);
}

TEST(RegularizeGrid, RefusedInput) {
  KxVellGrid noSpacing;
  EXPECT_FALSE(noSpacing.Regularize(KxVellGrid(), 0.7f));  // no box to cover

  struct Case {
    int n[3];
    const char* warnings;
  } cases[] = {
      {{0, 2, 2}, "Warning: Unable to regularize grid due to input grid signed integer overflow: 0 x 2 x 2\n"},
      {{100000, 100000, 1},
       "Warning: Grid dimensions too large for memory size: 100000 x 100000\n"
       "Warning: Unable to regularize grid due to input grid signed integer overflow: 100000 x 100000 x 1\n"},
      {{1, 2, 2}, ""},  // one input point along x spans nothing
  };
  const float value = 0, mid[3] = {0, 0, 0}, identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (const Case& c : cases) {
    KxVellGrid out;
    out.SetDimensions(2, 2, 2);
    bool ok = true;
    EXPECT_EQ(Stderr([&] { ok = KxRegularizeValues(out, false, &value, mid, c.n, 1.0f, identity); }), c.warnings);
    EXPECT_FALSE(ok);
  }
}
