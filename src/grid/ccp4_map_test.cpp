#include "grid/ccp4_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <unistd.h>

#include "grid/grid_file_io.h"
#include "grid/grid_test_util.h"
#include "platform/file_stream.h"
#include "platform/memory_stream.h"

using namespace KxSystem;
using KxGridTest::MapFile;
using KxGridTest::Stderr;
using KxPlatform::kxosstream;

namespace {

bool ReadCCP4(const std::string& bytes, KxVellGrid& g, std::string* warnings) {
  return KxGridTest::ReadBytes(KxReadCCP4Map, bytes, g, warnings);
}

float Value(const KxVellGrid& g, unsigned i, unsigned j, unsigned k) {
  return g.GetValues()[i + g.GetXDim() * (j + g.GetYDim() * k)];
}

std::int32_t Word(const std::string& file, int w) {
  std::int32_t v;
  std::memcpy(&v, file.data() + 4 * (w - 1), 4);
  return v;
}

float FloatWord(const std::string& file, int w) {
  float v;
  std::memcpy(&v, file.data() + 4 * (w - 1), 4);
  return v;
}

std::string Written(const KxVellGrid& g) {
  kxosstream out;
  EXPECT_TRUE(KxWriteCCP4Map(out, g));
  return out.str();
}

}  // namespace

TEST(CCP4Map, WholeCellAxesGainTheirFirstPlane) {
  struct Case {
    int nx;
    unsigned xdim;
  } cases[] = {{10, 11}, {20, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nx);
    MapFile f;
    f.counts[0] = f.counts[1] = f.counts[2] = 10;
    f.intervals[0] = c.nx;
    f.intervals[1] = f.intervals[2] = 10;
    f.cell[0] = 5.0f * float(c.nx);
    f.cell[1] = f.cell[2] = 50;
    KxVellGrid g;
    std::string warnings;
    ASSERT_TRUE(ReadCCP4(f.Bytes(), g, &warnings));
    EXPECT_EQ(warnings, "");
    EXPECT_EQ(g.GetXDim(), c.xdim);
    EXPECT_EQ(g.GetYDim(), 11u);
    EXPECT_EQ(g.GetZDim(), 11u);
    EXPECT_EQ(g.GetAxisFlags(), 7u);
    EXPECT_FLOAT_EQ(g.GetSpacing(), 5.0f);
    EXPECT_EQ(Value(g, 3, 10, 10), Value(g, 3, 0, 0));
    EXPECT_EQ(Value(g, 3, 10, 10), 3.0f);
    EXPECT_EQ(Value(g, 9, 9, 9), 999.0f);
    if (c.xdim == 11) { EXPECT_EQ(Value(g, 10, 4, 2), Value(g, 0, 4, 2)); }
    // The extended block spans the cell, so its centre is the cell's.
    EXPECT_FLOAT_EQ(g.GetYMid(), 25.0f);
    EXPECT_FLOAT_EQ(g.GetXMid(), c.xdim == 11 ? 25.0f : 22.5f);
    EXPECT_EQ(g.GetTitle(), "ccp4 map");
    EXPECT_EQ(g.GetSpaceGroup(), 1);
    EXPECT_EQ(g.GetData<float>("ARMS"), 0.5f);
    EXPECT_EQ(g.GetData<float>("AMIN"), -1.0f);
  }
}

