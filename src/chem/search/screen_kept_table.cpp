/*
 * Linear-probing hash table whose size is a power of two, so a mask wraps the index. Key packs
 * slot and arguments into 63 bits, and Keep and Find set the top bit before comparing, so even key
 * 0 differs from a free place.
 */
#include "chem/search/screen_kept_table.h"

#include <algorithm>

namespace KxChem {

bool KxScreenKeptTable::Key(uint32_t slot, std::initializer_list<int> args, uint64_t& key) {
  // Up to five arguments of 10 bits below the slot's 13; the top bit stays clear.
  if (slot >= (1u << 13) || args.size() > 5) return false;
  key = slot;
  for (const int a : args) {
    if (a < -512 || a > 511) return false;
    key = (key << 10) | uint64_t(a + 512);
  }
  // Slot 3 with {0} gives 3 * 1024 + 512 = 3584, shifted left by 40. Absent arguments leave the
  // same zero bits as -512, so a slot must keep to one argument count.
  key <<= 10 * (5 - args.size());
  return true;
}

namespace {

size_t Place(uint64_t key, size_t mask) { return size_t((key * 0x9e3779b97f4a7c15ull) >> 40) & mask; }

}  // namespace

const unsigned* KxScreenKeptTable::Find(uint64_t key) const {
  if (m_keys.empty()) return nullptr;
  const uint64_t stored = key | (uint64_t(1) << 63);
  const size_t mask = m_keys.size() - 1;
  for (size_t i = Place(key, mask);; i = (i + 1) & mask) {
    if (m_keys[i] == stored) return &m_values[i];
    if (m_keys[i] == 0) return nullptr;
  }
}

void KxScreenKeptTable::Reset() {
  std::fill(m_keys.begin(), m_keys.end(), uint64_t(0));
  m_count = 0;
}

void KxScreenKeptTable::Keep(uint64_t key, unsigned value) {
  // At most half full, so that a search ends at a free place soon.
  if (2 * (m_count + 1) > m_keys.size()) {
    std::vector<uint64_t> keys(m_keys.empty() ? 64 : 2 * m_keys.size(), 0);
    std::vector<unsigned> values(keys.size(), 0);
    keys.swap(m_keys);
    values.swap(m_values);
    m_count = 0;
    // The nested calls cannot grow the table again: the old entries fill at most a quarter of it.
    for (size_t i = 0; i < keys.size(); ++i)
      if (keys[i]) Keep(keys[i] & ~(uint64_t(1) << 63), values[i]);
  }
  const uint64_t stored = key | (uint64_t(1) << 63);
  const size_t mask = m_keys.size() - 1;
  size_t i = Place(key, mask);
  while (m_keys[i] != 0 && m_keys[i] != stored) i = (i + 1) & mask;
  if (m_keys[i] == 0) ++m_count;
  m_keys[i] = stored;
  m_values[i] = value;
}

}  // namespace KxChem
