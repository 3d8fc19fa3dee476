/*
 * Checks the Ascii grid reader and writer through memory streams, and once through the general
 * grid reader with a file on disk. One test writes a grid, compares the text and reads it into a
 * grid that already holds other content. A table of texts then pins the result and the exact
 * warnings of each, with stderr captured around the call.
 */
#include "grid/ascii_grid.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "grid/grid_file_io.h"
#include "grid/grid_test_util.h"
#include "platform/file_stream.h"
#include "platform/memory_stream.h"

using namespace KxSystem;
using KxGridTest::Stderr;
using KxPlatform::kxisstream;
using KxPlatform::kxosstream;

namespace {

// A complete header for eight values, to which cases append their value lines. The double blank in
// the title shows that reading joins its words with single ones.
const char* const kHeader2x2x2 = "Title: two  words\nMid: 1 2 3\nDim: 2 2 2\nSpacing: 0.5\nValues:\n";

bool ReadText(const std::string& text, KxGrid<float>& grid, std::string* warnings) {
  kxisstream in;
  in.open(text);
  bool ok = false;
  *warnings = Stderr([&] { ok = KxReadAsciiGridText(in, grid); });
  return ok;
}

}  // namespace

// The numbers are picked to show what the text form keeps and what it rounds away.
TEST(AsciiGrid, RoundTrip) {
  KxVellGrid g;
  ASSERT_TRUE(g.SetDimensions(3, 2, 2));
  ASSERT_TRUE(g.SetMid(1.25f, -2.5f, 1e-7f));
  ASSERT_TRUE(g.SetSpacing(0.375f));
  g.SetTitle("a   spaced\ttitle");
  std::vector<float> values;
  for (int n = 0; n < 12; ++n) values.push_back(n * 1.2345678e-3f - 0.25f);
  // The largest float. Its text rounds down to 3.402823e+38, so it reads back as a finite number.
  values[5] = 3.4028235e38f;
  ASSERT_TRUE(g.GetFloatMultiGrid().SetValues(0, values.data(), 12));
  kxosstream out;
  ASSERT_TRUE(KxWriteAsciiGrid(out, g));
  const std::string text = out.str();
  // The first value is -0.25, so cutting at its text leaves just the header. The title is written
  // unchanged, with its blanks and tab; they collapse only on reading.
  EXPECT_EQ(text.substr(0, text.find("-2.500000e-01")),
            "Title: a   spaced\ttitle\nMid:     1.250000    -2.500000     0.000000\nDim:      3      2      2\n"
            "Spacing:     0.375000\nValues:\n");
  EXPECT_NE(text.find("\n3.402823e+38\n"), std::string::npos);
  EXPECT_NE(text.find("\n-2.500000e-01\n"), std::string::npos);

  // Into a grid with a cell matrix, further sets and data: those stay.
  KxVellGrid back;
  back.SetUnitCell(10, 10, 10, 90, 90, 120, 10, 10, 10);
  ASSERT_TRUE(back.SetNumFloatGrids(2));
  back.AddData<int>("kept", 1);
  kxisstream in;
  in.open(text);
  ASSERT_TRUE(KxReadAsciiGrid(in, back));
  EXPECT_EQ(back.GetTitle(), "a spaced title");
  // Packs the three counts into one number: 3 * 100 + 2 * 10 + 2 = 322.
  EXPECT_EQ(back.GetXDim() * 100 + back.GetYDim() * 10 + back.GetZDim(), 322u);
  EXPECT_EQ(back.GetXMid(), 1.25f);
  EXPECT_EQ(back.GetZMid(), 0.0f);  // six decimals
  EXPECT_EQ(back.GetSpacing(), 0.375f);
  // The file fills only a float set, yet its spacing must reach the int sets too.
  EXPECT_EQ(back.GetIntMultiGrid().GetSpacing(), 0.375f);
  const float* read = back.GetFloatMultiGrid().GetValues();
  // Six decimals in scientific form round by at most 5e-7 of the value, which stays within this
  // relative tolerance.
  for (int n = 0; n < 12; ++n) EXPECT_NEAR(read[n], values[n], std::fabs(values[n]) * 1e-6f) << n;
  float m[9];
  ASSERT_TRUE(back.GetCellMatrix(m));
  // The cosine of the 120 degree angle given above, so the cell matrix survived the read.
  EXPECT_EQ(m[1], -0.5f);
  EXPECT_EQ(back.GetFloatMultiGrid().GetNumGrids(), 2u);
  EXPECT_EQ(back.GetData<int>("kept"), 1);
}

