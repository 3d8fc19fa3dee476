#include "grid/ccp4_map.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "grid/float_transpose.h"
#include "grid/grid_base.h"
#include "grid/grid_resample.h"
#include "grid/periodic_values.h"
#include "platform/byte_swap_io.h"
#include "platform/file_stream.h"
#include "platform/memory_stream.h"
#include "system/block_memory.h"
#include "system/error_handler.h"

using KxPlatform::kxistream;
using KxPlatform::kxostream;

namespace KxSystem {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "CCP4 maps are written little-endian, as the host holds them");

namespace {

constexpr size_t kHeaderBytes = 1024;
constexpr size_t kHeaderWords = kHeaderBytes / 4;
constexpr size_t kSymmetryRecordBytes = 80;
// Word indices (from 0) that hold no number and keep their bytes in either byte order.
constexpr size_t kMapWord = 52;
constexpr size_t kLabelsWord = 56;
// Values arrive in chunks of this many, so that storage grows only with what the stream
// really supplies.
constexpr size_t kChunkValues = 1 << 16;
// Values are placed in chunks of sections of at least the stream buffer's size, which stay in
// cache.
constexpr size_t kChunkBytes = KxPlatform::kKxStreamBufferSize;
// Rows (or sections) turned at once where they run along x: a cache line of floats.
constexpr size_t kRun = 16;
// Reads from a file of at least this many bytes skip the stream's buffer.
constexpr size_t kStraightBytes = size_t(1) << 16;
// Sections read at once into a grid's free planes: at least kStraightBytes, and few enough to
// stay in cache until they are placed.
constexpr size_t kPlaneChunkBytes = size_t(256) << 10;
// A first word beyond this (a column count no map has) means the other byte order.
constexpr std::int64_t kSwappedCountLimit = 131072;

class HeaderWords {
 public:
  explicit HeaderWords(unsigned char* bytes) : m_bytes(bytes) {}
  int Int(size_t w) const {
    std::int32_t v;
    std::memcpy(&v, m_bytes + 4 * w, 4);
    return v;
  }
  float Float(size_t w) const {
    float v;
    std::memcpy(&v, m_bytes + 4 * w, 4);
    return v;
  }
  void Put(size_t w, int v) {
    const std::int32_t i = v;
    std::memcpy(m_bytes + 4 * w, &i, 4);
  }
  void Put(size_t w, float v) { std::memcpy(m_bytes + 4 * w, &v, 4); }