TEST(CCP4Map, EveryAxisOrderAndTriclinicPositions) {
  const int orders[6][3] = {{1, 2, 3}, {1, 3, 2}, {2, 1, 3}, {2, 3, 1}, {3, 1, 2}, {3, 2, 1}};
  for (const auto& order : orders) {
    SCOPED_TRACE(order[0] * 100 + order[1] * 10 + order[2]);
    MapFile f;
    f.counts[0] = 2, f.counts[1] = 3, f.counts[2] = 4;
    f.starts[0] = -3, f.starts[1] = 5, f.starts[2] = 1;
    f.intervals[0] = 12, f.intervals[1] = 16, f.intervals[2] = 20;
    const float cell[6] = {30, 40, 50, 70, 80, 100};
    std::copy_n(cell, 6, f.cell);
    std::copy_n(order, 3, f.axes);
    KxVellGrid g;
    std::string warnings;
    ASSERT_TRUE(ReadCCP4(f.Bytes(), g, &warnings));
    int count[3], start[3];
    for (int d = 0; d < 3; ++d) {
      count[order[d] - 1] = f.counts[d];
      start[order[d] - 1] = f.starts[d];
    }
    ASSERT_EQ(g.GetXDim(), unsigned(count[0]));
    ASSERT_EQ(g.GetYDim(), unsigned(count[1]));
    ASSERT_EQ(g.GetZDim(), unsigned(count[2]));

    // Cell vectors as crystallography defines them: a along x, b in the xy plane.
    const double rad = M_PI / 180, ca = std::cos(70 * rad), cb = std::cos(80 * rad), cg = std::cos(100 * rad),
                 sg = std::sin(100 * rad);
    const double cz = std::sqrt(1 - cb * cb - std::pow((ca - cb * cg) / sg, 2));
    const double av[3] = {30, 0, 0}, bv[3] = {40 * cg, 40 * sg, 0}, cv[3] = {50 * cb, 50 * (ca - cb * cg) / sg, 50 * cz};
    for (int l = 0; l < f.counts[2]; ++l)
      for (int m = 0; m < f.counts[1]; ++m)
        for (int u = 0; u < f.counts[0]; ++u) {
          int idx[3];
          idx[order[0] - 1] = u, idx[order[1] - 1] = m, idx[order[2] - 1] = l;
          const unsigned n = unsigned(idx[0] + count[0] * (idx[1] + count[1] * idx[2]));
          EXPECT_EQ(g.GetValues()[n], float(u + f.counts[0] * (m + f.counts[1] * l)));
          float p[3];
          g.ElementToSpatialCoord(n, p[0], p[1], p[2]);
          const double fa = (start[0] + idx[0]) / 12.0, fb = (start[1] + idx[1]) / 16.0, fc = (start[2] + idx[2]) / 20.0;
          for (int r = 0; r < 3; ++r) EXPECT_NEAR(p[r], fa * av[r] + fb * bv[r] + fc * cv[r], 1e-3);
        }
  }
}

TEST(CCP4Map, BigEndianAndByteMaps) {
  MapFile f;
  f.nsymbt = 160;
  KxVellGrid little, big;
  std::string warnings;
  ASSERT_TRUE(ReadCCP4(f.Bytes(), little, &warnings));
  f.bigEndian = true;
  ASSERT_TRUE(ReadCCP4(f.Bytes(), big, &warnings));
  EXPECT_EQ(warnings, "");
  ASSERT_EQ(big.GetSize(), 24u);
  EXPECT_EQ(std::vector<float>(big.GetValues(), big.GetValues() + 24),
            std::vector<float>(little.GetValues(), little.GetValues() + 24));
  EXPECT_EQ(big.GetData<float>("ARMS"), 0.5f);

  MapFile b;
  b.mode = 0;
  b.counts[0] = 2, b.counts[1] = b.counts[2] = 1;
  b.stats[0] = 2, b.stats[1] = 4;
  b.bytes = {-128, 127};
  b.bigEndian = true;
  KxVellGrid g;
  ASSERT_TRUE(ReadCCP4(b.Bytes(), g, &warnings));
  // Each byte is its own value, whatever AMIN and AMAX say; they stay as data.
  EXPECT_EQ(g.GetValues()[0], -128.0f);
  EXPECT_EQ(g.GetValues()[1], 127.0f);
  EXPECT_EQ(g.GetData<float>("AMIN"), 2.0f);
  EXPECT_EQ(g.GetData<float>("AMAX"), 4.0f);
}

// 16-bit integers, unsigned 16-bit integers and half floats as mrcfile writes them (MRC2014).
TEST(CCP4Map, ModesOtherThanBytesAndRealsAreRefusedByName) {
  struct Case {
    int mode;
    const char* file;
  } cases[] = {{1, "ccp4_mode1_int16.mrc"}, {6, "ccp4_mode6_uint16.mrc"}, {12, "ccp4_mode12_float16.mrc"}};
  for (const Case& c : cases) {
    const std::string path = std::string(KX_SOURCE_DIR) + "/src/grid/testdata/" + c.file;
    KxPlatform::kxifstream in;
    ASSERT_TRUE(in.open(path.c_str())) << path;
    KxSkewGrid g;
    bool ok = true;
    EXPECT_EQ(Stderr([&] { ok = KxReadGrid(in, g, 3); }),
              "Warning: CCP4 map of mode " + std::to_string(c.mode) +
                  ": only modes 0 (signed bytes) and 2 (32-bit reals) are read\n"
                  "Warning: Problem reading CCP4 grid file\n");
    EXPECT_FALSE(ok) << c.file;
  }
}

