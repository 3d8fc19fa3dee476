#include "grid/grid_file_io.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/grid_test_util.h"
#include "platform/memory_stream.h"

using namespace KxSystem;
using KxGridTest::Stderr;
using KxPlatform::kxisstream;
using KxPlatform::kxosstream;

TEST(GridFileIO, ScalarGridsRoundTripThroughEveryWriter) {
  std::vector<float> values(105);
  for (unsigned n = 0; n < 105; ++n) values[n] = float(n % 17) - 3.5f;
  // Odd counts about a mid point on whole spacings: the CCP4 box is the grid itself.
  const KxScalarGrid grid(3, 5, 7, 1.0f, -0.5f, 2.0f, 0.5f, "g", values.data());
  struct Case {
    unsigned type;
    unsigned xdim;
  } cases[] = {{2, 3}, {3, 3}, {5, 3}, {1, 65}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    kxosstream out;
    ASSERT_TRUE(KxWriteGrid(out, grid, c.type));
    const std::string bytes = out.str();
    kxisstream in;
    in.open(bytes);
    KxScalarGrid back;
    ASSERT_TRUE(KxReadGrid(in, back, c.type));
    EXPECT_EQ(back.GetXDim(), c.xdim);
    EXPECT_FLOAT_EQ(back.GetSpacing(), 0.5f);
    if (c.xdim != 3) continue;
    EXPECT_NEAR(back.GetXMid(), 1.0f, 1e-5);
    EXPECT_NEAR(back.GetZMid(), 2.0f, 1e-5);
    // The CCP4 box lies on the grid's faces, so it is sampled at 0.99999 of its spacing.
    const float tolerance = c.type == 3 ? 1e-3f : 0.0f;
    for (unsigned n = 0; n < 105; ++n) EXPECT_NEAR(back.GetValues()[n], values[n], tolerance) << n;
  }
}

TEST(GridFileIO, SkewGridsKeepTheirCell) {
  KxSkewGrid skew;
  std::vector<float> values(8, 2.5f);
  skew.SetDimensions(2, 2, 2);
  skew.SetValues(values.data(), 8);
  skew.SetUnitCell(10, 12, 14, 80, 95, 105, 20, 24, 28);
  skew.GetImpl().grid->SetSpaceGroup(1);
  for (unsigned type : {2u, 3u}) {
    SCOPED_TRACE(type);
    kxosstream out;
    ASSERT_TRUE(KxWriteGrid(out, skew, type));
    const std::string bytes = out.str();
    kxisstream in;
    in.open(bytes);
    KxSkewGrid back;
    ASSERT_TRUE(KxReadGrid(in, back, type));
    float cell[6];
    back.GetUnitCell(cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]);
    EXPECT_EQ(cell[3], 80.0f);
    EXPECT_FALSE(back.IsRegular());
    EXPECT_EQ(back.GetValues()[7], 2.5f);
  }
}

TEST(GridFileIO, UnknownTypesAndFailedReadsWarn) {
  const KxScalarGrid grid;
  kxosstream out;
  bool ok = true;
  EXPECT_EQ(Stderr([&] { ok = KxWriteGrid(out, grid, 4); }), "Warning: Error: XPLOR Map is not a writeable grid file format\n");
  EXPECT_FALSE(ok);
  EXPECT_EQ(Stderr([&] { ok = KxWriteGrid(out, KxSkewGrid(), 0); }),
            "Warning: Error: UNDEFINED is not a writeable grid file format\n");
  EXPECT_FALSE(ok);

  struct Case {
    unsigned type;
    const char* warnings;
  } cases[] = {
      {9, "Warning: File does not contain a readable grid file\n"},
      {2, "Warning: Problem reading GRD grid file\n"},
      {3, "Warning: Truncated CCP4 map\nWarning: Problem reading CCP4 grid file\n"},
      {5, "Warning: Problem reading Title: line in Ascii grid\nWarning: Problem reading Ascii grid file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    kxisstream in;
    in.open(std::string("\1\0\0\0", 4));
    std::vector<float> one = {4.0f};
    KxScalarGrid scalar(1, 1, 1, 0, 0, 0, 1, "kept", one.data());
    EXPECT_EQ(Stderr([&] { ok = KxReadGrid(in, scalar, c.type); }), c.warnings);
    EXPECT_FALSE(ok);
    EXPECT_EQ(scalar.GetTitle(), "kept");
  }
}
