/*
 * Exercises reading and writing by type number through memory streams. Grids are written and read
 * back where a writer exists; XPLOR has none, so its maps are assembled here as text and as binary
 * from the same counts, starts, spacing and value function, and one set of expectations serves
 * both. The last test compares the captured warnings word for word and checks that a failed read
 * leaves the scalar grid alone.
 */
#include "grid/grid_file_io.h"

#include <gtest/gtest.h>

#include <cstdio>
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
  // The values step by whole numbers from -3.5 to 12.5, which floats hold exactly, so types 2 and
  // 5 can be compared with tolerance 0. As 17 shares no factor with 3, 5 or 7, a shifted row or
  // plane shows up as different values.
  for (unsigned n = 0; n < 105; ++n) values[n] = float(n % 17) - 3.5f;
  // Odd counts about a mid point on whole spacings: the CCP4 box is the grid itself.
  const KxScalarGrid grid(3, 5, 7, 1.0f, -0.5f, 2.0f, 0.5f, "g", values.data());
  struct Case {
    unsigned type;
    // The X count expected after reading. Type 1 comes back with 65 points although 3 were
    // written, so the loop checks just its count and spacing and skips the rest.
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

// XPLOR maps (read only) as the text and binary forms write them: counts n and starts per axis,
// twice n intervals per edge of an orthogonal cell, sections along z, rows along y, values f.
std::string XplorText(const int n[3], const int start[3], float spacing, float (*f)(int, int, int)) {
  std::string out = "\n       1 !NTITLE\n REMARKS a box\n";
  char buf[64];
  // Intervals, first index and last index per axis: with n = 3 and start = -1 the x axis gives 6,
  // -1, 1.
  for (int a = 0; a < 3; ++a) {
    std::snprintf(buf, sizeof buf, "%8d%8d%8d", 2 * n[a], start[a], start[a] + n[a] - 1);
    out += buf;
  }
  out += "\n";
  // Three edge lengths, then three right angles. The edge is intervals times spacing, so 6
  // intervals of 0.5 give 3.0, and the points end up 0.5 apart.
  for (int a = 0; a < 6; ++a) {
    std::snprintf(buf, sizeof buf, "%12.5E", a < 3 ? double(2 * n[a] * spacing) : 90.0);
    out += buf;
  }
  out += "\nZYX\n";
  for (int k = 0; k < n[2]; ++k) {
    std::snprintf(buf, sizeof buf, "%8d\n", k);
    out += buf;
    // The count restarts with each section because a section begins on a new line. A 3 x 4 section
    // has 12 values and fills two lines exactly; the check after the loops ends a line that is
    // only partly filled.
    int written = 0;
    for (int j = 0; j < n[1]; ++j)
      for (int i = 0; i < n[0]; ++i) {
        std::snprintf(buf, sizeof buf, "%12.5E", double(f(i, j, k)));
        out += buf;
        if (++written % 6 == 0) out += "\n";
      }
    if (written % 6) out += "\n";
  }
  return out + "   -9999\n";
}

// Each record has its length in bytes before and after it, as Fortran unformatted files do. The
// lengths have to match the contents: 84 is a 4-byte count and 80 title characters, 36 is nine
// 4-byte integers, 48 is six 8-byte reals, and a 3 x 4 section takes 8 * 3 * 4 = 96.
std::string XplorBinary(const int n[3], const int start[3], float spacing, float (*f)(int, int, int)) {
  std::string out;
  auto raw = [&](const void* p, size_t size) { out.append(static_cast<const char*>(p), size); };
  auto word = [&](int v) { raw(&v, 4); };
  auto real = [&](double v) { raw(&v, 8); };
  word(84), word(1), out += std::string(80, ' '), word(84);
  word(36);
  for (int a = 0; a < 3; ++a) word(2 * n[a]), word(start[a]), word(start[a] + n[a] - 1);
  word(36), word(48);
  for (int a = 0; a < 6; ++a) real(a < 3 ? double(2 * n[a] * spacing) : 90.0);
  word(48), word(3), out += "ZYX", word(3);
  for (int k = 0; k < n[2]; ++k) {
    word(4), word(k), word(4), word(8 * n[0] * n[1]);
    for (int j = 0; j < n[1]; ++j)
      for (int i = 0; i < n[0]; ++i) real(f(i, j, k));
    word(8 * n[0] * n[1]);
  }
  return out;
}

// A scalar grid read from an XPLOR map that covers part of its cell on whole spacings is that
// part of the lattice: its counts, its centre and its values.
TEST(GridFileIO, ScalarGridsReadFromXPLORMaps) {
  const int n[3] = {3, 4, 5}, start[3] = {-1, 2, 3};
  const float spacing = 0.5f;
  // A lambda without captures converts to the plain function pointer that both builders take.
  float (*f)(int, int, int) = [](int i, int j, int k) { return float((i * 7 + j * 3 + k * 11) % 13) - 4.25f; };
  for (const std::string& bytes : {XplorText(n, start, spacing, f), XplorBinary(n, start, spacing, f)}) {
    SCOPED_TRACE(bytes.substr(0, 2) == "\n " ? "text" : "binary");
    kxisstream in;
    in.open(bytes);
    KxScalarGrid grid;
    std::string warnings = Stderr([&] { ASSERT_TRUE(KxReadGrid(in, grid, 4)); });
    EXPECT_EQ(warnings, "");
    ASSERT_EQ(grid.GetXDim(), 3u);
    ASSERT_EQ(grid.GetYDim(), 4u);
    ASSERT_EQ(grid.GetZDim(), 5u);
    EXPECT_FLOAT_EQ(grid.GetSpacing(), spacing);
    // The centre lies (n - 1) / 2 steps past the first point: x (-1 + 1) * 0.5 = 0, y (2 + 1.5) *
    // 0.5 = 1.75, z (3 + 2) * 0.5 = 2.5.
    EXPECT_NEAR(grid.GetXMid(), (start[0] + 1.0f) * spacing, 1e-5);
    EXPECT_NEAR(grid.GetYMid(), (start[1] + 1.5f) * spacing, 1e-5);
    EXPECT_NEAR(grid.GetZMid(), (start[2] + 2.0f) * spacing, 1e-5);
    for (int k = 0; k < 5; ++k)
      for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 3; ++i)
          EXPECT_NEAR(grid.GetValues()[i + 3 * (j + 4 * k)], f(i, j, k), 1e-3) << i << " " << j << " " << k;
  }
}

TEST(GridFileIO, SkewGridsKeepTheirCell) {
  KxSkewGrid skew;
  std::vector<float> values(8, 2.5f);
  skew.SetDimensions(2, 2, 2);
  skew.SetValues(values.data(), 8);
  // The ratios 10/20, 12/24 and 14/28 are all 0.5, so it is the oblique angles that keep this grid
  // from being regular; a format that lost them would fail the checks below.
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
  // Type 4 has a name but no writer, while type 0 has neither and is reported as UNDEFINED.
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
    // The explicit length keeps the three zero bytes, which a plain literal would lose. Four bytes
    // are too few for these formats, so each reader fails, and where it has a message of its own
    // that comes first.
    in.open(std::string("\1\0\0\0", 4));
    std::vector<float> one = {4.0f};
    // A one-point grid with a known title shows whether a failed read touched its target.
    KxScalarGrid scalar(1, 1, 1, 0, 0, 0, 1, "kept", one.data());
    EXPECT_EQ(Stderr([&] { ok = KxReadGrid(in, scalar, c.type); }), c.warnings);
    EXPECT_FALSE(ok);
    EXPECT_EQ(scalar.GetTitle(), "kept");
  }
}