// An int8 mask of 0 and 1 as mrcfile writes it (MRC2014, 4 x 4 x 4, one whole cell): gemmi and
// mrcfile read 0 and 1, the bytes themselves.
TEST(CCP4Map, ByteMaskReadsAsItsBytes) {
  const std::string path = std::string(KX_SOURCE_DIR) + "/src/grid/testdata/ccp4_mode0_mask.mrc";
  KxPlatform::kxifstream in;
  ASSERT_TRUE(in.open(path.c_str()));
  KxVellGrid g;
  ASSERT_TRUE(KxReadCCP4Map(in, g));
  ASSERT_EQ(g.GetXDim() * 100 + g.GetYDim() * 10 + g.GetZDim(), 555u);
  std::string bytes(64, '\0');
  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::fseek(f, 1024, SEEK_SET);
  ASSERT_EQ(std::fread(&bytes[0], 1, 64, f), 64u);
  std::fclose(f);
  unsigned ones = 0;
  for (unsigned k = 0; k < 5; ++k)
    for (unsigned j = 0; j < 5; ++j)
      for (unsigned i = 0; i < 5; ++i) {
        const float v = Value(g, i, j, k);
        EXPECT_EQ(v, float(static_cast<signed char>(bytes[(i % 4) + 4 * ((j % 4) + 4 * (k % 4))])));
        ones += v == 1.0f;
      }
  EXPECT_EQ(ones, 8u);  // the 2 x 2 x 2 block; the copied planes are the first ones, all 0
}

namespace {

bool WriteMapFile(const std::string& path, const std::string& bytes) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  const bool whole = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return std::fclose(out) == 0 && whole;
}

}  // namespace

// NSYMBT counts the bytes between the header and the values, whatever records they hold: MRC
// extended headers need not come in 80-byte symmetry records. A 4 x 4 x 4 map of the values 0 to
// 63, read from memory and from a file.
TEST(CCP4Map, ValuesStartNsymbtBytesAfterTheHeader) {
  const std::string path = ::testing::TempDir() + "ccp4_map_nsymbt_" + std::to_string(::getpid()) + ".map";
  for (int nsymbt : {0, 1, 3, 80, 84, 86, 128, 160, 70000}) {
    SCOPED_TRACE(nsymbt);
    MapFile f;
    f.counts[0] = f.counts[1] = f.counts[2] = 4;
    f.nsymbt = nsymbt;
    const std::string bytes = f.Bytes();
    ASSERT_TRUE(WriteMapFile(path, bytes));
    KxVellGrid fromMemory, fromFile;
    std::string warnings;
    ASSERT_TRUE(ReadCCP4(bytes, fromMemory, &warnings));
    EXPECT_EQ(warnings, "");
    KxPlatform::kxifstream in;
    ASSERT_TRUE(in.open(path.c_str()));
    ASSERT_TRUE(KxReadCCP4Map(in, fromFile));
    for (const KxVellGrid* g : {&fromMemory, &fromFile}) {
      ASSERT_EQ(g->GetSize(), 64u);
      std::vector<float> values(g->GetValues(), g->GetValues() + 64), expected(64);
      for (int n = 0; n < 64; ++n) expected[n] = float(n);
      EXPECT_EQ(values, expected);
    }
  }
  std::remove(path.c_str());
}

