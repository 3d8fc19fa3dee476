#include "grid/grd_grid.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/byte_swap_io.h"
#include "system/error_handler.h"

using KxPlatform::kxistream;
using KxPlatform::kxostream;

namespace KxSystem {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "GRD words are stored little-endian, as the host holds them");

namespace {

constexpr size_t kGrdTitleBytes = 80;
// Values arrive in chunks of this many words, so that storage grows only with what the stream
// really supplies.
constexpr size_t kGrdChunkWords = 1 << 16;

class GrdReader {
 public:
  explicit GrdReader(kxistream& in) : m_in(in) {}

  // A state word (never reversed), which must be followed by more input.
  bool State(std::uint32_t& state) {
    if (m_in.read(&state, 4) < 4 || m_in.peek() < 0) return false;
    if (state > 2) {
      KxWarning("Corrupt state read from GRD file: %i", int(state));
      return false;
    }
    return true;
  }
  // A word that is read but not checked.
  bool Plain(std::uint32_t& word) { return m_in.read(&word, 4) == 4; }
  template <class T>
  bool Number(T& value) {
    static_assert(sizeof(T) == 4, "GRD numbers are 4 bytes");
    return KxPlatform::KxReadSwapped32(m_in, &value, 4, m_swap);
  }
  // count numbers in chunks; false when the stream ends first.
  template <class T>
  bool Numbers(std::vector<T>& out, std::uint64_t count) {
    out.clear();
    while (out.size() < count) {
      const size_t have = out.size();
      const size_t n = size_t(std::min<std::uint64_t>(kGrdChunkWords, count - have));
      out.resize(have + n);
      if (!KxPlatform::KxReadSwapped32(m_in, out.data() + have, n * 4, m_swap)) return false;
    }
    return true;
  }
  bool Ended() { return m_in.peek() < 0; }
  void SetSwap(bool swap) { m_swap = swap; }

 private:
  kxistream& m_in;
  bool m_swap = false;
};

bool GrdBadDimensions(int x, int y, int z, unsigned& points) {
  points = x > 0 && y > 0 && z > 0 ? KxCheckGridDimensions(unsigned(x), unsigned(y), unsigned(z)) : 0;
  if (points > 0) return false;
  KxWarning("Attempting to read a grid with bad dimensions: %i x %i x %i", x, y, z);
  return true;
}

bool GrdBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\n' || c == '\r'; }

// Trailing blanks of the first 78 bytes go; a field of nothing but blanks is kept as it is.
std::string GrdTitle(char (&block)[kGrdTitleBytes]) {
  size_t end = 78;
  while (end > 0 && GrdBlank(block[end - 1])) --end;
  if (end > 0) std::fill(block + end, block + 78, '\0');
  const char* zero = static_cast<const char*>(std::memchr(block, '\0', kGrdTitleBytes));
  return std::string(block, zero ? size_t(zero - block) : kGrdTitleBytes);
}

// Set 0 of one of grid's multi-grids, read before storage is made for it; the counts go to that
// multi-grid alone, so a set the file does not hold is not written back as zeros.
template <class T>
bool GrdReadSetZero(GrdReader& r, KxMultiGrid<T>& target, const int (&counts)[3]) {
  unsigned points = 0;
  std::vector<T> values;
  if (GrdBadDimensions(counts[0], counts[1], counts[2], points) || !r.Numbers(values, points)) return false;
  target.SetDimensions(unsigned(counts[0]), unsigned(counts[1]), unsigned(counts[2]));
  return target.SetValues(0, values.data(), points);
}

// Set s of the grid from numbers read for all sets from 1 on.
template <class T>
void GrdStoreSets(KxMultiGrid<T>& grid, const std::vector<T>& sets) {
  const size_t size = grid.GetSize();
  for (size_t s = 1; s * size <= sets.size(); ++s)
    std::copy_n(sets.data() + (s - 1) * size, size, grid.GetGrid(unsigned(s))->GetValues());
}

}  // namespace