TEST(AsciiGrid, HeaderAndValueProblems) {
  const std::string values8 = "1\n2\n3\n4\n5\n6\n7\n8\n";
  struct Case {
    std::string text;
    bool ok;
    std::string warnings;
  };
  // Header cases stop at the line that fails, as nothing after it is read. 65536 x 65536 is
  // 4294967296, one more than 32 unsigned bits hold, and 1e39 lies beyond the largest float. In
  // the first accepted case a ninth value line is left unread.
  const std::vector<Case> cases = {
      {"", false, "Warning: Problem reading Title: line in Ascii grid\n"},
      {"Titel: x\n", false, "Warning: Problem reading Title: line in Ascii grid\n"},
      {"Title:\nMid: 1 2 3 4\n", false, "Warning: Problem reading Mid: line in Ascii grid\n"},
      {"Title:\nMid: 1 2 3\nDim: 2 2\n", false, "Warning: Problem reading Dim: line in Ascii grid\n"},
      {"Title:\nMid: 1 2 3\nDim: 2 0 2\n", false, "Warning: Problem reading Dim: line in Ascii grid\n"},
      {"Title:\nMid: 1 2 3\nDim: 65536 65536 1\n", false,
       "Warning: Grid dimensions too large for memory size: 65536 x 65536\n"
       "Warning: Problem reading Dim: line in Ascii grid\n"},
      {"Title:\nMid: 1 2 3\nDim: 2 2 2\nspacing: 1\n", false, "Warning: Problem reading Spacing: line in Ascii grid\n"},
      {"Title:\nMid: 1 2 3\nDim: 2 2 2\nSpacing: 0\n", false,
       "Warning: Ascii grid spacing is not a positive finite number: 0\n"},
      {"Title:\nMid: 1 2 3\nDim: 2 2 2\nSpacing: -1\n", false,
       "Warning: Ascii grid spacing is not a positive finite number: -1\n"},
      {"Title:\nMid: 1 2 3\nDim: 2 2 2\nSpacing: nan\n", false,
       "Warning: Ascii grid spacing is not a positive finite number: nan\n"},
      {"Title:\nMid: 1 2 3\nDim: 2 2 2\nSpacing: 1e39\n", false,
       "Warning: Ascii grid spacing is not a positive finite number: 1e39\n"},
      {"Title:\nMid: 1 2 3\nDim: 2 2 2\nSpacing: wide\n", false,
       "Warning: Ascii grid spacing is not a positive finite number: wide\n"},
      {"Title:\nMid: 1 2 3\nDim: 2 2 2\nSpacing: 1\nValues: 8\n", false,
       "Warning: Problem reading Values: line in Ascii grid\n"},
      {std::string(kHeader2x2x2) + "1\n2\n3\n4\n5\n6\n7\n", false,
       "Warning: Reached early end-of-file.\nWarning: Expected grid size: 8, found: 7\n"},
      // A count the file cannot back: nothing is allocated for it.
      {"Title:\nMid: 0 0 0\nDim: 1000 1000 1000\nSpacing: 1\nValues:\n1\n2\n", false,
       "Warning: Reached early end-of-file.\nWarning: Expected grid size: 1000000000, found: 2\n"},
      {std::string(kHeader2x2x2) + "1\n2\nabc\n4\n 5 \n6\n7\n8e0\nignored\n", true,
       "Warning: Could not read floating point value from the text 'abc'\n"},
      {"Title:\r\nMid: x 2 3\r\nDim: 2 2 2\r\nSpacing: 0.5\r\nValues:\r\n" + values8, true, ""},
  };
  for (const Case& c : cases) {
    KxGrid<float> g;
    std::string warnings;
    EXPECT_EQ(ReadText(c.text, g, &warnings), c.ok) << c.text;
    EXPECT_EQ(warnings, c.warnings) << c.text;
    // Two cases are accepted, and whether they warn tells them apart below: the one with "abc"
    // warns, the one with carriage returns does not.
    if (c.ok) {
      EXPECT_EQ(g.GetSize(), 8u);
      // Index 2 is the third line: "abc" leaves 0 there, while the other file has 3.
      EXPECT_EQ(g.GetValues()[2], c.warnings.empty() ? 3.0f : 0.0f);
      // In the "abc" case this value comes from " 5 ", so blanks around a number do no harm.
      EXPECT_EQ(g.GetValues()[4], 5.0f);
      EXPECT_EQ(g.GetSpacing(), 0.5f);
      // The silent case has "x" as its first mid coordinate, which becomes 0 without a warning.
      EXPECT_EQ(g.GetXMid(), c.warnings.empty() ? 0.0f : 1.0f);
      EXPECT_EQ(g.GetTitle(), c.warnings.empty() ? "" : "two words");
      EXPECT_EQ(g.HasTitle(), !c.warnings.empty());
    } else {
      // A failed read never reaches SetDimensions, so the grid still has the single point it
      // started with.
      EXPECT_EQ(g.GetSize(), 1u);
    }
  }
}

// A file of eight values at "Spacing: 0" read as a grid of spacing 0.5, without a word.
TEST(AsciiGrid, ZeroSpacingFileIsRefused) {
  const std::string path = std::string(KX_SOURCE_DIR) + "/src/grid/testdata/ascii_grid_zero_spacing.txt";
  KxPlatform::kxifstream in;
  ASSERT_TRUE(in.open(path.c_str()));
  KxSkewGrid g;
  // Starts as true, so the false expected below can only come from the read.
  bool ok = true;
  // Type 5 selects the Ascii reader. Its own warning comes first, then the one the general reader
  // adds when it fails.
  EXPECT_EQ(Stderr([&] { ok = KxReadGrid(in, g, 5); }),
            "Warning: Ascii grid spacing is not a positive finite number: 0\n"
            "Warning: Problem reading Ascii grid file\n");
  EXPECT_FALSE(ok);
}
