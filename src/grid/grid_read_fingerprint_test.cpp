// Grid files read as they always were: a fingerprint of everything a read gives (result, counts,
// geometry, cell, flags, space group, title, statistics, every value of every set and the
// position of every point) for the real maps, the fuzz seeds and generated CCP4 maps of every
// axis order, whole-cell combination and byte order, read from memory, from a file and from a
// stream of unknown length. Recorded before the CCP4 read path was rewritten for speed: a
// changed fingerprint is a change in what a user reads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "grid/grid_file_io.h"
#include "grid/grid_test_util.h"
#include "platform/file_stream.h"
#include "platform/gzip_stream.h"
#include "platform/memory_stream.h"

namespace KxSystem {
namespace grid_read_fingerprint_test {

using KxGridTest::MapFile;
using KxGridTest::Stderr;

class Fnv {
 public:
  void Bytes(const void* data, size_t n) {
    const unsigned char* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) m_hash = (m_hash ^ b[i]) * 1099511628211ull;
  }
  template <class T>
  void Add(const T& v) {
    Bytes(&v, sizeof v);
  }
  std::uint64_t Hash() const { return m_hash; }

 private:
  std::uint64_t m_hash = 1469598103934665603ull;
};

template <class T>
void AddMultiGrid(Fnv& f, const KxMultiGrid<T>& g) {
  unsigned n[3];
  g.GetDimensions(n[0], n[1], n[2]);
  f.Bytes(n, sizeof n);
  f.Add(g.GetNumGrids());
  f.Bytes(g.GetValues(), sizeof(T) * size_t(g.GetSize()) * g.GetNumGrids());
}

std::uint64_t Fingerprint(bool ok, const KxVellGrid& g) {
  Fnv f;
  f.Add(ok);
  const KxMultiGrid<float>& floats = g.GetFloatMultiGrid();
  const float geometry[4] = {g.GetXMid(), g.GetYMid(), g.GetZMid(), g.GetSpacing()};
  f.Bytes(geometry, sizeof geometry);
  const bool has[4] = {floats.HasXMid(), floats.HasYMid(), floats.HasZMid(), g.HasSpacing()};
  f.Bytes(has, sizeof has);
  const std::string title = g.GetTitle();
  f.Bytes(title.data(), title.size());
  float matrix[9] = {};
  f.Add(g.GetCellMatrix(matrix));
  f.Bytes(matrix, sizeof matrix);
  float cell[6];
  g.GetUnitCell(cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]);
  f.Bytes(cell, sizeof cell);
  int counts[3];
  g.GetCellCounts(counts[0], counts[1], counts[2]);
  f.Bytes(counts, sizeof counts);
  const int words[5] = {int(g.GetAxisFlags()), g.GetNumFloatGrids(), g.GetNumIntGrids(), g.GetSpaceGroup(),
                        g.GetGridType()};
  f.Bytes(words, sizeof words);
  for (const char* name : {"AMEAN", "AMIN", "AMAX", "ARMS"}) {
    f.Add(g.HasData(name));
    if (g.HasData(name)) f.Add(g.GetData<float>(name));
  }
  AddMultiGrid(f, floats);
  AddMultiGrid(f, g.GetIntMultiGrid());
  for (unsigned p = 0; p < g.GetSize(); ++p) {
    float q[3];
    g.ElementToSpatialCoord(p, q[0], q[1], q[2]);
    f.Bytes(q, sizeof q);
  }
  return f.Hash();
}

// The fingerprint of what the read gave; *read (when given) whether it succeeded.
std::uint64_t Read(KxPlatform::kxistream& in, unsigned type, bool* read) {
  KxVellGrid g;
  bool ok = false;
  Stderr([&] { ok = KxReadGridFile(in, g, type); });
  if (read) *read = ok;
  return Fingerprint(ok, g);
}

