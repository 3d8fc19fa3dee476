#include "select/query_cells.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "select/spatial_index.h"
#include "system/bit_vector.h"

namespace KxSel {
namespace {

constexpr int kCellAxisBits = 21;
constexpr int64_t kCellsPerAxis = int64_t{1} << kCellAxisBits;
constexpr uint64_t kNoCell = ~uint64_t{0};  // above every key: three axes fill 63 bits

bool FiniteQueryPoint(const float* p) {
  return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

size_t CellSlot(uint64_t key, int shift) {
  return static_cast<size_t>((key * 0x9E3779B97F4A7C15ULL) >> shift);
}

// A second hash, for the filter in front of the table.
size_t FilterBit(uint64_t key, int shift) {
  return static_cast<size_t>((key * 0xC2B2AE3D27D4EB4FULL) >> shift);
}

uint64_t PackedCell(const int64_t* c) {
  return static_cast<uint64_t>(c[0]) | static_cast<uint64_t>(c[1]) << kCellAxisBits |
         static_cast<uint64_t>(c[2]) << (2 * kCellAxisBits);
}

// Cells in blocks of 2 along each axis: the packed block numbers of a packed cell.
constexpr int kCellBlockBits = 1;
uint64_t BlockOfCell(uint64_t key) {
  const uint64_t axis = static_cast<uint64_t>(kCellsPerAxis - 1);
  int64_t c[3];
  for (int a = 0; a < 3; ++a) c[a] = static_cast<int64_t>((key >> (a * kCellAxisBits) & axis) >> kCellBlockBits);
  return PackedCell(c);
}

using Join = std::pair<uint64_t, uint32_t>;  // a cell key and a query number

// Sorts the joins by cell key, stably, so that each cell's run stays in query order: as a sort
// of the pairs would, since one query joins a cell once. Counting passes over the key bits that
// vary (a few per axis, since the queries span few cells) cost less than comparisons.
void SortByCell(std::vector<Join>& joins) {
  uint64_t any = 0;
  for (const Join& join : joins) any |= join.first;
  std::vector<Join> sorted(joins.size());
  constexpr int kDigitBits = 11;
  for (int axis = 0; axis < 3; ++axis) {
    const uint64_t field = any >> (axis * kCellAxisBits) & (kCellsPerAxis - 1);
    const int width = field ? 64 - __builtin_clzll(field) : 0;
    for (int from = 0; from < width; from += kDigitBits) {
      const int shift = axis * kCellAxisBits + from;
      const uint64_t mask = (uint64_t{1} << std::min(kDigitBits, width - from)) - 1;
      std::vector<uint32_t> start(mask + 2, 0);
      for (const Join& join : joins) ++start[(join.first >> shift & mask) + 1];
      for (size_t d = 1; d < start.size(); ++d) start[d] += start[d - 1];
      for (const Join& join : joins) sorted[start[join.first >> shift & mask]++] = join;
      joins.swap(sorted);
    }
  }
}

}  // namespace

QueryCells::QueryCells(const std::vector<float>& queries, float radius) : m_radius2(radius * radius) {
  if (!(m_radius2 > 0.0f) || !std::isfinite(m_radius2)) return;
  // The neighbour grid's reach: a pair within the radius in float lies within it on each axis.
  // Cells a little wider, so that two coordinates within the reach always fall in the same or
  // neighbouring cells however the cell numbers round.
  const double reach = std::sqrt(static_cast<double>(m_radius2) * 1.0001 + 1e-43) * 1.0001;
  m_cell = reach * 1.001;
  for (size_t q = 0; q + 2 < queries.size(); q += 3)
    if (FiniteQueryPoint(&queries[q])) m_queries.insert(m_queries.end(), &queries[q], &queries[q] + 3);
  if (m_queries.empty()) return;

  double low[3], high[3];
  for (int a = 0; a < 3; ++a) low[a] = high[a] = m_queries[a];
  for (size_t q = 0; q < m_queries.size(); q += 3)
    for (int a = 0; a < 3; ++a) {
      low[a] = std::min(low[a], static_cast<double>(m_queries[q + a]));
      high[a] = std::max(high[a], static_cast<double>(m_queries[q + a]));
    }
  for (int a = 0; a < 3; ++a) {
    // Cell numbers carry a rounding error of about 2^-52 of the coordinates' magnitude over the
    // cell width, and of the number itself: both stay far below the cells' spare width while
    // the cell is not tiny beside the coordinates and the numbers fit their 21 bits.
    const double magnitude = std::max({std::fabs(low[a]), std::fabs(high[a]), 1.0});
    if (m_cell < std::ldexp(magnitude, -30)) return;
    if ((high[a] - low[a]) / m_cell + 4.0 >= static_cast<double>(kCellsPerAxis)) return;
    m_low[a] = low[a] - m_cell;
    m_high[a] = high[a] + m_cell;
    m_origin[a] = low[a] - 2.0 * m_cell;
  }

  // Each query joins its own cell and the 26 around it; the runs are in query order per cell.
  std::vector<std::pair<uint64_t, uint32_t>> joins;
  const size_t count = m_queries.size() / 3;
  joins.reserve(27 * count);
  m_inverse = 1.0 / m_cell;
  for (size_t q = 0; q < count; ++q) {
    int64_t c[3];
    for (int a = 0; a < 3; ++a) {
      const int64_t v = static_cast<int64_t>((static_cast<double>(m_queries[3 * q + a]) - m_origin[a]) * m_inverse);
      c[a] = v < 1 ? 1 : v > kCellsPerAxis - 2 ? kCellsPerAxis - 2 : v;
    }
    int64_t n[3];
    for (n[2] = c[2] - 1; n[2] <= c[2] + 1; ++n[2])
      for (n[1] = c[1] - 1; n[1] <= c[1] + 1; ++n[1])
        for (n[0] = c[0] - 1; n[0] <= c[0] + 1; ++n[0]) joins.emplace_back(PackedCell(n), static_cast<uint32_t>(q));
  }
  SortByCell(joins);
  size_t cells = 0;
  for (size_t k = 0; k < joins.size(); ++k) cells += k == 0 || joins[k].first != joins[k - 1].first;
  size_t slots = 16;
  while (slots < 2 * cells) slots *= 2;
  m_keys.assign(slots, kNoCell);
  m_first.assign(slots, 0);
  m_last.assign(slots, 0);
  m_members.reserve(joins.size());
  const int shift = 64 - __builtin_ctzll(slots);
  m_slotShift = shift;
  // About 32 filter bits per reached cell: most points lie in no reached cell and stop at the
  // filter, which stays in cache where the table would not.
  size_t filterBits = 64;
  while (filterBits < 32 * cells) filterBits *= 2;
  m_filter.assign(filterBits / 64, 0);
  m_filterShift = 64 - __builtin_ctzll(filterBits);
  // Blocks of cells are fewer than the cells: as many bits make their filter far sparser.
  m_blockFilter.assign(filterBits / 64, 0);
  m_blockFilterShift = m_filterShift;
  for (size_t k = 0; k < joins.size(); ++k) {
    m_members.push_back(joins[k].second);
    if (k > 0 && joins[k].first == joins[k - 1].first) continue;
    size_t s = CellSlot(joins[k].first, shift);
    while (m_keys[s] != kNoCell) s = (s + 1) & (slots - 1);
    m_keys[s] = joins[k].first;
    const size_t bit = FilterBit(joins[k].first, m_filterShift);
    m_filter[bit / 64] |= uint64_t{1} << (bit % 64);
    const size_t blockBit = FilterBit(BlockOfCell(joins[k].first), m_blockFilterShift);
    m_blockFilter[blockBit / 64] |= uint64_t{1} << (blockBit % 64);
    m_first[s] = static_cast<uint32_t>(k);
    size_t end = k + 1;
    while (end < joins.size() && joins[end].first == joins[k].first) ++end;
    m_last[s] = static_cast<uint32_t>(end);
  }
  m_usable = true;
}

// Inside the bounds the number is at least about one, so truncation is its floor; a product
// with the inverse width rounds as finely as the quotient, which the spare width covers. The
// number never falls as the value grows, so a range of values spans the cells of its ends.
inline int64_t QueryCells::CellOnAxis(double value, int axis) const {
  const int64_t v = static_cast<int64_t>((value - m_origin[axis]) * m_inverse);
  return v < 0 ? 0 : v >= kCellsPerAxis ? kCellsPerAxis - 1 : v;
}

inline uint64_t QueryCells::CellKey(const float* p) const {
  int64_t c[3];
  for (int a = 0; a < 3; ++a) c[a] = CellOnAxis(static_cast<double>(p[a]), a);
  return PackedCell(c);
}

inline bool QueryCells::MayBeReached(uint64_t key) const {
  const size_t bit = FilterBit(key, m_filterShift);
  return (m_filter[bit / 64] >> (bit % 64) & 1u) != 0;
}

inline size_t QueryCells::Find(uint64_t key) const {
  if (!MayBeReached(key)) return m_keys.size();
  const size_t mask = m_keys.size() - 1;
  for (size_t s = CellSlot(key, m_slotShift);; s = (s + 1) & mask) {
    if (m_keys[s] == key) return s;
    if (m_keys[s] == kNoCell) return m_keys.size();
  }
}

// False only when no cell that the box overlaps inside the bounds may be reached: then no
// point in the box can be within the radius of a query. Asked of the blocks of cells, which
// a box overlaps few of; a box over many is not worth the probes, and its points are tested
// one by one.
inline bool QueryCells::MayReachBox(const float* low, const float* high) const {
  constexpr int64_t kMaxBoxBlocks = 27;
  int64_t first[3], last[3];
  int64_t blocks = 1;
  for (int a = 0; a < 3; ++a) {
    const double from = std::max(static_cast<double>(low[a]), m_low[a]);
    const double to = std::min(static_cast<double>(high[a]), m_high[a]);
    if (from > to) return false;  // every point of the box lies outside the bounds
    first[a] = CellOnAxis(from, a) >> kCellBlockBits;
    last[a] = CellOnAxis(to, a) >> kCellBlockBits;
    blocks *= last[a] - first[a] + 1;
    if (blocks > kMaxBoxBlocks) return true;
  }
  int64_t c[3];
  for (c[2] = first[2]; c[2] <= last[2]; ++c[2])
    for (c[1] = first[1]; c[1] <= last[1]; ++c[1])
      for (c[0] = first[0]; c[0] <= last[0]; ++c[0]) {
        const size_t bit = FilterBit(PackedCell(c), m_blockFilterShift);
        if (m_blockFilter[bit / 64] >> (bit % 64) & 1u) return true;
      }
  return false;
}

void QueryCells::MarkCloud(const MoleculePointCloud& cloud, unsigned limit,
                           KxSystem::KxBitVector& bits) const {
  const auto mark = [&](const float* p, uint32_t atomIndex) {
    // Also leaves out coordinates that are not finite: they compare false or lie outside.
    if (!(p[0] >= m_low[0] && p[0] <= m_high[0] && p[1] >= m_low[1] && p[1] <= m_high[1] &&
          p[2] >= m_low[2] && p[2] <= m_high[2]))
      return;
    const size_t s = Find(CellKey(p));
    if (s == m_keys.size()) return;
    for (uint32_t k = m_first[s]; k < m_last[s]; ++k) {
      // The sum in the order and precision of the neighbour grid's test, query minus point.
      const float* q = &m_queries[3 * static_cast<size_t>(m_members[k])];
      float dist = 0.0f;
      for (int a = 0; a < 3; ++a) {
        const float diff = q[a] - p[a];
        dist += diff * diff;
      }
      if (dist < m_radius2) {
        if (atomIndex < limit) bits.SetBitOn(atomIndex);
        break;
      }
    }
  };
  // Runs of neighbouring atoms lie in a few cells: most runs are far from every query, and
  // their boxes let the pass skip them without reading their points.
  const std::vector<MoleculePointCloud::Block>& blocks = cloud.Blocks();
  for (size_t b = 0; b < blocks.size(); ++b)
    if (!blocks[b].finite || MayReachBox(blocks[b].low, blocks[b].high)) cloud.ForEachPointOfBlock(b, mark);
}

}  // namespace KxSel
