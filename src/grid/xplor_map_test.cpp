/*
 * Checks the XPLOR reader against maps built in memory. XplorFile writes one extent, cell and axis
 * order as either text or binary, with values that count up in file order, so a value tells where
 * in the file it came from. The tests change its fields or edit the bytes it produced, read them
 * through ReadXPLOR, and compare the grid and the exact warnings. Edits to the bytes rely on the
 * fixed column widths and record sizes used here, so a change to either writer must be carried
 * into them.
 */
#include "grid/xplor_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "grid/grid_test_util.h"
#include "platform/memory_stream.h"

using namespace KxSystem;
using KxGridTest::Stderr;

namespace {

// An XPLOR map with values 0, 1, 2, ... in file order.
struct XplorFile {
  int extent[9] = {20, 0, 1, 20, 0, 2, 20, 0, 3};
  float cell[6] = {20, 20, 20, 90, 90, 90};
  std::string order = "ZYX";

  // Both ends of the extent are included: 0 to 3 is 4 points. The default map is 2 x 3 x 4.
  int Count(int a) const { return extent[3 * a + 2] - extent[3 * a + 1] + 1; }
  int Axis(int position) const { return order[size_t(position)] - 'X'; }

  std::string Text() const {
    // The leading blank line makes the reader search for the title count. The title itself
    // contains a number, so it must be skipped by count; taken as data it would fail as the extent
    // line.
    std::string out = "\n       1 !NTITLE\n REMARKS made by a test 12\n";
    char buf[128];
    for (int v : extent) std::snprintf(buf, sizeof buf, "%8d", v), out += buf;
    out += "\n";
    for (float c : cell) std::snprintf(buf, sizeof buf, "%12.5E", double(c)), out += buf;
    out += "\n" + order + "\n";
    int n = 0;
    for (int s = 0; s < Count(Axis(0)); ++s) {
      std::snprintf(buf, sizeof buf, "%8d\n", s);
      out += buf;
      const int values = Count(Axis(1)) * Count(Axis(2));
      for (int v = 0; v < values; ++v) {
        // Twelve columns: 3 becomes " 3.00000E+00", whose leading space is part of the field.
        std::snprintf(buf, sizeof buf, "%12.5E", double(n++));
        out += buf;
        // Six values fill a line, and the last line of a section ends early so that the next
        // section number has its own line.
        if (v % 6 == 5 || v + 1 == values) out += "\n";
      }
    }
    return out + "   -9999\n";
  }

  std::string Binary(const char* keyword = nullptr) const {
    std::string out;
    auto raw = [&](const void* p, size_t n) { out.append(static_cast<const char*>(p), n); };
    auto word = [&](std::int32_t v) { raw(&v, 4); };
    // The title record is 84 bytes, a 4-byte count and one title of 80 characters, with its length
    // written before and after.
    word(84);
    word(1);
    out += std::string(80, 'T');
    word(84);
    word(36);
    raw(extent, 36);
    word(36);
    word(48);
    for (float c : cell) {
      const double d = c;
      raw(&d, 8);
    }
    word(48);
    word(3);
    out += keyword ? keyword : order;
    word(3);
    int n = 0;
    for (int s = 0; s < Count(Axis(0)); ++s) {
      // Four words make the 16 bytes the reader takes per section: the framed section number and
      // the opening word of the values. The framing of the values is written as 0, which the
      // reader does not look at.
      word(4), word(s), word(4), word(0);
      for (int v = 0; v < Count(Axis(1)) * Count(Axis(2)); ++v) {
        const double d = n++;
        raw(&d, 8);
      }
      word(0);
    }
    return out;
  }
};

bool ReadXPLOR(const std::string& bytes, KxVellGrid& g, std::string* warnings) {
  return KxGridTest::ReadBytes(KxReadXPLORMap, bytes, g, warnings);
}

}  // namespace

