/*
 * Files points into hashed unit cells: Move gets the target cell from FindOrAdd, which has Rehash
 * rebuild the table when it fills, while cell numbers stay fixed so that m_cellOf remains valid.
 */
#include "chem/layout/moving_cell_grid.h"

namespace KxChem {

void KxMovingCellGrid::Rehash(size_t capacity) {
  m_table.assign(capacity, kAbsent);
  m_shift = 64;
  // The capacity must be a power of two: 64 leaves a shift of 58, so Home yields 0 to 63.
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
  // A table at most half full ensures that probing meets an empty slot; the 33rd cell grows 64
  // slots to 128.
  if (2 * (m_keys.size() + 1) > m_table.size()) Rehash(2 * m_table.size());
  const unsigned cell = static_cast<unsigned>(m_keys.size());
  m_keys.push_back(key);
  m_cells.emplace_back();
  size_t h = Home(key);
  while (m_table[h] != kAbsent) h = (h + 1) & (m_table.size() - 1);
  m_table[h] = cell;
  return cell;
}

void KxMovingCellGrid::Move(unsigned index, float x, float y, std::uint32_t tag) {
  const std::uint64_t key = Key(CellOf(x), CellOf(y));
  if (m_slotOf[index] != kAbsent) {
    Cell& old = m_cells[m_cellOf[index]];
    const unsigned slot = m_slotOf[index];
    if (m_keys[m_cellOf[index]] == key) {
      old.x[slot] = x, old.y[slot] = y, old.tag[slot] = tag;
      return;
    }
    // The last member fills the gap, so its recorded slot must change with it.
    const unsigned last = old.index.back();
    old.index[slot] = last, old.x[slot] = old.x.back(), old.y[slot] = old.y.back(), old.tag[slot] = old.tag.back();
    m_slotOf[last] = slot;
    old.index.pop_back(), old.x.pop_back(), old.y.pop_back(), old.tag.pop_back();
  }
  // Adding a cell may reallocate m_cells, so old must not be used from here on.
  const unsigned cell = FindOrAdd(key);
  Cell& c = m_cells[cell];
  m_cellOf[index] = cell;
  m_slotOf[index] = static_cast<unsigned>(c.index.size());
  c.index.push_back(index), c.x.push_back(x), c.y.push_back(y), c.tag.push_back(tag);
}

}  // namespace KxChem