// A file's sections along z are read a chunk at a time into the grid's storage beyond the planes
// they fill, the last ones through the stream's buffer: every value lands where a read from
// memory puts it, for both value kinds and byte orders, with and without a whole-cell z (whose
// copied plane is room for the chunks too), and sections both smaller and larger than the
// stream's buffer.
TEST(CCP4Map, SectionsAlongZReadFromAFileAsFromMemory) {
  const std::string path = ::testing::TempDir() + "ccp4_map_sections_" + std::to_string(::getpid()) + ".map";
  struct Case {
    int counts[3];
    int axes[3];
  } cases[] = {{{50, 60, 40}, {2, 1, 3}}, {{50, 60, 40}, {1, 2, 3}}, {{300, 70, 9}, {2, 1, 3}}};
  for (const Case& c : cases)
    for (int mode : {2, 0})
      for (bool big : {false, true})
        for (bool wholeZ : {false, true}) {
          SCOPED_TRACE(std::to_string(c.counts[0]) + " x " + std::to_string(c.counts[1]) + " x " +
                       std::to_string(c.counts[2]) + " axes " + std::to_string(c.axes[0]) + std::to_string(c.axes[1]) +
                       " mode " + std::to_string(mode) + (big ? " big-endian" : "") + (wholeZ ? " whole z" : ""));
          MapFile f;
          std::copy_n(c.counts, 3, f.counts);
          std::copy_n(c.axes, 3, f.axes);
          f.mode = mode;
          f.bigEndian = big;
          f.nsymbt = 80;
          f.intervals[2] = wholeZ ? c.counts[2] : 2 * c.counts[2];
          const int count = c.counts[0] * c.counts[1] * c.counts[2];
          for (int n = 0; n < count; ++n) {
            if (mode == 0)
              f.bytes.push_back(static_cast<signed char>((n * 7) % 256 - 128));
            else
              f.values.push_back(float(n) * 0.25f - 3.0f);
          }
          const std::string bytes = f.Bytes();
          ASSERT_TRUE(WriteMapFile(path, bytes));
          KxVellGrid fromMemory, fromFile;
          std::string warnings;
          ASSERT_TRUE(ReadCCP4(bytes, fromMemory, &warnings));
          KxPlatform::kxifstream in;
          ASSERT_TRUE(in.open(path.c_str()));
          ASSERT_TRUE(KxReadCCP4Map(in, fromFile));
          EXPECT_EQ(in.get(), -1);  // the stream stands after the map
          ASSERT_EQ(fromFile.GetSize(), fromMemory.GetSize());
          EXPECT_EQ(fromFile.GetZDim(), unsigned(c.counts[2] + (wholeZ ? 1 : 0)));
          EXPECT_EQ(std::vector<float>(fromFile.GetValues(), fromFile.GetValues() + fromFile.GetSize()),
                    std::vector<float>(fromMemory.GetValues(), fromMemory.GetValues() + fromMemory.GetSize()));
        }
  std::remove(path.c_str());
}