 private:
  unsigned char* m_bytes;
};

// The header fields of a map from its 1024 bytes, already in host byte order.
void DecodeHeader(unsigned char* bytes, KxCCP4Map& map) {
  const HeaderWords w(bytes);
  map.nc = w.Int(0);
  map.nr = w.Int(1);
  map.ns = w.Int(2);
  map.mode = w.Int(3);
  map.ncstart = w.Int(4);
  map.nrstart = w.Int(5);
  map.nsstart = w.Int(6);
  map.nx = w.Int(7);
  map.ny = w.Int(8);
  map.nz = w.Int(9);
  for (size_t i = 0; i < 6; ++i) map.cell[i] = w.Float(10 + i);
  map.mapc = w.Int(16);
  map.mapr = w.Int(17);
  map.maps = w.Int(18);
  map.amin = w.Float(19);
  map.amax = w.Float(20);
  map.amean = w.Float(21);
  map.ispg = w.Int(22);
  map.nsymbt = w.Int(23);
  map.lskflg = w.Int(24);
  for (size_t i = 0; i < 9; ++i) map.skwmat[i] = w.Float(25 + i);
  for (size_t i = 0; i < 3; ++i) map.skwtrn[i] = w.Float(34 + i);
  for (size_t i = 0; i < 15; ++i) map.spare[i] = w.Int(37 + i);
  std::memcpy(map.map, bytes + 4 * kMapWord, 4);
  std::memcpy(map.stamp, bytes + 4 * (kMapWord + 1), 4);
  map.arms = w.Float(54);
  map.nlabl = w.Int(55);
  std::memcpy(map.labels, bytes + 4 * kLabelsWord, sizeof map.labels);
}

void EncodeHeader(const KxCCP4Map& map, unsigned char* bytes) {
  HeaderWords w(bytes);
  const int ints1[10] = {map.nc,      map.nr,      map.ns,      map.mode, map.ncstart,
                         map.nrstart, map.nsstart, map.nx,      map.ny,   map.nz};
  for (size_t i = 0; i < 10; ++i) w.Put(i, ints1[i]);
  for (size_t i = 0; i < 6; ++i) w.Put(10 + i, map.cell[i]);
  w.Put(16, map.mapc);
  w.Put(17, map.mapr);
  w.Put(18, map.maps);
  w.Put(19, map.amin);
  w.Put(20, map.amax);
  w.Put(21, map.amean);
  w.Put(22, map.ispg);
  w.Put(23, int(map.symmetry.size() * kSymmetryRecordBytes));
  w.Put(24, map.lskflg);
  for (size_t i = 0; i < 9; ++i) w.Put(25 + i, map.skwmat[i]);
  for (size_t i = 0; i < 3; ++i) w.Put(34 + i, map.skwtrn[i]);
  for (size_t i = 0; i < 15; ++i) w.Put(37 + i, map.spare[i]);
  std::memcpy(bytes + 4 * kMapWord, map.map, 4);
  std::memcpy(bytes + 4 * (kMapWord + 1), map.stamp, 4);
  w.Put(54, map.arms);
  w.Put(55, map.nlabl);
  std::memcpy(bytes + 4 * kLabelsWord, map.labels, sizeof map.labels);
}

// The strides, in an x-fastest array, of the file's columns, rows and sections; false when the
// axis words are not a permutation of 1, 2, 3.
bool FileStrides(const KxCCP4Map& map, size_t stride[3]) {
  const int axis[3] = {map.mapc, map.mapr, map.maps};
  const size_t count[3] = {size_t(map.nc), size_t(map.nr), size_t(map.ns)};
  size_t along[3] = {0, 0, 0};
  for (int d = 0; d < 3; ++d) {
    if (axis[d] < 1 || axis[d] > 3 || along[axis[d] - 1]) return false;
    along[axis[d] - 1] = count[d];
  }
  const size_t axisStride[3] = {1, along[0], along[0] * along[1]};
  for (int d = 0; d < 3; ++d) stride[d] = axisStride[axis[d] - 1];
  return true;
}

bool AxesRefused(const KxCCP4Map& map) {
  KxWarning("CCP4 map axes MAPC %d, MAPR %d, MAPS %d are not a permutation of 1, 2, 3", map.mapc, map.mapr,
            map.maps);
  return false;
}

// Rounds to the nearest integer, halves towards zero; false when the result leaves 32 bits.
bool RoundToInt(double q, int& out) {
  if (!std::isfinite(q) || std::fabs(q) > 2147483000.0) return false;
  double t = std::trunc(q);
  if (t - q > 0.5)
    t -= 1;
  else if (q - t > 0.5)
    t += 1;
  out = int(t);
  return true;
}

bool Invert3(const double m[9], double inv[9]) {
  const double c0 = m[4] * m[8] - m[5] * m[7];
  const double c1 = m[5] * m[6] - m[3] * m[8];
  const double c2 = m[3] * m[7] - m[4] * m[6];
  const double det = m[0] * c0 + m[1] * c1 + m[2] * c2;
  if (det == 0 || !std::isfinite(det)) return false;
  inv[0] = c0 / det;
  inv[1] = (m[2] * m[7] - m[1] * m[8]) / det;
  inv[2] = (m[1] * m[5] - m[2] * m[4]) / det;
  inv[3] = c1 / det;
  inv[4] = (m[0] * m[8] - m[2] * m[6]) / det;
  inv[5] = (m[2] * m[3] - m[0] * m[5]) / det;
  inv[6] = c2 / det;
  inv[7] = (m[1] * m[6] - m[0] * m[7]) / det;
  inv[8] = (m[0] * m[4] - m[1] * m[3]) / det;
  return true;
}

void SetWrittenHeader(KxCCP4Map& map) {
  map.Clear();
  map.mode = 2;
  map.mapc = 1;
  map.mapr = 2;
  map.maps = 3;
  std::memcpy(map.map, "MAP ", 4);
  const unsigned char stamp[4] = {0x44, 0x41, 0x00, 0x00};
  std::memcpy(map.stamp, stamp, 4);
}

// count bytes in chunks; false when the stream ends first.
bool ReadBytes(kxistream& in, std::vector<unsigned char>& out, size_t count) {
  out.clear();
  while (out.size() < count) {
    const size_t have = out.size();
    const size_t n = std::min(kChunkValues * 4, count - have);
    out.resize(have + n);
    if (in.read(out.data() + have, n) < n) return false;
  }
  return true;
}

// A map value in its file form as a float: a mode-2 real as stored or byte-reversed, a mode-0
// byte as its own signed value (masks and segmentations of 0 and 1, as today's map writers mean
// it; AMIN and AMAX only describe the values).
struct RealValue {
  static constexpr size_t kBytes = 4;
  float operator()(const unsigned char* p) const {
    float v;
    std::memcpy(&v, p, 4);
    return v;
  }
};
struct SwappedRealValue {
  static constexpr size_t kBytes = 4;
  float operator()(const unsigned char* p) const {
    const std::uint32_t word = std::uint32_t(p[3]) | std::uint32_t(p[2]) << 8 | std::uint32_t(p[1]) << 16 |
                               std::uint32_t(p[0]) << 24;
    float v;
    std::memcpy(&v, &word, 4);
    return v;
  }
};
struct ByteValue {
  static constexpr size_t kBytes = 1;
  float operator()(const unsigned char* p) const { return float(static_cast<signed char>(*p)); }
};

// Where the file's columns, rows and sections go in the grid's x-fastest array.
struct FileLayout {
  size_t count[3];   // NC, NR, NS
  size_t stride[3];  // of each file dimension in the grid
  size_t values;     // of the grid's storage
  size_t SectionValues() const { return count[0] * count[1]; }
};

// dst[b * dstStride + a] = value of src element a * srcStride + b, for a < na and b < nb: a
// matrix turned so that what runs along a in the file runs along x in the grid. In runs of
// kRun along a, each writing a whole cache line, where value by value each write would land on
// a line of its own.
template <class Value>
void Turn(const unsigned char* src, size_t srcStride, size_t na, size_t nb, float* dst, size_t dstStride) {
  const Value value;
  constexpr size_t w = Value::kBytes;
  for (size_t a0 = 0; a0 < na; a0 += kRun) {
    const size_t run = std::min(kRun, na - a0);
    for (size_t b = 0; b < nb; ++b) {
      const unsigned char* from = src + (a0 * srcStride + b) * w;
      float* to = dst + b * dstStride + a0;
      for (size_t a = 0; a < run; ++a) to[a] = value(from + a * srcStride * w);
    }
  }
}

template <>
void Turn<RealValue>(const unsigned char* src, size_t srcStride, size_t na, size_t nb, float* dst, size_t dstStride) {
  KxTransposeFloats(src, srcStride, na, nb, dst, dstStride);
}

// Rows [first, first + rows) of the file (counted over all sections, NC values each), in file
// order at bytes, each value stored at its place in the grid's values, for a file whose columns
// or rows run along x.
template <class Value>
void StoreRows(const unsigned char* bytes, size_t first, size_t rows, const FileLayout& f, float* values) {
  const Value value;
  constexpr size_t w = Value::kBytes;
  const size_t nc = f.count[0], nr = f.count[1];
  const size_t* stride = f.stride;
  // Rows along x whose sections lie side by side along y continue each other there: the rows of
  // all the sections are turned as one matrix.
  if (stride[0] != 1 && stride[2] == nr) return Turn<Value>(bytes, nc, rows, nc, values + first, stride[0]);
  for (size_t r = first, end = first + rows; r < end;) {
    const size_t l = r / nr, m0 = r % nr, m1 = std::min(nr, m0 + (end - r));
    float* plane = values + l * stride[2];
    if (stride[0] == 1) {
      for (size_t m = m0; m < m1; ++m, bytes += nc * w) {
        float* dst = plane + m * stride[1];
        for (size_t u = 0; u < nc; ++u) dst[u] = value(bytes + u * w);
      }
    } else {
      Turn<Value>(bytes, nc, m1 - m0, nc, plane + m0, stride[0]);
      bytes += (m1 - m0) * nc * w;
    }
    r += m1 - m0;
  }
}

// Sections [first, first + sections) of the file, in file order at bytes, each value stored at
// its place in the grid's values, whichever file dimension runs along x.
template <class Value>
void StoreSections(const unsigned char* bytes, size_t first, size_t sections, const FileLayout& f, float* values) {
  constexpr size_t w = Value::kBytes;
  const size_t nc = f.count[0], nr = f.count[1], section = f.SectionValues();
  const size_t* stride = f.stride;
  if (stride[2] != 1) {
    StoreRows<Value>(bytes, first * nr, sections * nr, f, values);
    return;
  }
  for (size_t m = 0; m < nr; ++m)
    Turn<Value>(bytes + m * nc * w, section, sections, nc, values + m * stride[1] + first, stride[0]);
}

void StoreSections(const KxCCP4Map& map, bool swap, const unsigned char* bytes, size_t first, size_t sections,
                   const FileLayout& f, float* values) {
  if (map.mode == 0)
    StoreSections<ByteValue>(bytes, first, sections, f, values);
  else if (swap)
    StoreSections<SwappedRealValue>(bytes, first, sections, f, values);
  else
    StoreSections<RealValue>(bytes, first, sections, f, values);
}

void StoreRows(const KxCCP4Map& map, bool swap, const unsigned char* bytes, size_t first, size_t rows,
               const FileLayout& f, float* values) {
  if (map.mode == 0)
    StoreRows<ByteValue>(bytes, first, rows, f, values);
  else if (swap)
    StoreRows<SwappedRealValue>(bytes, first, rows, f, values);
  else
    StoreRows<RealValue>(bytes, first, rows, f, values);
}

// Bytes the stream still holds where it can tell (a file, a memory stream), else -1.
std::int64_t BytesLeft(kxistream& in) {
  if (auto* file = dynamic_cast<KxPlatform::kxifstream*>(&in)) {
    const std::int64_t size = file->size(), here = file->tell();
    return size > 0 && here >= 0 && size >= here ? size - here : -1;
  }
  if (dynamic_cast<KxPlatform::kxisstream*>(&in)) return std::int64_t(in.buffered().size());
  return -1;
}

// Consecutive blocks of a stream's bytes. From a file, past what the stream holds buffered, they
// come straight from its descriptor, one copy less than through the stream's buffer; the stream
// is moved past them when the reader goes.
class StraightReader {
 public:
  explicit StraightReader(kxistream& in) : m_in(in), m_file(dynamic_cast<KxPlatform::kxifstream*>(&in)) {}
  StraightReader(const StraightReader&) = delete;
  StraightReader& operator=(const StraightReader&) = delete;
  ~StraightReader() { Finish(); }