// Ten points on an edge of 10 intervals are a whole cell and gain an eleventh plane; the same ten
// points on 20 intervals are half a cell and stay ten. The x edge is set to the interval count,
// which keeps the step and so the spacing at 1 in both cases.
TEST(XPLORMap, WholeCellAxesAreExtended) {
  struct Case {
    int na;
    unsigned xdim;
  } cases[] = {{10, 11}, {20, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.na);
    XplorFile f;
    const int extent[9] = {c.na, 0, 9, 10, 0, 9, 10, 0, 9};
    std::copy_n(extent, 9, f.extent);
    f.cell[0] = float(c.na);
    f.cell[1] = f.cell[2] = 10;
    KxVellGrid g;
    std::string warnings;
    ASSERT_TRUE(ReadXPLOR(f.Text(), g, &warnings));
    EXPECT_EQ(warnings, "");
    EXPECT_EQ(g.GetXDim(), c.xdim);
    EXPECT_EQ(g.GetZDim(), 11u);
    EXPECT_FLOAT_EQ(g.GetSpacing(), 1.0f);
    EXPECT_EQ(g.GetTitle(), "xplor");
    EXPECT_EQ(g.GetAxisFlags(), 7u);
    EXPECT_EQ(g.GetSpaceGroup(), 0);
    const unsigned nx = g.GetXDim();
    // In the plane z = 2, the point at y = 10 must repeat the one at y = 0; the row stride of 11
    // includes the added plane.
    EXPECT_EQ(g.GetValues()[3 + nx * (10 + 11 * 2)], g.GetValues()[3 + nx * 11 * 2]);
  }
}

TEST(XPLORMap, TextAndBinaryAgreeInEveryAxisOrder) {
  for (const char* order : {"ZYX", "ZXY", "YXZ", "YZX", "XZY", "XYZ"}) {
    SCOPED_TRACE(order);
    XplorFile f;
    // Three different counts, so a mix-up of axes changes the layout. None equals the 20
    // intervals, so no plane is added and the size stays 2 * 3 * 4 = 24. The minimums are negative
    // and positive, which checks that the block is offset.
    const int extent[9] = {20, -2, -1, 20, 3, 5, 20, 1, 4};  // 2 x 3 x 4 points
    std::copy_n(extent, 9, f.extent);
    f.order = order;
    KxVellGrid text, binary;
    std::string warnings;
    ASSERT_TRUE(ReadXPLOR(f.Text(), text, &warnings));
    ASSERT_TRUE(ReadXPLOR(f.Binary(), binary, &warnings));
    EXPECT_EQ(warnings, "");
    ASSERT_EQ(text.GetSize(), 24u);
    ASSERT_EQ(binary.GetSize(), 24u);
    EXPECT_EQ(std::vector<float>(text.GetValues(), text.GetValues() + 24),
              std::vector<float>(binary.GetValues(), binary.GetValues() + 24));
    // File position of the point (1, 2, 3) relative to the minimum indices.
    const int idx[3] = {1, 2, 3}, n[3] = {2, 3, 4};
    const int s = idx[f.Axis(0)], r = idx[f.Axis(1)], v = idx[f.Axis(2)];
    EXPECT_EQ(text.GetValues()[1 + 2 * (2 + 3 * 3)], float(v + n[f.Axis(2)] * (r + n[f.Axis(1)] * s)));
    float x, y, z;
    // Element 0 sits at the minimum indices (-2, 3, 1), and with a step of 20 / 20 = 1 these are
    // its coordinates.
    text.ElementToSpatialCoord(0, x, y, z);
    EXPECT_FLOAT_EQ(x, -2.0f);
    EXPECT_FLOAT_EQ(z, 1.0f);
  }
}

// The map is 1 x 1 x 2, so in order "XYZ" it is a single section of two values. Read as "ZYX" it
// would need two sections of one value each and run out of input.
TEST(XPLORMap, FieldsAreCutByColumn) {
  XplorFile f;
  const int extent[9] = {20, 0, 0, 20, 0, 0, 20, 0, 1};
  std::copy_n(extent, 9, f.extent);
  f.order = "XYZ";
  std::string text = f.Text();
  // The last keyword found wins; glued fields are still two.
  text.replace(text.find("\nXYZ\n"), 5, "\nZYX (not XYZ)\n");
  // Both strings are 24 characters, two fields of 12, so the columns after them do not move. No
  // blank separates the new numbers; splitting at blanks would find one token.
  text.replace(text.find(" 0.00000E+00 1.00000E+00"), 24, "-0.12345E+01-0.50000E+00");
  KxVellGrid g;
  std::string warnings;
  ASSERT_TRUE(ReadXPLOR(text, g, &warnings)) << warnings;
  EXPECT_FLOAT_EQ(g.GetValues()[0], -1.2345f);
  EXPECT_FLOAT_EQ(g.GetValues()[1], -0.5f);
}