bool KxReadGRDGrid(kxistream& in, KxVellGrid& grid) {
  grid.Clear();
  GrdReader r(in);
  KxMultiGrid<float>& floats = grid.GetFloatMultiGrid();
  KxMultiGrid<int>& ints = grid.GetIntMultiGrid();
  std::uint32_t state = 0;

  if (!r.State(state)) return false;
  if (state) {
    char block[kGrdTitleBytes];
    if (in.read(block, kGrdTitleBytes) < kGrdTitleBytes) return false;
    grid.SetTitle(GrdTitle(block));
  }

  // Through the grids' own setters, so a multi-grid's views follow.
  const auto set = [](KxGridBase& g, int field, float v) {
    switch (field) {
      case 0: return g.SetXMid(v);
      case 1: return g.SetYMid(v);
      case 2: return g.SetZMid(v);
      default: return g.SetSpacing(v);
    }
  };
  for (int field = 0; field < 4; ++field) {
    if (!r.State(state)) return false;
    if (field == 0) r.SetSwap(state == 2);
    if (!state) continue;
    float v;
    if (!r.Number(v)) return false;
    if (!set(ints, field, v) || !set(floats, field, v)) return false;
  }

  int counts[3] = {0, 0, 0};
  for (int& n : counts) {
    if (!r.State(state)) return false;
    if (state && !r.Number(n)) return false;
  }
  // A negative count marks its axis; the mark is kept whether or not values follow.
  if (counts[0] < 0 && counts[0] != INT32_MIN) counts[0] = -counts[0], grid.SetAxisFlagA();
  if (counts[1] < 0 && counts[1] != INT32_MIN) counts[1] = -counts[1], grid.SetAxisFlagB();
  if (counts[2] < 0 && counts[2] != INT32_MIN) counts[2] = -counts[2], grid.SetAxisFlagC();

  if (!r.State(state) || (state && !GrdReadSetZero(r, floats, counts))) return false;
  const bool floatSet = state != 0;
  if (!r.State(state) || (state && !GrdReadSetZero(r, ints, counts))) return false;
  // The counts written are the float grid's: without a float set it takes the int set's, so that
  // the stream written back states the size of the int set it holds (with a float set of zeros).
  if (state && !floatSet) floats.SetDimensions(unsigned(counts[0]), unsigned(counts[1]), unsigned(counts[2]));
  if (!r.State(state)) return false;
  if (state) {
    float m[9];
    for (float& e : m)
      if (!r.Number(e)) return false;
    grid.SetCellMatrix(m);
  }

  std::uint32_t floatState, intState;
  int floatSets = 0, intSets = 0;
  if (!r.Plain(floatState) || !r.Number(floatSets) || !r.Plain(intState) || !r.Number(intSets)) return false;
  if (floatSets < 1 || intSets < 1) return false;
  std::vector<float> moreFloats;
  if (!r.Numbers(moreFloats, std::uint64_t(floatSets - 1) * floats.GetSize())) return false;
  if (!grid.SetNumFloatGrids(unsigned(floatSets))) return false;
  GrdStoreSets(floats, moreFloats);
  std::vector<int> moreInts;
  if (!r.Numbers(moreInts, std::uint64_t(intSets - 1) * ints.GetSize())) return false;
  if (!grid.SetNumIntGrids(unsigned(intSets))) return false;
  GrdStoreSets(ints, moreInts);

  if (r.Ended()) return true;
  float cell[6];
  int cellCounts[3];
  for (float& c : cell)
    if (!r.Number(c)) return false;
  if (r.Ended()) return false;
  for (int& n : cellCounts)
    if (!r.Number(n)) return false;
  if (r.Ended()) return false;
  if (std::all_of(cell, cell + 6, [](float c) { return c != 0; }) &&
      std::all_of(cellCounts, cellCounts + 3, [](int n) { return n != 0; }))
    grid.SetUnitCell(cell[0], cell[1], cell[2], cell[3], cell[4], cell[5], unsigned(cellCounts[0]),
                     unsigned(cellCounts[1]), unsigned(cellCounts[2]));
  int spaceGroup, gridType;
  if (!r.Number(spaceGroup) || r.Ended()) return false;
  if (spaceGroup) grid.SetSpaceGroup(spaceGroup);
  if (!r.Number(gridType)) return false;
  if (gridType) grid.SetGridType(gridType);
  return true;
}

namespace {

class GrdWriter {
 public:
  explicit GrdWriter(kxostream& out) : m_out(out) {}

  template <class T>
  void Word(T value) {
    static_assert(sizeof(T) == 4, "GRD words are 4 bytes");
    Bytes(&value, 4);
  }
  void Bytes(const void* data, size_t n) { m_ok = m_out.write(data, n) == n && m_ok; }
  // A state word, then the field when it is present.
  template <class T>
  void Field(bool present, T value) {
    Word<std::uint32_t>(present);
    if (present) Word(value);
  }
  bool Ok() const { return m_ok; }