  // Moves the stream past the bytes read straight, so that it reads on from there; at the end of
  // the file it then reports the end.
  void Finish() {
    if (m_straight) m_file->seek(m_offset);
    m_straight = false;
  }

  // n bytes into out; false when fewer arrive.
  bool Read(unsigned char* out, size_t n) {
    if (!m_straight) {
      if (!m_file || n < kStraightBytes) return m_in.read(out, n) == n;
      const std::string_view held = m_in.buffered();
      const size_t take = std::min(held.size(), n);
      std::memcpy(out, held.data(), take);
      m_in.consume(take);
      if (take == n) return true;
      // The stream's buffer is used up, so its descriptor stands where the stream does.
      m_straight = true;
      m_offset = m_in.tell();
      out += take;
      n -= take;
    }
    while (n > 0) {
      const std::int64_t got =
          m_file->pread(out, std::int32_t(std::min<size_t>(n, size_t(1) << 30)), std::uint64_t(m_offset));
      if (got <= 0) return false;
      out += got;
      n -= size_t(got);
      m_offset += got;
    }
    return true;
  }

 private:
  kxistream& m_in;
  KxPlatform::kxifstream* m_file;
  bool m_straight = false;
  std::int64_t m_offset = 0;
};

// A block of scratch bytes, reused by the next read of its size.
class ScratchBytes {
 public:
  explicit ScratchBytes(size_t n) : m_bytes(static_cast<unsigned char*>(KxAllocateBlock(n))), m_size(n) {}
  ScratchBytes(const ScratchBytes&) = delete;
  ScratchBytes& operator=(const ScratchBytes&) = delete;
  ~ScratchBytes() { KxFreeBlock(m_bytes, m_size); }
  unsigned char* Bytes() { return m_bytes; }