TEST(XPLORMap, DamagedMapsFail) {
  const XplorFile f;
  const std::string text = f.Text(), binary = f.Binary();
  // Replaces the first match only, which is why the x extent and the first value 3 are the ones
  // hit.
  auto edit = [&](const std::string& from, const std::string& to) {
    std::string t = text;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  // All six cell fields of 12 columns; the short line case keeps 60 characters, which leaves the
  // sixth field empty.
  const std::string cellLine = text.substr(text.find(" 2.00000E+01"), 72);
  struct Case {
    const char* name;
    std::string bytes;
    const char* warnings;
  } cases[] = {
      {"no digits", "title\nmore\n", "Warning: Failed to retrieve number of title lines\n"},
      {"no keyword", edit("\nZYX\n", "\nabc\n").substr(0, text.find("\nZYX\n") + 5),
       "Warning: Could not find the ordering specification\n"},
      {"empty x extent", edit("      20       0       1", "      20       0      -2"),
       "Warning: Invalid X dimensions for XPLOR file reading: -1 < 0\n"},
      {"extent of eight numbers", edit("      20       0       1", "      20       0"), ""},
      {"short cell line", edit(cellLine, cellLine.substr(0, 60)), ""},
      {"bad value", edit(" 3.00000E+00", " 3.0000QE+00"),
       "Warning: Unable to convert string to number while reading XPLOR file:  3.0000QE+00\n"},
      {"values missing", text.substr(0, text.size() - 40),
       "Warning: Unable to convert string to number while reading XPLOR file: \n"},
      {"binary keyword", f.Binary("ABC"), "Warning: XPLOR: Axes mode ABC is not recognized.\n"},
      {"binary cut", binary.substr(0, binary.size() - 20), "Warning: Truncated XPLOR map\n"},
      // The count wrapped negative read no section, yet sized the grid: 11 GB.
      {"binary extent of more points than an int counts", [&] {
         std::string big = binary;
         // The count is 1420734126 + 1 + 1364283729 = 2785017856, above the int limit of
         // 2147483647.
         const std::int32_t zero = 0, bmin = -1364283729, bmax = 1420734126;
         // The extent starts at byte 96: a length word, the title count, 80 title bytes and two
         // framing words. AMAX is its third number, 8 bytes further on.
         std::memcpy(&big[4 + 4 + 80 + 8 + 8], &zero, 4);  // AMAX: one point
         std::memcpy(&big[4 + 4 + 80 + 8 + 16], &bmin, 4);  // BMIN and BMAX
         std::memcpy(&big[4 + 4 + 80 + 8 + 20], &bmax, 4);
         std::memcpy(&big[4 + 4 + 80 + 8 + 32], &zero, 4);  // CMAX: one point
         return big;
       }(), "Warning: Invalid Y dimensions for XPLOR file reading: 2785017856 points\n"},
      {"binary extent beyond the file", [&] {
         std::string big = binary;
         // Asks for 100000001 sections where the file has 4, so reading stops at the fifth
         // section's opening words.
         const std::int32_t cmax = 100000000;
         std::memcpy(&big[4 + 4 + 80 + 8 + 32], &cmax, 4);  // CMAX, the last extent number
         return big;
       }(), "Warning: Truncated XPLOR map\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KxVellGrid g;
    std::string warnings;
    EXPECT_FALSE(ReadXPLOR(c.bytes, g, &warnings));
    EXPECT_EQ(warnings, c.warnings);
  }
}

// The reader uses this count to find and check lines, so the cases cover signs and points before a
// digit, a letter before or after one, a tab as separator, and signs without a digit.
TEST(XPLORMap, NumberTokens) {
  struct Case {
    const char* text;
    int count;
  } cases[] = {{"", 0}, {"  ZYX ", 0}, {"-5 +.5 7", 3}, {"a1 1a\t2", 2}, {"-- .x", 0}};
  for (const Case& c : cases) EXPECT_EQ(KxCountNumberTokens(c.text), c.count) << c.text;
}
