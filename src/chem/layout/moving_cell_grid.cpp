#include "chem/layout/moving_cell_grid.h"

#include <cmath>

namespace KxChem {

std::int64_t KxMovingCellGrid::CellOf(float v) {
  // Far or non-finite places share the outermost cells: still found, never out of range.
  if (!(v > -1e9f)) return -1000000000;
  if (!(v < 1e9f)) return 1000000000;
  return static_cast<std::int64_t>(std::floor(v));
}

std::uint64_t KxMovingCellGrid::Key(std::int64_t cx, std::int64_t cy) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(cx)) << 32) | static_cast<std::uint32_t>(cy);
}

void KxMovingCellGrid::Move(unsigned index, float x, float y) {
  const std::uint64_t key = Key(CellOf(x), CellOf(y));
  if (m_slotOf[index] != kAbsent) {
    if (m_cellOf[index] == key) return;
    std::vector<unsigned>& old = m_cells[m_cellOf[index]];
    const unsigned last = old.back();
    old[m_slotOf[index]] = last;
    m_slotOf[last] = m_slotOf[index];
    old.pop_back();
  }
  std::vector<unsigned>& cell = m_cells[key];
  m_cellOf[index] = key;
  m_slotOf[index] = static_cast<unsigned>(cell.size());
  cell.push_back(index);
}

}  // namespace KxChem