 private:
  unsigned char* m_bytes;
  size_t m_size;
};

// Rows [first, ...) of the map from the stream, placed from the stream's own buffer as it fills:
// memory the stream has touched already and that stays in cache, where scratch of their own
// would be fresh pages on a first read. False when the stream ends first.
bool StoreBufferedRows(kxistream& in, const KxCCP4Map& map, bool swap, size_t first, const FileLayout& f,
                       float* values) {
  const size_t rowBytes = f.count[0] * (map.mode == 0 ? 1 : 4), rows = f.count[1] * f.count[2];
  std::vector<unsigned char> row;
  for (size_t r = first; r < rows;) {
    const std::string_view view = in.buffered();
    const size_t whole = std::min(view.size() / rowBytes, rows - r);
    if (whole > 0) {
      StoreRows(map, swap, reinterpret_cast<const unsigned char*>(view.data()), r, whole, f, values);
      in.consume(whole * rowBytes);
      r += whole;
      continue;
    }
    // A row split between two fills of the buffer, or longer than the buffer, is put together.
    row.resize(rowBytes);
    if (in.read(row.data(), rowBytes) < rowBytes) return false;
    StoreRows(map, swap, row.data(), r, 1, f, values);
    ++r;
  }
  return true;
}

// The map's values into the grid's (f.values of them): from held (the whole data in file order)
// or else from the stream. False when the stream ends first.
bool StoreValues(kxistream& in, const KxCCP4Map& map, bool swap, const unsigned char* held, const FileLayout& f,
                 float* values) {
  const size_t w = map.mode == 0 ? 1 : 4;
  const size_t sectionBytes = f.SectionValues() * w, sections = f.count[2];
  StraightReader reader(in);
  // Reals that lie in the grid as in the file go straight into place.
  if (w == 4 && f.stride[0] == 1 && f.stride[1] == f.count[0] && f.stride[2] == f.SectionValues()) {
    unsigned char* out = reinterpret_cast<unsigned char*>(values);
    const size_t n = sections * sectionBytes;
    if (held)
      std::memcpy(out, held, n);
    else if (!reader.Read(out, n))
      return false;
    if (swap) KxPlatform::KxSwapByteOrder(values, n / 4, 4);
    return true;
  }
  if (held) {
    StoreSections(map, swap, held, 0, sections, f, values);
    return true;
  }
  const bool fromFile = dynamic_cast<KxPlatform::kxifstream*>(&in) != nullptr;
  if (fromFile && f.stride[2] > f.stride[0] && f.stride[2] > f.stride[1]) {
    // Sections along z fill the grid plane by plane. Chunks of them are read, one call each, into
    // the grid's own storage beyond the planes they fill and placed from there: no memory of
    // their own, and whole sections turned at once. The last one or two, left no room, come
    // through the stream's buffer.
    const size_t planeBytes = f.stride[2] * 4, storageBytes = f.values * 4;
    unsigned char* storage = reinterpret_cast<unsigned char*>(values);
    const size_t per = (kPlaneChunkBytes + sectionBytes - 1) / sectionBytes;
    size_t first = 0;
    for (;;) {
      const size_t room = (storageBytes - first * planeBytes) / (planeBytes + sectionBytes);
      const size_t n = std::min({per, room, sections - first});
      if (n == 0) break;
      unsigned char* raw = storage + storageBytes - n * sectionBytes;
      if (!reader.Read(raw, n * sectionBytes)) return false;
      StoreSections(map, swap, raw, first, n, f, values);
      first += n;
    }
    reader.Finish();
    return StoreBufferedRows(in, map, swap, first * f.count[1], f, values);
  }
  // A file's sections larger than the buffer come in fewer, larger reads as chunks below.
  if (f.stride[2] != 1 && (!fromFile || sectionBytes <= kChunkBytes))
    return StoreBufferedRows(in, map, swap, 0, f, values);
  // Sections that run along x are placed kRun or more at a time, for runs, in chunks that stay
  // in cache while they are placed.
  const size_t per = std::min(sections, std::max(kRun, (kChunkBytes + sectionBytes - 1) / sectionBytes));
  ScratchBytes chunk(per * sectionBytes);
  for (size_t first = 0; first < sections; first += per) {
    const size_t n = std::min(per, sections - first);
    if (!reader.Read(chunk.Bytes(), n * sectionBytes)) return false;
    StoreSections(map, swap, chunk.Bytes(), first, n, f, values);
  }
  return true;
}

}  // namespace

