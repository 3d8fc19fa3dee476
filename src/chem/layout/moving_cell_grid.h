// Indexed 2D points binned in unit cells that can move one at a time, for finding the points
// near a query point while a layout changes a few atoms per step.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace KxChem {

class KxMovingCellGrid {
 public:
  // Room for indices below size; every index starts outside the grid.
  explicit KxMovingCellGrid(unsigned size) : m_cellOf(size, 0), m_slotOf(size, kAbsent) {}

  // Puts index at (x, y), taking it from where it was.
  void Move(unsigned index, float x, float y);

  // Calls fn(index) for every index in the 3 × 3 cells around (x, y), in no particular order:
  // every point closer than 1.0 is among them.
  template <class Fn>
  void ForEachNear(float x, float y, Fn&& fn) const {
    const std::int64_t cx = CellOf(x), cy = CellOf(y);
    for (std::int64_t i = cx - 1; i <= cx + 1; ++i)
      for (std::int64_t j = cy - 1; j <= cy + 1; ++j) {
        const auto it = m_cells.find(Key(i, j));
        if (it == m_cells.end()) continue;
        for (unsigned index : it->second) fn(index);
      }
  }

 private:
  static constexpr unsigned kAbsent = ~0u;
  static std::int64_t CellOf(float v);
  static std::uint64_t Key(std::int64_t cx, std::int64_t cy);

  std::unordered_map<std::uint64_t, std::vector<unsigned>> m_cells;
  std::vector<std::uint64_t> m_cellOf;  // by index: the key of its cell
  std::vector<unsigned> m_slotOf;       // by index: its place in the cell, kAbsent outside
};

}  // namespace KxChem
