/*
 * Checks the conversion of extents to point counts, the inverse transform, and resampling at
 * point, grid and file level. Most value checks fill a source with a linear field, which trilinear
 * interpolation reproduces up to rounding, so the expected value follows from the position alone.
 * Sentinels such as -7 and 9 show which outputs were left unwritten.
 */
#include "grid/grid_resample.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/grasp_grid.h"
#include "grid/grid_extent.h"
#include "grid/grid_test_util.h"
#include "grid/transform_points.h"
#include "grid/vell_grid.h"
#include "platform/memory_stream.h"

using namespace KxSystem;
using KxGridTest::Stderr;

namespace {

// Has no constant term, so scaling a position about the origin scales the value by the same
// factor.
float Linear(float x, float y, float z) { return x + 2 * y - 3 * z; }

// A float set 0 holding the linear field at every point.
void FillLinear(KxVellGrid& g) {
  // Writes straight into the array of set 0, so the counts, mid point and spacing must be final
  // before the call.
  float* v = g.GetFloatMultiGrid().GetValues();
  for (unsigned n = 0; n < g.GetSize(); ++n) {
    float x, y, z;
    g.ElementToSpatialCoord(n, x, y, z);
    v[n] = Linear(x, y, z);
  }
}

// The same mid point serves all three axes, so the first point lies at mid - (n - 1) * spacing / 2
// on each; 5 points of spacing 1 about 0 run from -2 to 2.
KxVellGrid Lattice(unsigned nx, unsigned ny, unsigned nz, float mid, float spacing) {
  KxVellGrid g;
  EXPECT_TRUE(g.SetDimensions(nx, ny, nz));
  EXPECT_TRUE(g.SetMid(mid, mid, mid));
  EXPECT_TRUE(g.SetSpacing(spacing));
  return g;
}

}  // namespace

TEST(GridResample, ExtentToDimension) {
  unsigned count = 7;
  // 10 / 0.5 gives 20 steps and so 21 points. The refused calls below must leave this count alone.
  EXPECT_TRUE(KxExtentToDimension(count, 10.0f, 0.5f));
  EXPECT_EQ(count, 21u);
  // Floats above 2^24 lie 2 apart, so 16777218 + 1 cannot be held and the message shows 16777220.
  std::string warnings = Stderr([&] { EXPECT_FALSE(KxExtentToDimension(count, 16777218.0f, 1.0f)); });
  EXPECT_EQ(warnings,
            "Warning: Unable to make dimension from extent because of (float)16777220.000000 is greater than the "
            "maximum allowed(unsigned int)16777216 when performing conversions between integers and floating point "
            "types\n");
  // A negative spacing makes the ratio -10, so the count comes out near -9 and is below the
  // unsigned range.
  warnings = Stderr([&] { EXPECT_FALSE(KxExtentToDimension(count, 10.0f, -1.0f)); });
  EXPECT_EQ(warnings,
            "Warning: Unable to make dimension from extent because of (float)-9.000010 is less than the minimum "
            "allowed(unsigned int)0 when performing conversions between integers and floating point types\n");
  EXPECT_EQ(count, 21u);
  // The rounding slack never adds a point of its own, at any spacing.
  const struct {
    float extent, spacing;
    unsigned points;
  } counts[] = {{0, 1e-8f, 1}, {0, 1e-5f, 1}, {0, 0.5f, 1}, {9.99999f, 0.5f, 21}, {1e-8f, 1e-8f, 2}, {3e-8f, 1e-8f, 4}};
  // 9.99999 / 0.5 falls just short of 20 steps and still has to give 21 points, while a zero
  // extent has to stay at one.
  for (const auto& c : counts) {
    EXPECT_TRUE(KxExtentToDimension(count, c.extent, c.spacing)) << c.extent << " / " << c.spacing;
    EXPECT_EQ(count, c.points) << c.extent << " / " << c.spacing;
  }
  EXPECT_EQ(KxNumberToString(255u, 16), "ff");
  EXPECT_EQ(KxNumberToString(0.5f, 'f', 6), "0.500000");
}

TEST(GridResample, InverseTransformUndoesTheTransform) {
  const float m[9] = {1, 0.5f, 0.25f, 0, 2, 0, 0, 0, 4};
  const float centre[3] = {1, 2, 3};
  float points[6] = {1, 1, 1, -3, 5, 0.5f};
  const std::vector<float> before(points, points + 6);
  KxTransformPoints(points, 2, m, centre);
  EXPECT_EQ(KxInverseTransformPoints(points, 2, m, centre), 1);
  for (int n = 0; n < 6; ++n) EXPECT_NEAR(points[n], before[n], 1e-6f) << n;
  // The second row is twice the first, so the determinant is exactly 4 - 4 + 0 = 0 and the call
  // must refuse without moving a point.
  const float singular[9] = {1, 2, 3, 2, 4, 6, 0, 0, 1};
  EXPECT_EQ(KxInverseTransformPoints(points, 2, singular, nullptr), 0);
  EXPECT_NEAR(points[3], -3.0f, 1e-6f);
}