void KxCCP4Map::Clear() {
  nc = nr = ns = mode = 0;
  ncstart = nrstart = nsstart = 0;
  nx = ny = nz = 0;
  std::fill_n(cell, 6, 0.0f);
  mapc = mapr = maps = 0;
  amin = amax = amean = 0;
  ispg = nsymbt = lskflg = 0;
  std::fill_n(skwmat, 9, 0.0f);
  std::fill_n(skwtrn, 3, 0.0f);
  std::fill_n(spare, 15, 0);
  std::memset(map, 0, sizeof map);
  std::memset(stamp, 0, sizeof stamp);
  arms = 0;
  nlabl = 0;
  std::memset(labels, ' ', sizeof labels);
  symmetry.clear();
  std::vector<float>().swap(data);
}

bool KxCCP4Map::SetFromVellGrid(const KxVellGrid& grid) {
  float matrix[9];
  if (!grid.GetCellMatrix(matrix) || grid.GetSpaceGroup() == 0) {
    KxVellGrid regular;
    if (!regular.Regularize(grid, 0)) return false;
    const KxFixedRefGrid<float>* set = regular.GetFloatMultiGrid().GetGrid(0);
    return set && SetFromGrid(KxScalarGrid(*set));
  }

  SetWrittenHeader(*this);
  unsigned x, y, z;
  grid.GetDimensions(x, y, z);
  nc = int(x);
  nr = int(y);
  ns = int(z);
  grid.GetUnitCell(cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]);
  grid.GetCellCounts(nx, ny, nz);
  ispg = grid.GetSpaceGroup();
  // A cell matrix set without its cell would give a map no reader can place.
  if (nx < 1 || ny < 1 || nz < 1 || !(cell[0] > 0) || !(cell[1] > 0) || !(cell[2] > 0)) {
    KxWarning("KxCCP4Map: the grid has a cell matrix but no unit cell");
    return false;
  }

  float p[3];
  grid.ElementToSpatialCoord(0, p[0], p[1], p[2]);
  const double s = grid.GetSpacing();
  double m[9], inv[9];
  for (int i = 0; i < 9; ++i) m[i] = matrix[i];
  if (!Invert3(m, inv)) return false;
  int* starts[3] = {&ncstart, &nrstart, &nsstart};
  for (int r = 0; r < 3; ++r) {
    const double q = (inv[3 * r] * p[0] + inv[3 * r + 1] * p[1] + inv[3 * r + 2] * p[2]) / s;
    if (!RoundToInt(q, *starts[r])) return false;
  }
  const float* values = grid.GetValues();
  if (!values) return false;
  ResizeData(size_t(x) * y * z);
  return KxWriteCCP4(grid, *this, values);
}