 private:
  kxostream& m_out;
  bool m_ok = true;
};

}  // namespace

bool KxWriteGRDGrid(kxostream& out, const KxVellGrid& grid) {
  const KxMultiGrid<float>& floats = grid.GetFloatMultiGrid();
  const KxMultiGrid<int>& ints = grid.GetIntMultiGrid();
  const bool floatValues = grid.HasFloatValues(), intValues = grid.HasIntValues();
  // The stream states one set of counts, which the reader gives every set it holds: the float
  // grid's, or the int grid's where only the int grid holds values.
  const KxGridBase& lattice = floatValues || !intValues ? static_cast<const KxGridBase&>(floats) : ints;
  const unsigned counts[3] = {lattice.GetXDim(), lattice.GetYDim(), lattice.GetZDim()};
  if (floatValues && intValues &&
      (ints.GetXDim() != counts[0] || ints.GetYDim() != counts[1] || ints.GetZDim() != counts[2])) {
    KxWarning("KxWriteGRDGrid: int sets of %u x %u x %u points beside float sets of %u x %u x %u; a GRD stream "
              "holds one lattice",
              ints.GetXDim(), ints.GetYDim(), ints.GetZDim(), counts[0], counts[1], counts[2]);
    return false;
  }
  GrdWriter w(out);

  w.Word<std::uint32_t>(grid.HasTitle());
  if (grid.HasTitle()) {
    char block[kGrdTitleBytes + 1] = {};
    std::snprintf(block, kGrdTitleBytes, "%-78s", grid.GetTitle().c_str());
    block[kGrdTitleBytes - 1] = '\0';
    w.Bytes(block, kGrdTitleBytes);
  }
  w.Field(floats.HasXMid(), floats.GetXMid());
  w.Field(floats.HasYMid(), floats.GetYMid());
  w.Field(floats.HasZMid(), floats.GetZMid());
  w.Field(floats.HasSpacing(), floats.GetSpacing());
  const unsigned flags = grid.GetAxisFlags();
  for (int axis = 0; axis < 3; ++axis) {
    const int n = int(counts[axis]);
    w.Field(true, flags & (1u << axis) ? -n : n);
  }

  w.Word<std::uint32_t>(floatValues);
  if (floatValues) w.Bytes(floats.GetValues(), size_t(floats.GetSize()) * 4);
  w.Word<std::uint32_t>(intValues);
  if (intValues) w.Bytes(ints.GetValues(), size_t(ints.GetSize()) * 4);
  float m[9];
  const bool hasMatrix = grid.GetCellMatrix(m);
  w.Word<std::uint32_t>(hasMatrix);
  if (hasMatrix) w.Bytes(m, sizeof m);

  const int floatSets = grid.GetNumFloatGrids(), intSets = grid.GetNumIntGrids();
  w.Word<std::uint32_t>(floatSets >= 1);
  w.Word(floatSets);
  w.Word<std::uint32_t>(intSets >= 1);
  w.Word(intSets);
  if (floatValues || !intValues) {
    for (int s = 1; s < floatSets; ++s)
      w.Bytes(floats.GetGrid(unsigned(s))->GetValues(), size_t(floats.GetSize()) * 4);
  } else {
    // The reader puts the float sets on the int sets' lattice. One-point sets are not written,
    // as set 0 is not: they come back as zeros there.
    const std::vector<float> zeros(ints.GetSize(), 0.0f);
    for (int s = 1; s < floatSets; ++s) w.Bytes(zeros.data(), zeros.size() * 4);
  }
  for (int s = 1; s < intSets; ++s) w.Bytes(ints.GetGrid(unsigned(s))->GetValues(), size_t(ints.GetSize()) * 4);

  float cell[6];
  grid.GetUnitCell(cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]);
  w.Bytes(cell, sizeof cell);
  int cellCounts[3];
  grid.GetCellCounts(cellCounts[0], cellCounts[1], cellCounts[2]);
  w.Bytes(cellCounts, sizeof cellCounts);
  w.Word(grid.GetSpaceGroup());
  w.Word(grid.GetGridType());
  return w.Ok();
}

}  // namespace KxSystem