TEST(GridResample, TrilinearValuesInsideTheSourceOnly) {
  KxVellGrid src = Lattice(5, 5, 5, 0, 1);
  FillLinear(src);

  // Shifted by half a spacing: inside points get the field, the others keep their values.
  KxVellGrid dst = Lattice(5, 5, 5, 0.5f, 1);
  std::vector<float> seven(125, -7.0f);
  ASSERT_TRUE(dst.GetFloatMultiGrid().SetValues(0, seven.data(), 125));
  src.AddData<int>("from", 3);
  ASSERT_TRUE(dst.InterpolateFrom(src));
  EXPECT_EQ(dst.GetData<int>("from"), 3);
  for (unsigned n = 0; n < 125; ++n) {
    float x, y, z;
    dst.ElementToSpatialCoord(n, x, y, z);
    // Each axis of dst runs from -1.5 to 2.5, and only its last point passes the source face at 2.
    // So 4 x 4 x 4 = 64 points are computed and the other 61 keep -7.
    const bool inside = x < 2 && y < 2 && z < 2;
    EXPECT_NEAR(dst.GetValues()[n], inside ? Linear(x, y, z) : -7.0f, 1e-5f) << n;
  }

  // The same geometry: every point computed, at 0.99999 of the spacing.
  KxVellGrid same = Lattice(5, 5, 5, 0, 1);
  ASSERT_TRUE(same.InterpolateFrom(src));
  EXPECT_NEAR(same.GetValues()[124], Linear(2, 2, 2) * 0.99999f, 1e-5f);
  EXPECT_NEAR(same.GetValues()[0], Linear(-2, -2, -2) * 0.99999f, 1e-5f);

  // Boxes that do not meet still count as success; the untouched sentinel shows that nothing was
  // written.
  KxVellGrid far = Lattice(5, 5, 5, 100, 1);
  ASSERT_TRUE(far.GetFloatMultiGrid().SetValues(0, seven.data(), 125));
  ASSERT_TRUE(far.InterpolateFrom(src));
  EXPECT_EQ(far.GetValues()[62], -7.0f);
  EXPECT_FALSE(far.InterpolateFrom(KxVellGrid()));  // a one-point source

  // Points: strictly inside only.
  KxGridSample sample{src.GetFloatMultiGrid().GetValues(), 0, 0, 0, 5, 5, 5, 1};
  // The second point lies on the face x = -2 and must keep its 9. The third is in the last cell,
  // at index 3.9 on each axis.
  const float points[9] = {0.25f, -1.5f, 1.75f, -2, 0, 0, 1.9f, 1.9f, 1.9f};
  float out[3] = {9, 9, 9};
  KxInterpolateGridAtPoints(points, 3, out, sample, sample.values, 2);
  EXPECT_NEAR(out[0], Linear(0.25f, -1.5f, 1.75f), 1e-5f);
  EXPECT_EQ(out[1], 9.0f);
  EXPECT_NEAR(out[2], Linear(1.9f, 1.9f, 1.9f), 1e-5f);
}

TEST(GridResample, ScalarGridKeepsItsGeometryAndTitle) {
  std::vector<float> values(27);
  // Each value is its own index, so a step along x adds 1, along y 3 and along z 9.
  for (int n = 0; n < 27; ++n) values[n] = float(n);
  KxScalarGrid src(3, 3, 3, 0, 0, 0, 1, "src", values.data());
  src.SetGridType(2);
  src.AddData<int>("k", 5);
  // The x points lie at -0.5, 0.5 and 1.5, while src ends at 1, so the third has no source value.
  KxScalarGrid dst(3, 3, 3, 0.5f, 0, 0, 1, "dst", nullptr);
  EXPECT_TRUE(KxResampleGrid(dst, src));
  EXPECT_EQ(dst.GetTitle(), "dst");
  EXPECT_EQ(dst.GetXMid(), 0.5f);
  EXPECT_EQ(dst.GetGridType(), 2);
  EXPECT_EQ(dst.GetData<int>("k"), 5);
  // Between src points 0 and 1, taken at 0.99999 of the spacing: y and z lie on src's faces.
  EXPECT_NEAR(dst.GetValues()[0], 0.5f, 1e-3f);
  EXPECT_EQ(dst.GetValues()[2], 0.0f);            // beyond src
}

TEST(GridResample, GraspWriteResamplesOntoItsLattice) {
  KxVellGrid g = Lattice(100, 50, 50, 0, 0.5f);
  ASSERT_TRUE(g.SetMid(1, 2, 3));
  FillLinear(g);
  KxPlatform::kxosstream out;
  ASSERT_TRUE(KxWriteGRASPFile(out, g));
  // The written bytes are read back from memory, so writer and reader are tested together.
  KxPlatform::kxisstream in;
  in.open(out.str());
  KxVellGrid back;
  ASSERT_TRUE(KxReadGRASPFile(in, back));
  // The factor is 1/65: the longest axis, 100 points of 0.5, is spread over the 65 points of the
  // file's lattice.
  EXPECT_NEAR(back.GetSpacing(), 100 * 0.5f * 0.015384615f, 1e-6f);
  EXPECT_EQ(back.GetYMid(), 2.0f);
  // Index 32 is the middle of 0 to 64 on each axis, so this point falls on the mid point (1, 2,
  // 3).
  const unsigned centre = 32 + 65 * (32 + 65 * 32);
  EXPECT_NEAR(back.GetValues()[centre], Linear(1, 2, 3), 1e-4f);
  EXPECT_EQ(back.GetValues()[0], 0.0f);  // outside the 25 x 25 box along y and z
}
