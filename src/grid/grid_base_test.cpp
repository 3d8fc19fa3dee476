/*
 * Checks the geometry of KxGridBase without any value storage: what construction derives, which
 * input the setters refuse, and what a refusal leaves behind. Refusals are compared with the exact
 * warning text, where an empty text means a silent refusal. Several tests keep changing one grid,
 * so their later expectations depend on the calls before them.
 */
#include "grid/grid_base.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "grid/grid_test_util.h"

using namespace KxSystem;
using KxGridTest::Stderr;

namespace {

struct Extents {
  float xmin, xmax, ymin, ymax, zmin, zmax;
};

// Compares floats exactly, which works because the expected numbers are small multiples of powers
// of two and lose nothing in the arithmetic.
void ExpectExtents(const KxGridBase& g, const Extents& e) {
  EXPECT_EQ(g.GetXMin(), e.xmin);
  EXPECT_EQ(g.GetXMax(), e.xmax);
  EXPECT_EQ(g.GetYMin(), e.ymin);
  EXPECT_EQ(g.GetYMax(), e.ymax);
  EXPECT_EQ(g.GetZMin(), e.zmin);
  EXPECT_EQ(g.GetZMax(), e.zmax);
}

}  // namespace

TEST(GridBase, DefaultAndFullGeometry) {
  KxGridBase d;
  EXPECT_EQ(d.GetSize(), 1u);
  EXPECT_EQ(d.GetSpacing(), 0.5f);
  EXPECT_EQ(d.GetInverseSpacing(), 2.0f);
  EXPECT_FALSE(d.HasSpacing());
  EXPECT_FALSE(d.HasTitle());
  // Starts away from 0 so that the check below can tell a written mid point from an untouched
  // variable.
  float x = 7, y = 7, z = 7;
  EXPECT_FALSE(d.GetMid(x, y, z));
  EXPECT_EQ(x, 0.0f);  // written all the same
  ExpectExtents(d, {-0.25f, 0.25f, -0.25f, 0.25f, -0.25f, 0.25f});
  EXPECT_TRUE(d.GridIdxToSpatialCoord(0, 0, 0, x, y, z));
  EXPECT_EQ(x, 0.0f);

  KxGridBase g(3, 4, 5, 1, 2, 3, 2, "t");
  EXPECT_EQ(g.GetSize(), 60u);
  EXPECT_EQ(g.GetInverseSpacing(), 0.5f);
  // Half widths are count * 0.5 * spacing, here 3, 4 and 5, taken around the mid points 1, 2 and
  // 3. All three lower bounds therefore meet at -2.
  ExpectExtents(g, {-2, 4, -2, 6, -2, 8});
  EXPECT_TRUE(g.HasSpacing() && g.HasXMid() && g.HasYMid() && g.HasZMid() && g.HasTitle());
  EXPECT_TRUE(g.GetMid(x, y, z));
  EXPECT_TRUE(g.GridIdxToSpatialCoord(0, 0, 0, x, y, z));
  // The first point per axis: (0 - 1) * 2 + 1, (0 - 1.5) * 2 + 2 and (0 - 2) * 2 + 3 all come to
  // -1.
  EXPECT_EQ(x, -1.0f);
  EXPECT_EQ(y, -1.0f);
  EXPECT_EQ(z, -1.0f);
  EXPECT_TRUE(g.GridIdxToSpatialCoord(2, 3, 4, x, y, z));
  EXPECT_EQ(x, 3.0f);
  EXPECT_EQ(y, 5.0f);
  EXPECT_EQ(z, 7.0f);
  // One spacing beyond the last point, reported as outside.
  EXPECT_FALSE(g.GridIdxToSpatialCoord(3, 0, 0, x, y, z));
  EXPECT_EQ(x, 5.0f);

  // An even count centres the mid point between the two middle points.
  KxGridBase even(4, 1, 1, 0, 0, 0, 1, "");
  EXPECT_TRUE(even.GridIdxToSpatialCoord(1, 0, 0, x, y, z));
  EXPECT_EQ(x, -0.5f);

  KxGridBase copy(g);
  ExpectExtents(copy, {-2, 4, -2, 6, -2, 8});
  EXPECT_EQ(copy.GetTitle(), "t");
  EXPECT_TRUE(copy.HasSpacing() && copy.HasZMid());
}