std::uint64_t ReadMemory(const std::string& bytes, unsigned type, bool* read = nullptr) {
  KxPlatform::kxisstream in;
  in.open(bytes.data(), bytes.size(), false);
  return Read(in, type, read);
}

// Through a stream that cannot tell its length (a gzip reader passes plain bytes through).
std::uint64_t ReadUnsized(const std::string& bytes, unsigned type) {
  KxPlatform::kxisstream inner;
  inner.open(bytes.data(), bytes.size(), false);
  KxPlatform::kxigzstream in(&inner, false);
  return Read(in, type, nullptr);
}

std::uint64_t ReadFile(const std::string& path, unsigned type, bool* read = nullptr) {
  KxPlatform::kxifstream in;
  EXPECT_TRUE(in.open(path.c_str())) << path;
  return Read(in, type, read);
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The bytes as a file of their own, removed with this object.
class ScratchFile {
 public:
  explicit ScratchFile(const std::string& bytes) {
    char name[] = "/tmp/kx_grid_fingerprint_XXXXXX";
    const int fd = mkstemp(name);
    m_path = name;
    if (fd >= 0) {
      EXPECT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
      close(fd);
    }
  }
  ~ScratchFile() { std::remove(m_path.c_str()); }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

TEST(GridReadFingerprints, RealMapsAndFuzzSeeds) {
  const std::string datafiles = "/usr/lib/python3/dist-packages/gridData/tests/datafiles/";
  const std::string seeds = std::string(KX_SOURCE_DIR) + "/fuzz/corpus/grid_read/";
  // The fuzz target picks the reader by the first byte: Ascii, GRD, GRASP, CCP4, XPLOR.
  const unsigned seedType[5] = {5, 2, 1, 3, 4};
  struct Case {
    std::string path;
    bool seed;
    bool read;
    std::uint64_t fingerprint;
  } cases[] = {
      {datafiles + "test.ccp4", false, true, 0x4de2dbdbe9cf1937ull},
      {datafiles + "1jzv.ccp4", false, true, 0x53c08c6d4f117cfaull},
      {seeds + "ascii_crlf", true, true, 0xcea470aca695dc33ull},
      {seeds + "ascii_short", true, false, 0xfc7d2342a34a9a36ull},
      {seeds + "ascii_values", true, true, 0xdf0844bc57f705f1ull},
      {seeds + "ccp4_bytes_big_endian", true, true, 0xc0b9cbdbb629cd5dull},
      {seeds + "ccp4_triclinic_swapped_axes", true, true, 0x93cec0dd3f899d44ull},
      {seeds + "ccp4_whole_cell", true, true, 0x17de1cf219b8776ull},
      {seeds + "grasp_bad_length", true, false, 0x4323c1f00e8fb7ecull},
      {seeds + "grasp_head", true, false, 0xc22ff4663e8ecf13ull},
      {seeds + "grd_full", true, true, 0x4f101ed16b3f705dull},
      {seeds + "grd_point_no_tail", true, true, 0xb52aab5d23cd02c4ull},
      {seeds + "xplor_binary", true, true, 0x923532a6d2c4515dull},
      {seeds + "xplor_extent_past_int", true, false, 0x1db66a764b52082cull},
      {seeds + "xplor_text", true, true, 0x4c28bd2a4d5ee52cull},
  };
  for (const Case& c : cases) {
    const std::string bytes = FileBytes(c.path);
    ASSERT_FALSE(bytes.empty()) << c.path;
    bool read = false;
    const std::uint64_t got = c.seed ? ReadMemory(bytes.substr(1), seedType[(unsigned char)bytes[0] % 5], &read)
                                     : ReadFile(c.path, 3, &read);
    EXPECT_EQ(read, c.read) << c.path;
    if (!c.seed) {
      EXPECT_EQ(ReadUnsized(bytes, 3), got) << c.path;
    }
    EXPECT_EQ(got, c.fingerprint) << c.path << std::hex << " 0x" << got;
  }
}

// Maps of 37 x 23 x 11 points in file order (more than a block of any reordering in each
// direction, and no multiple of one), from a triclinic cell with starts off the origin; the
// whole-cell axes of each variant hold exactly one cell. Each variant in both byte orders, with
// and without symmetry records.
std::vector<MapFile> Variants(const int (&axes)[3], int mode) {
  std::vector<MapFile> out;
  for (unsigned whole : {0u, 1u, 2u, 4u, 3u, 7u})
    for (bool big : {false, true}) {
      MapFile f;
      f.counts[0] = 37, f.counts[1] = 23, f.counts[2] = 11;
      std::copy_n(axes, 3, f.axes);
      f.mode = mode;
      const int starts[3] = {-5, 7, 2};
      std::copy_n(starts, 3, f.starts);
      const float cell[6] = {30, 40, 50, 70, 80, 100};
      std::copy_n(cell, 6, f.cell);
      for (int d = 0; d < 3; ++d) {
        const int a = axes[d] - 1;
        f.intervals[a] = (whole >> a) & 1u ? f.counts[d] : 2 * f.counts[d] + 3;
      }
      f.bigEndian = big;
      f.nsymbt = big ? 160 : 0;
      f.ispg = 5;
      const int count = 37 * 23 * 11;
      for (int n = 0; n < count; ++n) {
        if (mode == 0)
          f.bytes.push_back(static_cast<signed char>((n * 37) % 256 - 128));
        else
          f.values.push_back(float(n) * 0.37f - 1000.0f);
      }
      out.push_back(f);
    }
  // Beyond the reader's chunk of 65536 values, and one whole cell along every axis.
  if (mode == 2) {
    MapFile f;
    f.counts[0] = 70, f.counts[1] = 40, f.counts[2] = 30;
    std::copy_n(axes, 3, f.axes);
    for (int d = 0; d < 3; ++d) f.intervals[axes[d] - 1] = f.counts[d];
    for (int n = 0; n < 70 * 40 * 30; ++n) f.values.push_back(float(n % 9973) * 1.5f);
    out.push_back(f);
  }
  return out;
}

TEST(GridReadFingerprints, GeneratedCCP4MapsOfEveryAxisOrder) {
  struct Case {
    int axes[3];
    std::uint64_t reals;  // mode 2
    std::uint64_t bytes;  // mode 0
  } cases[] = {
      {{1, 2, 3}, 0xb92cc0790f4e18c6ull, 0x10810cf7a917a443ull},
      {{1, 3, 2}, 0x869a018c34dd164ull, 0x862ff6b146da2a0bull},
      {{2, 1, 3}, 0x31c4273a68dd9339ull, 0xada724858324aa2bull},
      {{2, 3, 1}, 0x425c039339a01957ull, 0x3a9a564017f86e87ull},
      {{3, 1, 2}, 0x72d7b6d06b7b9d8ull, 0xc8bb653de3f5aec3ull},
      {{3, 2, 1}, 0xad6762bfe7496659ull, 0x818468334e96b023ull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.axes[0] * 100 + c.axes[1] * 10 + c.axes[2]);
    for (int mode : {2, 0}) {
      Fnv all;
      for (const MapFile& f : Variants(c.axes, mode)) {
        const std::string bytes = f.Bytes();
        bool read = false;
        const std::uint64_t memory = ReadMemory(bytes, 3, &read);
        EXPECT_TRUE(read);
        EXPECT_EQ(ReadFile(ScratchFile(bytes).Path(), 3), memory);
        EXPECT_EQ(ReadUnsized(bytes, 3), memory);
        all.Add(memory);
      }
      EXPECT_EQ(all.Hash(), mode == 2 ? c.reals : c.bytes) << "mode " << mode << std::hex << " 0x" << all.Hash();
    }
  }
}

}  // namespace grid_read_fingerprint_test
}  // namespace KxSystem
