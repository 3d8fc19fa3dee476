// Indexed 2D points binned in unit cells that can move one at a time, for finding the points
// near a query point while a layout changes a few atoms per step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace KxChem {

class KxMovingCellGrid {
 public:
  // Room for indices below size; every index starts outside the grid.
  explicit KxMovingCellGrid(unsigned size) : m_cellOf(size, 0), m_slotOf(size, kAbsent) { Rehash(64); }

  // Puts index at (x, y), taking it from where it was.
  void Move(unsigned index, float x, float y);

  // Calls fn(index) for every index in the 3 × 3 cells around (x, y), in no particular order:
  // every point closer than 1.0 is among them.
  template <class Fn>
  void ForEachNear(float x, float y, Fn&& fn) const {
    const std::int64_t cx = CellOf(x), cy = CellOf(y);
    for (std::int64_t i = cx - 1; i <= cx + 1; ++i)
      for (std::int64_t j = cy - 1; j <= cy + 1; ++j) {
        const unsigned cell = Find(Key(i, j));
        if (cell == kAbsent) continue;
        for (unsigned index : m_members[cell]) fn(index);
      }
  }

 private:
  static constexpr unsigned kAbsent = ~0u;
  static std::int64_t CellOf(float v);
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
  // members are m_keys and m_members at its number. Cells are never removed.
  std::vector<unsigned> m_table;
  unsigned m_shift = 0;
  std::vector<std::uint64_t> m_keys;
  std::vector<std::vector<unsigned>> m_members;
  std::vector<unsigned> m_cellOf;  // by index: its cell
  std::vector<unsigned> m_slotOf;  // by index: its place among the cell's members, kAbsent outside
};

}  // namespace KxChem