TEST(GridBase, FloatSettersRefuseNaNAndInfinity) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float spacing;
    bool accepted;
    const char* warning;
  };
  // Zero and negative spacings fail without a warning; NaN and both infinities share one message
  // and differ only in the printed value.
  for (const Case& c : {Case{0, false, ""}, Case{-1, false, ""},
                        Case{nan, false, "Warning: SetSpacing unable to handle NaN: nan\n"},
                        Case{inf, false, "Warning: SetSpacing unable to handle NaN: inf\n"},
                        Case{-inf, false, "Warning: SetSpacing unable to handle NaN: -inf\n"},
                        Case{0.25f, true, ""}}) {
    KxGridBase g;
    bool ok = true;
    EXPECT_EQ(Stderr([&] { ok = g.SetSpacing(c.spacing); }), c.warning) << c.spacing;
    EXPECT_EQ(ok, c.accepted) << c.spacing;
    // After a refusal the default 0.5 must still stand, and the spacing must not count as given.
    EXPECT_EQ(g.GetSpacing(), c.accepted ? c.spacing : 0.5f);
    EXPECT_EQ(g.HasSpacing(), c.accepted);
  }
  KxGridBase g;
  ASSERT_TRUE(g.SetSpacing(0.25f));
  EXPECT_EQ(g.GetInverseSpacing(), 4.0f);
  EXPECT_EQ(g.GetXMax(), 0.125f);

  // y fails, x and z are still set.
  bool ok = true;
  EXPECT_EQ(Stderr([&] { ok = g.SetMid(1, nan, 3); }), "Warning: SetYMid unable to handle NaN: nan\n");
  EXPECT_FALSE(ok);
  EXPECT_EQ(g.GetXMid(), 1.0f);
  EXPECT_EQ(g.GetYMid(), 0.0f);
  EXPECT_EQ(g.GetZMid(), 3.0f);
  EXPECT_TRUE(g.HasXMid());
  EXPECT_FALSE(g.HasYMid());
  EXPECT_TRUE(g.HasZMid());
  // One point at spacing 0.25 reaches 0.125 to each side, so x starts at 1 - 0.125 and z ends at 3
  // + 0.125.
  EXPECT_EQ(g.GetXMin(), 0.875f);
  EXPECT_EQ(g.GetZMax(), 3.125f);
  EXPECT_EQ(Stderr([&] { ok = g.SetXMid(inf); }), "Warning: SetXMid unable to handle NaN: inf\n");
  EXPECT_EQ(Stderr([&] { ok = g.SetZMid(nan); }), "Warning: SetZMid unable to handle NaN: nan\n");
  EXPECT_FALSE(ok);
  EXPECT_EQ(g.GetXMid(), 1.0f);
}

TEST(GridBase, DimensionSettersAndTheirRefusals) {
  KxGridBase g(3, 4, 5, 1, 2, 3, 2, "");
  // Setting the count it already has succeeds, while a zero on any axis is refused.
  EXPECT_TRUE(g.SetXDim(3));
  EXPECT_FALSE(g.SetXDim(0));
  EXPECT_FALSE(g.SetDimensions(2, 0, 2));
  EXPECT_TRUE(g.SetZDim(1));
  EXPECT_EQ(g.GetSize(), 12u);
  // A single z layer at spacing 2 around mid point 3 spans 3 - 1 to 3 + 1.
  EXPECT_EQ(g.GetZMin(), 2.0f);
  EXPECT_EQ(g.GetZMax(), 4.0f);

  struct Case {
    unsigned x, y, z;
    const char* warning;
  };
  // The two cases overflow at different steps. 65536 x 65536 is one more than the limit and fails
  // in the first product; 65536 x 65535 still fits as 4294901760, so the second warning names that
  // partial product and the factor 2.
  for (const Case& c : {Case{65536, 65536, 1, "Warning: Grid dimensions too large for memory size: 65536 x 65536\n"},
                        Case{65536, 65535, 2, "Warning: Grid dimensions too large for memory size: 4294901760 x 2\n"}}) {
    bool ok = true;
    EXPECT_EQ(Stderr([&] { ok = g.SetDimensions(c.x, c.y, c.z); }), c.warning);
    EXPECT_FALSE(ok);
    EXPECT_EQ(g.GetSize(), 12u);
  }
  bool ok = true;
  // Only y is passed, but the check runs on all three counts, so the current x of 3 appears in the
  // warning.
  EXPECT_EQ(Stderr([&] { ok = g.SetYDim(2147483648u); }),
            "Warning: Grid dimensions too large for memory size: 3 x 2147483648\n");
  EXPECT_FALSE(ok);
  // 65535 x 65537 is 65536 squared minus 1, exactly the largest 32-bit number, and must still be
  // accepted.
  EXPECT_EQ(KxCheckGridDimensions(65535, 65537, 1), 4294967295u);
  EXPECT_EQ(KxCheckGridDimensions(4, 0, 9), 0u);
}

TEST(GridBase, SizeAndMid) {
  KxGridBase g;
  // Counts alone mark nothing as given, so the first call below has to leave both outputs at -1.
  ASSERT_TRUE(g.SetDimensions(3, 4, 5));
  float mid[3] = {-1, -1, -1}, size[3] = {-1, -1, -1};
  g.GetSizeAndMid(mid, size);  // neither spacing nor mid given
  EXPECT_EQ(size[0], -1.0f);
  EXPECT_EQ(mid[0], -1.0f);

  ASSERT_TRUE(g.SetSpacing(0.5f));
  // The spacing is given by now, so only the null mid pointer can keep size from being written.
  g.GetSizeAndMid(nullptr, size);  // writes nothing at all
  EXPECT_EQ(size[0], -1.0f);
  ASSERT_TRUE(g.SetXMid(4));
  ASSERT_TRUE(g.SetYMid(5));
  g.GetSizeAndMid(mid, size);
  EXPECT_EQ(size[0], 1.5f);
  EXPECT_EQ(size[1], 2.0f);
  EXPECT_EQ(size[2], 2.5f);
  // Size and mid are decided separately: the sizes above were written, yet mid waits for its third
  // coordinate.
  EXPECT_EQ(mid[0], -1.0f);  // z not given yet
  ASSERT_TRUE(g.SetZMid(6));
  g.GetSizeAndMid(mid, size);
  EXPECT_EQ(mid[0], 4.0f);
  EXPECT_EQ(mid[1], 5.0f);
  EXPECT_EQ(mid[2], 6.0f);
}
