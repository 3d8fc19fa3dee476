// Indexed 2D points binned in unit cells that can move one at a time, for finding the points
// near a query point while a layout changes a few atoms per step.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace KxChem {

class KxMovingCellGrid {
 public:
  // Room for indices below size; every index starts outside the grid.
  explicit KxMovingCellGrid(unsigned size) : m_cellOf(size, 0), m_slotOf(size, kAbsent) { Rehash(64); }

  // Puts index at (x, y) with a word of the caller's (handed back by ForEachWithin), taking it
  // from where it was.
  void Move(unsigned index, float x, float y, std::uint32_t tag = 0);

  // Calls fn(index, tag, d2) for every index whose squared distance d2 from (x, y), dx² + dy²
  // with dx = double(x) − its x and likewise dy, is below reach2 or not a number, in no
  // particular order. reach2 is at most 1: only the 3 × 3 cells around (x, y) are looked at. fn
  // must not move points.
  template <class Fn>
  void ForEachWithin(float x, float y, double reach2, Fn&& fn) const {
    const std::int64_t cx = CellOf(x), cy = CellOf(y);
    // Float distances can be a few parts in ten million short; only points clearly farther are
    // passed over without the double test.
    const float roughReach = static_cast<float>(reach2 * (1 + 1e-5));
    for (std::int64_t i = cx - 1; i <= cx + 1; ++i) {
      const double gapX = Gap(i, x);
      for (std::int64_t j = cy - 1; j <= cy + 1; ++j) {
        const double gapY = Gap(j, y);
        if (gapX * gapX + gapY * gapY >= reach2) continue;  // no point of the cell is near enough
        const unsigned cell = Find(Key(i, j));
        if (cell == kAbsent) continue;
        const Cell& c = m_cells[cell];
        const unsigned n = static_cast<unsigned>(c.index.size());
        // fn must not move points: the cell's arrays are read once.
        const float *px = c.x.data(), *py = c.y.data();
        const unsigned* index = c.index.data();
        const std::uint32_t* tag = c.tag.data();
        // In blocks: the rough test collects the candidates without a branch per point, which
        // a crowded cell would mostly mispredict.
        for (unsigned start = 0; start < n; start += kBlock) {
          const unsigned end = start + kBlock < n ? start + kBlock : n;
          unsigned hits[kBlock];
          const unsigned count = RoughHits(px, py, start, end, x, y, roughReach, hits);
          for (unsigned h = 0; h < count; ++h) {
            const unsigned k = hits[h];
            const double dx = static_cast<double>(x) - px[k], dy = static_cast<double>(y) - py[k];
            const double d2 = dx * dx + dy * dy;
            if (!(d2 >= reach2)) fn(index[k], tag[k], d2);
          }
        }
      }
    }
  }

 private:
  static constexpr unsigned kAbsent = ~0u;
  static constexpr unsigned kBlock = 64;
  // Far or non-finite places share the outermost cells: still found, never out of range.
  static constexpr std::int64_t kOutermost = 1000000000;

  // The members of one cell, their places and tags, side by side, so that a query reads them
  // in order.
  struct Cell {
    std::vector<unsigned> index;
    std::vector<float> x, y;
    std::vector<std::uint32_t> tag;
  };

  static std::int64_t CellOf(float v) {
    if (!(v > -1e9f)) return -kOutermost;
    if (!(v < 1e9f)) return kOutermost;
    return static_cast<std::int64_t>(std::floor(v));
  }
  // The distance along one axis from v to the nearest point of cell i, 0 where the cell is
  // unbounded (an outermost cell) or v is not finite.
  static double Gap(std::int64_t i, float v) {
    if (i <= -kOutermost + 1 || i >= kOutermost - 1 || !std::isfinite(v)) return 0;
    const double lo = static_cast<double>(i), d = v;
    return d < lo ? lo - d : (d >= lo + 1 ? d - (lo + 1) : 0);
  }
  // The points k in [start, end) not clearly farther than roughReach (squared, in float) from
  // (x, y), into hits; returns their count.
  static unsigned RoughHits(const float* px, const float* py, unsigned start, unsigned end, float x, float y,
                            float roughReach, unsigned* hits) {
    unsigned count = 0, k = start;
#if defined(__SSE2__)
    const __m128 qx = _mm_set1_ps(x), qy = _mm_set1_ps(y), reach = _mm_set1_ps(roughReach);
    for (; k + 4 <= end; k += 4) {
      const __m128 fx = _mm_sub_ps(qx, _mm_loadu_ps(px + k)), fy = _mm_sub_ps(qy, _mm_loadu_ps(py + k));
      const __m128 d2 = _mm_add_ps(_mm_mul_ps(fx, fx), _mm_mul_ps(fy, fy));
      // Not greater: a distance that is not a number stays a candidate.
      unsigned mask = static_cast<unsigned>(_mm_movemask_ps(_mm_cmpngt_ps(d2, reach)));
      while (mask) {
        hits[count++] = k + static_cast<unsigned>(__builtin_ctz(mask));
        mask &= mask - 1;
      }
    }
#endif
    for (; k < end; ++k) {
      const float fx = x - px[k], fy = y - py[k];
      hits[count] = k;
      count += !(fx * fx + fy * fy > roughReach);
    }
    return count;
  }
  static std::uint64_t Key(std::int64_t cx, std::int64_t cy) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(cx)) << 32) | static_cast<std::uint32_t>(cy);
  }
  size_t Home(std::uint64_t key) const { return (key * 0x9E3779B97F4A7C15ull) >> m_shift; }
  // The cell of a key, kAbsent when it has none.
  unsigned Find(std::uint64_t key) const {
    for (size_t h = Home(key);; h = (h + 1) & (m_table.size() - 1)) {
      if (m_table[h] == kAbsent) return kAbsent;
      if (m_keys[m_table[h]] == key) return m_table[h];
    }
  }
  unsigned FindOrAdd(std::uint64_t key);
  void Rehash(size_t capacity);

  // Open addressing: m_table holds cell numbers (kAbsent for empty slots); a cell's key and
  // members are m_keys and m_cells at its number. Cells are never removed.
  std::vector<unsigned> m_table;
  unsigned m_shift = 0;
  std::vector<std::uint64_t> m_keys;
  std::vector<Cell> m_cells;
  std::vector<unsigned> m_cellOf;  // by index: its cell
  std::vector<unsigned> m_slotOf;  // by index: its place among the cell's members, kAbsent outside
};

}  // namespace KxChem