bool KxCCP4Map::SetFromGrid(const KxScalarGrid& grid) {
  SetWrittenHeader(*this);
  cell[3] = cell[4] = cell[5] = 90.0f;
  ispg = 146;
  float mid[3] = {0, 0, 0}, size[3];
  grid.GetSizeAndMid(mid, size);
  const unsigned dims[3] = {grid.GetXDim(), grid.GetYDim(), grid.GetZDim()};
  unsigned n[3];
  for (int a = 0; a < 3; ++a) {
    n[a] = dims[a] + (dims[a] % 2 == 0 ? 1u : 0u);
    if (n[a] > unsigned(INT32_MAX / 2)) return false;
  }
  if (KxCheckGridDimensions(n[0], n[1], n[2]) == 0) return false;
  nc = int(n[0]);
  nr = int(n[1]);
  ns = int(n[2]);
  nx = 2 * nc;
  ny = 2 * nr;
  nz = 2 * ns;
  const float s = grid.GetSpacing();
  float rounded[3];
  for (int a = 0; a < 3; ++a) {
    int steps;
    if (!RoundToInt(double(mid[a] / s), steps)) return false;
    rounded[a] = float(steps) * s;
  }
  KxScalarGrid box(n[0], n[1], n[2], rounded[0], rounded[1], rounded[2], s, "", nullptr);
  KxResampleGrid(box, grid);
  int* starts[3] = {&ncstart, &nrstart, &nsstart};
  for (int a = 0; a < 3; ++a) {
    const float first = rounded[a] - float(n[a] - 1) * s / 2;
    if (!RoundToInt(double(first / s), *starts[a])) return false;
  }
  cell[0] = float(nx) * s;
  cell[1] = float(ny) * s;
  cell[2] = float(nz) * s;
  ResizeData(size_t(n[0]) * n[1] * n[2]);
  return KxWriteCCP4(grid, *this, box.GetValues());
}

