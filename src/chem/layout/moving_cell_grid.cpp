#include "chem/layout/moving_cell_grid.h"

#include <cmath>

namespace KxChem {

std::int64_t KxMovingCellGrid::CellOf(float v) {
  // Far or non-finite places share the outermost cells: still found, never out of range.
  if (!(v > -1e9f)) return -1000000000;
  if (!(v < 1e9f)) return 1000000000;
  return static_cast<std::int64_t>(std::floor(v));
}

void KxMovingCellGrid::Rehash(size_t capacity) {
  m_table.assign(capacity, kAbsent);
  m_shift = 64;
  for (size_t c = capacity; c > 1; c >>= 1) --m_shift;
  for (unsigned cell = 0; cell < m_keys.size(); ++cell) {
    size_t h = Home(m_keys[cell]);
    while (m_table[h] != kAbsent) h = (h + 1) & (capacity - 1);
    m_table[h] = cell;
  }
}

unsigned KxMovingCellGrid::FindOrAdd(std::uint64_t key) {
  const unsigned found = Find(key);
  if (found != kAbsent) return found;
  if (2 * (m_keys.size() + 1) > m_table.size()) Rehash(2 * m_table.size());
  const unsigned cell = static_cast<unsigned>(m_keys.size());
  m_keys.push_back(key);
  m_members.emplace_back();
  size_t h = Home(key);
  while (m_table[h] != kAbsent) h = (h + 1) & (m_table.size() - 1);
  m_table[h] = cell;
  return cell;
}

void KxMovingCellGrid::Move(unsigned index, float x, float y) {
  const std::uint64_t key = Key(CellOf(x), CellOf(y));
  if (m_slotOf[index] != kAbsent) {
    if (m_keys[m_cellOf[index]] == key) return;
    std::vector<unsigned>& old = m_members[m_cellOf[index]];
    const unsigned last = old.back();
    old[m_slotOf[index]] = last;
    m_slotOf[last] = m_slotOf[index];
    old.pop_back();
  }
  const unsigned cell = FindOrAdd(key);
  std::vector<unsigned>& members = m_members[cell];
  m_cellOf[index] = cell;
  m_slotOf[index] = static_cast<unsigned>(members.size());
  members.push_back(index);
}

}  // namespace KxChem