TEST(CCP4Map, DamagedMapsFail) {
  struct Case {
    const char* name;
    void (*change)(MapFile&);
    size_t cut;  // bytes dropped from the end
    const char* warnings;
  } cases[] = {
      {"mode 1", [](MapFile& f) { f.mode = 1; }, 0,
       "Warning: CCP4 map of mode 1: only modes 0 (signed bytes) and 2 (32-bit reals) are read\n"},
      {"axis 4", [](MapFile& f) { f.axes[1] = 4; }, 0,
       "Warning: CCP4 map axes MAPC 1, MAPR 4, MAPS 3 are not a permutation of 1, 2, 3\n"},
      {"axis 0", [](MapFile& f) { f.axes[0] = 0; }, 0,
       "Warning: CCP4 map axes MAPC 0, MAPR 2, MAPS 3 are not a permutation of 1, 2, 3\n"},
      {"axes repeat", [](MapFile& f) { f.axes[2] = 1; }, 0,
       "Warning: CCP4 map axes MAPC 1, MAPR 2, MAPS 1 are not a permutation of 1, 2, 3\n"},
      {"no rows", [](MapFile& f) { f.counts[1] = 0; }, 0, "Warning: Invalid CCP4 grid dimensions: 2 0 4\n"},
      {"overflow", [](MapFile& f) { f.counts[0] = f.counts[1] = 100000; }, 0,
       "Warning: Grid dimensions too large for memory size: 100000 x 100000\n"},
      {"claims more than the file", [](MapFile& f) { f.counts[2] = 1000000; }, 0, "Warning: Truncated CCP4 map\n"},
      {"cut data", [](MapFile&) {}, 1, "Warning: Truncated CCP4 map\n"},
      {"cut header", [](MapFile&) {}, 1024 + 96 - 1000, "Warning: Truncated CCP4 map\n"},
      {"symmetry beyond the end", [](MapFile& f) { f.nsymbt = 80; }, 96 + 1, "Warning: Truncated CCP4 map\n"},
      {"symmetry beyond 2 GB", [](MapFile& f) { f.nsymbt = 2147483647, f.extended = 100; }, 0, "Warning: Truncated CCP4 map\n"},
      {"negative symmetry bytes", [](MapFile& f) { f.nsymbt = -80; }, 0,
       "Warning: CCP4 map of NSYMBT -80: the bytes after the header cannot be negative\n"},
      {"zero length", [](MapFile& f) { f.cell[1] = 0; }, 0, "Warning: Invalid map cell: 20 0 20 90 90 90\n"},
      {"zero intervals", [](MapFile& f) { f.intervals[2] = 0; }, 0, "Warning: Invalid map cell: 20 20 20 90 90 90\n"},
      {"angles closing no cell", [](MapFile& f) { f.cell[3] = f.cell[4] = f.cell[5] = 170; }, 0,
       "Warning: Invalid map cell: 20 20 20 170 170 170\n"},
      {"start beyond 32 bits", [](MapFile& f) { f.starts[2] = 2147483646; }, 0,
       "Warning: CCP4 map block ends beyond 32 bits: 2147483646 + 4\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapFile f;
    c.change(f);
    std::string bytes = f.Bytes();
    bytes.resize(bytes.size() - c.cut);
    KxVellGrid g;
    std::string warnings;
    EXPECT_FALSE(ReadCCP4(bytes, g, &warnings));
    EXPECT_EQ(warnings, c.warnings);
  }
}

TEST(CCP4Map, ScalarGridIsWrittenAsABox) {
  std::vector<float> values(64);
  for (unsigned n = 0; n < 64; ++n) values[n] = float(n);
  const KxScalarGrid grid(4, 4, 4, 1.3f, 0.0f, -2.0f, 0.5f, "", values.data());
  kxosstream out;
  ASSERT_TRUE(KxWriteCCP4Map(out, grid));
  const std::string file = out.str();
  ASSERT_EQ(file.size(), 1024u + 125 * 4);
  for (int w : {1, 2, 3}) EXPECT_EQ(Word(file, w), 5);
  EXPECT_EQ(Word(file, 4), 2);
  for (int w : {8, 9, 10}) EXPECT_EQ(Word(file, w), 10);
  for (int w : {11, 12, 13}) EXPECT_EQ(FloatWord(file, w), 5.0f);
  for (int w : {14, 15, 16}) EXPECT_EQ(FloatWord(file, w), 90.0f);
  EXPECT_EQ(Word(file, 23), 146);
  EXPECT_EQ(file.substr(52 * 4, 8), std::string("MAP \x44\x41\0\0", 8));
  EXPECT_EQ(file.substr(224), std::string(800, ' ') + file.substr(1024));
  // Mid 1.3 rounds to 1.5, so x starts at 1.5 / 0.5 - 2 = 1; y at -2, z at -6.
  EXPECT_EQ(Word(file, 5), 1);
  EXPECT_EQ(Word(file, 6), -2);
  EXPECT_EQ(Word(file, 7), -6);
  EXPECT_NEAR(FloatWord(file, 21), 2.9f + 4 * 2.5f + 16 * 2.5f, 1e-4);  // AMAX of the resampled values
  EXPECT_EQ(FloatWord(file, 55), 1.0f);

  KxVellGrid back;
  std::string warnings;
  ASSERT_TRUE(ReadCCP4(file, back, &warnings));
  ASSERT_EQ(back.GetXDim(), 5u);
  // The box point at x = 1.0 lies 0.45 / 0.5 of a step beyond the source's first plane.
  float x, y, z;
  back.ElementToSpatialCoord(0, x, y, z);
  EXPECT_NEAR(x, 0.5f, 1e-5);
  EXPECT_NEAR(z, -3.0f, 1e-5);
  const float v = Value(back, 1, 1, 1);  // at (1.0, -0.5, -2.5)
  EXPECT_NEAR(v, 0.9f * 1 + 0.5f * 4 + 0.5f * 16, 1e-4);
}

TEST(CCP4Map, SkewGridRoundTripKeepsItsHeader) {
  MapFile f;
  f.starts[0] = -3, f.starts[1] = 5, f.starts[2] = 1;
  f.intervals[0] = 2;  // x holds the whole cell
  f.intervals[1] = 16, f.intervals[2] = 20;
  const float cell[6] = {30, 40, 50, 70, 80, 100};
  std::copy_n(cell, 6, f.cell);
  f.ispg = 4;
  KxVellGrid g;
  std::string warnings;
  ASSERT_TRUE(ReadCCP4(f.Bytes(), g, &warnings));
  const std::string file = Written(g);
  EXPECT_EQ(Word(file, 1), 3);  // the copied plane
  EXPECT_EQ(Word(file, 2), 3);
  const int words[6] = {-3, 5, 1, 2, 16, 20};
  for (int w = 5; w <= 10; ++w) EXPECT_EQ(Word(file, w), words[w - 5]);
  for (int w = 11; w <= 16; ++w) EXPECT_EQ(FloatWord(file, w), cell[w - 11]);
  EXPECT_EQ(Word(file, 23), 4);
  EXPECT_EQ(FloatWord(file, 20), -1.0f);
  EXPECT_EQ(FloatWord(file, 22), 0.0f);
  EXPECT_EQ(FloatWord(file, 55), 0.5f);

  KxVellGrid again;
  ASSERT_TRUE(ReadCCP4(file, again, &warnings));
  // Three columns against two intervals: no longer a whole cell, so nothing is added.
  ASSERT_EQ(again.GetXDim(), 3u);
  EXPECT_EQ(std::vector<float>(again.GetValues(), again.GetValues() + 36),
            std::vector<float>(g.GetValues(), g.GetValues() + 36));
  EXPECT_EQ(Value(again, 2, 2, 1), Value(again, 0, 2, 1));
  float p[3], q[3];
  g.ElementToSpatialCoord(5, p[0], p[1], p[2]);
  again.ElementToSpatialCoord(5, q[0], q[1], q[2]);
  for (int r = 0; r < 3; ++r) EXPECT_NEAR(p[r], q[r], 1e-4);
}

TEST(CCP4Map, SigmaScalesTheWrittenValues) {
  MapFile f;
  KxVellGrid g;
  std::string warnings;
  ASSERT_TRUE(ReadCCP4(f.Bytes(), g, &warnings));
  g.SetData<bool>("kx_no_norm", true);
  g.SetData<float>("SIGMA", 2.0f);
  const std::string file = Written(g);
  EXPECT_EQ(FloatWord(file, 257 + 23), 46.0f);

  g.SetData<float>("SIGMA", 0.0f);
  kxosstream out;
  bool ok = true;
  EXPECT_EQ(Stderr([&] { ok = KxWriteCCP4Map(out, g); }),
            "Warning: KxWriteCCP4: cached SIGMA value is 0.0, grid values will be zero, failing...\n");
  EXPECT_FALSE(ok);
  EXPECT_EQ(out.str(), "");
}

TEST(CCP4Map, UnwritableMapsAreRefused) {
  KxCCP4Map map;
  kxosstream out;
  EXPECT_FALSE(map.Write(out));  // no data
  map.nc = map.nr = map.ns = 1;
  map.mapc = 1, map.mapr = 2, map.maps = 3;
  map.ResizeData(1);
  map.mode = 0;
  bool ok = true;
  EXPECT_EQ(Stderr([&] { ok = map.Write(out); }),
            "Warning: KxCCP4Map::Can only write CCP4 Maps of type 2 (Real Numbers)\n");
  EXPECT_FALSE(ok);
  map.mode = 2;
  map.mapr = 1;
  EXPECT_EQ(Stderr([&] { ok = map.Write(out); }), "Warning: KxCCP4Map::indices not independent!\n");
  EXPECT_FALSE(ok);
  EXPECT_EQ(out.str(), "");

  KxVellGrid noCell;
  noCell.SetDimensions(2, 2, 2);
  const float matrix[9] = {1, 0.5f, 0, 0, 1, 0, 0, 0, 1};
  noCell.SetCellMatrix(matrix);
  noCell.SetSpaceGroup(1);
  EXPECT_EQ(Stderr([&] { ok = KxWriteCCP4Map(out, noCell); }),
            "Warning: KxCCP4Map: the grid has a cell matrix but no unit cell\n");
  EXPECT_FALSE(ok);
  EXPECT_EQ(out.str(), "");
}