bool KxCCP4Map::Write(kxostream& out) const {
  if (data.empty()) return false;
  if (mode != 2) {
    KxWarning("KxCCP4Map::Can only write CCP4 Maps of type 2 (Real Numbers)");
    return false;
  }
  size_t stride[3];
  if (!FileStrides(*this, stride)) {
    KxWarning("KxCCP4Map::indices not independent!");
    return false;
  }
  if (nc < 1 || nr < 1 || ns < 1 || data.size() != size_t(nc) * size_t(nr) * size_t(ns)) return false;

  unsigned char header[kHeaderBytes];
  EncodeHeader(*this, header);
  bool ok = out.write(header, kHeaderBytes) == kHeaderBytes;
  for (const std::string& text : symmetry) {
    std::string record = text.substr(0, kSymmetryRecordBytes);
    record.resize(kSymmetryRecordBytes, ' ');
    ok = out.write(record) == record.size() && ok;
  }
  std::vector<float> chunk;
  chunk.reserve(size_t(nc));
  for (size_t l = 0; l < size_t(ns) && ok; ++l)
    for (size_t m = 0; m < size_t(nr) && ok; ++m) {
      chunk.clear();
      const size_t base = m * stride[1] + l * stride[2];
      for (size_t u = 0; u < size_t(nc); ++u) chunk.push_back(data[base + u * stride[0]]);
      ok = out.write(chunk.data(), chunk.size() * 4) == chunk.size() * 4;
    }
  return out.flush() && ok;
}

bool KxWriteCCP4(const KxBase& source, KxCCP4Map& map, const float* values) {
  const size_t n = map.data.size();
  if (source.HasData("kx_no_norm") && source.HasData("SIGMA")) {
    const float sigma = source.GetData<float>("SIGMA");
    if (sigma == 0) {
      KxWarning("KxWriteCCP4: cached SIGMA value is 0.0, grid values will be zero, failing...");
      return false;
    }
    KxVerbose("Unnormalizing by sigma %1.19f", double(sigma));
    for (size_t i = 0; i < n; ++i) map.data[i] = float(double(values[i]) * double(sigma));
  } else {
    std::copy_n(values, n, map.data.begin());
  }
  if (source.HasData("ARMS") && source.HasData("AMEAN") && source.HasData("AMIN") && source.HasData("AMAX")) {
    map.arms = source.GetData<float>("ARMS");
    map.amean = source.GetData<float>("AMEAN");
    map.amin = source.GetData<float>("AMIN");
    map.amax = source.GetData<float>("AMAX");
    return true;
  }
  float lo = 3.4028235e38f, hi = -3.4028235e38f;
  for (size_t i = 0; i < n; ++i) {
    lo = std::min(lo, values[i]);
    hi = std::max(hi, values[i]);
  }
  map.amin = lo;
  map.amax = hi;
  map.arms = 1.0f;
  map.amean = 0.0f;
  return true;
}

bool KxWriteCCP4Map(kxostream& out, const KxVellGrid& grid) {
  KxCCP4Map map;
  return map.SetFromVellGrid(grid) && map.Write(out);
}

bool KxWriteCCP4Map(kxostream& out, const KxScalarGrid& grid) {
  KxCCP4Map map;
  return map.SetFromGrid(grid) && map.Write(out);
}

