/*
 * Builds GRASP files in memory with the writer, checks their bytes and reads them back through the
 * file reader. The same bytes are then cut or altered to show which warnings a failed read gives.
 * Text records are also read straight from a short hand-made stream.
 */
#include "grid/grasp_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "grid/grid_test_util.h"
#include "platform/memory_stream.h"

using namespace KxSystem;
using KxGridTest::Stderr;
using KxPlatform::kxisstream;
using KxPlatform::kxosstream;

namespace {

std::string GraspFile(float scale) {
  std::vector<float> values(KxGRASPPoints);
  // The pattern repeats every 977 values, which is no multiple of 65, so neighbouring rows differ.
  // The last index, 274624, leaves 87 and so holds 86.5.
  for (unsigned n = 0; n < KxGRASPPoints; ++n) values[n] = float(n % 977) - 0.5f;
  const float mid[3] = {1.5f, -2.0f, 30.25f};
  kxosstream out;
  // The write must succeed for a scale of 0 or NAN too, since the damaged cases need such files
  // for the reader to refuse.
  EXPECT_TRUE(KxWriteGRASPGrid(out, values.data(), scale, mid));
  return out.str();
}

bool ReadFile(const std::string& bytes, KxVellGrid& g, std::string* warnings) {
  kxisstream in;
  in.open(bytes);
  bool ok = false;
  *warnings = Stderr([&] { ok = KxReadGRASPFile(in, g); });
  return ok;
}

}  // namespace

TEST(GraspGrid, WrittenFileReadsBack) {
  const std::string bytes = GraspFile(2.0f);
  // Each record adds 8 bytes of length words: 20 + 8, 70 + 8, 274625 * 4 + 8, and 16 + 8 twice.
  EXPECT_EQ(bytes.size(), 28u + 78 + 1098508 + 24 + 24);
  EXPECT_EQ(bytes.substr(0, 28), std::string("\0\0\0\x14now starting phimap \0\0\0\x14", 28));
  EXPECT_EQ(bytes.substr(28, 8), std::string("\0\0\0\x46potential Phimap", 8).substr(0, 8));
  EXPECT_EQ(bytes.substr(106, 4), std::string("\x00\x10\xc3\x04", 4));  // 1098500
  EXPECT_EQ(bytes.substr(110, 4), std::string("\xbf\0\0\0", 4));      // -0.5, big-endian

  KxVellGrid g;
  // The title and cell set here must be gone after the read.
  g.SetTitle("old");
  g.SetUnitCell(10, 10, 10, 90, 90, 120, 10, 10, 10);
  std::string warnings;
  ASSERT_TRUE(ReadFile(bytes, g, &warnings));
  EXPECT_EQ(warnings, "");
  EXPECT_EQ(g.GetSize(), KxGRASPPoints);
  EXPECT_EQ(g.GetXDim(), 65u);
  EXPECT_EQ(g.GetSpacing(), 0.5f);
  EXPECT_EQ(g.GetZMid(), 30.25f);
  EXPECT_FALSE(g.HasTitle());
  float m[9];
  EXPECT_FALSE(g.GetCellMatrix(m));
  EXPECT_EQ(g.GetValues()[0], -0.5f);
  EXPECT_EQ(g.GetValues()[KxGRASPPoints - 1], float((KxGRASPPoints - 1) % 977) - 0.5f);
}

TEST(GraspGrid, DamagedFilesFail) {
  const std::string bytes = GraspFile(2.0f);
  struct Case {
    std::string file;
    std::string warnings;
  };
  const std::string problem = "Warning: Problem reading Grasp grid file\n";
  // The values start at byte 110, so the cut at 4000 falls among them. Length 0x90 is 144, over
  // the limit, and gives two warnings.
  for (const Case& c : {Case{bytes.substr(0, bytes.size() - 1), problem}, Case{bytes.substr(0, 4000), problem},
                        Case{GraspFile(0.0f), problem}, Case{GraspFile(NAN), problem},
                        Case{std::string("\0\0\0\x90", 4) + bytes.substr(4),
                             "Warning: Invalid line length in Grasp grid file\n" + problem}}) {
    KxVellGrid g;
    std::string warnings;
    EXPECT_FALSE(ReadFile(c.file, g, &warnings));
    EXPECT_EQ(warnings, c.warnings);
  }

  // Text records: a length below 128 in either byte order, the text cut at its first zero.
  kxisstream in;
  // Length 5 little-endian, five text bytes and the closing length word, then a big-endian length
  // of 131.
  in.open(std::string("\x05\0\0\0ab\0cd\x05\0\0\0\0\0\0\x83", 17));
  EXPECT_EQ(KxReadGRASPRecordText(in), "ab");
  std::string text = "x";
  EXPECT_EQ(Stderr([&] { text = KxReadGRASPRecordText(in); }), "Warning: Invalid line length in Grasp grid file\n");
  EXPECT_EQ(text, "");
  EXPECT_EQ(in.get(), -1);
}