bool KxReadCCP4Map(kxistream& in, KxVellGrid& grid) {
  unsigned char header[kHeaderBytes];
  if (in.read(header, kHeaderBytes) < kHeaderBytes) {
    KxWarning("Truncated CCP4 map");
    return false;
  }
  std::int32_t first;
  std::memcpy(&first, header, 4);
  const bool swap = std::llabs(std::int64_t(first)) > kSwappedCountLimit;
  if (swap) {
    KxPlatform::KxSwapByteOrder(header, kMapWord, 4);
    KxPlatform::KxSwapByteOrder(header + 4 * (kMapWord + 1), kLabelsWord - kMapWord - 1, 4);
  }
  KxCCP4Map map;
  DecodeHeader(header, map);
  if (map.mode != 0 && map.mode != 2) {
    KxWarning("CCP4 map of mode %d: only modes 0 (signed bytes) and 2 (32-bit reals) are read", map.mode);
    return false;
  }
  if (map.mapc < 1 || map.mapc > 3 || map.mapr < 1 || map.mapr > 3 || map.maps < 1 || map.maps > 3)
    return AxesRefused(map);
  // NSYMBT bytes come between the header and the values: symmetry records of 80 bytes, or an
  // MRC extended header of any length.
  if (map.nsymbt < 0) {
    KxWarning("CCP4 map of NSYMBT %d: the bytes after the header cannot be negative", map.nsymbt);
    return false;
  }
  std::int64_t left = BytesLeft(in);
  if ((left >= 0 && left < map.nsymbt) || !in.skip(map.nsymbt)) {
    KxWarning("Truncated CCP4 map");
    return false;
  }
  if (map.nc < 1 || map.nr < 1 || map.ns < 1) {
    KxWarning("Invalid CCP4 grid dimensions: %i %i %i", map.nc, map.nr, map.ns);
    return false;
  }
  const unsigned count = KxCheckGridDimensions(unsigned(map.nc), unsigned(map.nr), unsigned(map.ns));
  if (count == 0) return false;
  size_t unused[3];
  if (!FileStrides(map, unused)) return AxesRefused(map);

  // Where the stream cannot tell what it holds, the values are read before storage is made for
  // them, so counts the file cannot back allocate nothing.
  const size_t dataBytes = size_t(count) * (map.mode == 0 ? 1 : 4);
  if (left >= 0) left -= map.nsymbt;
  std::vector<unsigned char> held;
  if (left >= 0 ? std::uint64_t(left) < dataBytes : !ReadBytes(in, held, dataBytes)) {
    KxWarning("Truncated CCP4 map");
    return false;
  }

  const int fileCount[3] = {map.nc, map.nr, map.ns};
  const int fileStart[3] = {map.ncstart, map.nrstart, map.nsstart};
  const int axis[3] = {map.mapc - 1, map.mapr - 1, map.maps - 1};
  const int intervals[3] = {map.nx, map.ny, map.nz};
  int starts[3], ends[3];
  unsigned wholeCell = 0;
  for (int d = 0; d < 3; ++d) {
    const int a = axis[d];
    const std::int64_t end = std::int64_t(fileStart[d]) + fileCount[d];
    if (end > INT32_MAX) {
      KxWarning("CCP4 map block ends beyond 32 bits: %i + %i", fileStart[d], fileCount[d]);
      return false;
    }
    starts[a] = fileStart[d];
    ends[a] = int(end);
    if (intervals[a] == fileCount[d]) wholeCell |= 1u << a;
  }
  KxMapBlock plan;
  if (!KxVellGrid::PlanMapBlock(map.cell, map.nx, map.ny, map.nz, ends, starts, wholeCell, plan)) return false;
  grid.Clear();
  float* values = grid.TakeMapBlock(plan);
  if (!values) return false;
  const size_t axisStride[3] = {1, plan.dims[0], size_t(plan.dims[0]) * plan.dims[1]};
  FileLayout layout;
  layout.values = size_t(plan.dims[0]) * plan.dims[1] * plan.dims[2];
  for (int d = 0; d < 3; ++d) {
    layout.count[d] = size_t(fileCount[d]);
    layout.stride[d] = axisStride[axis[d]];
  }
  if (!StoreValues(in, map, swap, held.empty() ? nullptr : held.data(), layout, values)) {
    KxWarning("Truncated CCP4 map");
    return false;
  }
  KxFillPeriodicPlanes(values, plan.dims, plan.wholeCellAxes);
  grid.SetTitle("ccp4 map");
  grid.SetSpaceGroup(map.ispg);
  grid.SetData<float>("AMEAN", map.amean);
  grid.SetData<float>("AMIN", map.amin);
  grid.SetData<float>("AMAX", map.amax);
  grid.SetData<float>("ARMS", map.arms);
  return true;
}

}  // namespace KxSystem
