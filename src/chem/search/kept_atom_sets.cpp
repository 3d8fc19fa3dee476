/*
 * Remembers atom sets in an open-addressed hash table so that a repeated one is recognised.
 * SeenOrKeep probes for a match and otherwise stores the set in the empty slot where probing
 * stopped; Grow then doubles the table when needed. Set numbers start at 1 because 0 marks an
 * empty slot.
 */
#include "chem/search/kept_atom_sets.h"

#include <algorithm>

namespace KxChem {

bool KxKeptAtomSets::SeenOrKeep(uint64_t hash, const uint32_t* idx, const std::vector<uint32_t>& pattern,
                                const uint8_t* used) {
  if (!m_slots) {
    m_slots = m_inlineSlots;
    m_mask = kInlineSlots - 1;
    std::fill(m_slots, m_slots + kInlineSlots, Slot{0, 0});
  }
  size_t i = size_t(hash) & m_mask;
  for (; m_slots[i].set != 0; i = (i + 1) & m_mask)
    if (m_slots[i].hash == hash) {
      const uint32_t* kept = m_keys + (m_slots[i].set - 1) * m_size;
      // An equal hash is not proof, so each kept atom must also be marked in used.
      if (std::all_of(kept, kept + m_size, [&](uint32_t t) { return used[t] != 0; })) return true;
    }
  if ((m_kept + 1) * m_size > m_keyCapacity) {
    // The kept atoms move to the heap, doubling as they grow.
    std::vector<uint32_t> grown(std::max(2 * m_keyCapacity, (m_kept + 1) * m_size));
    std::copy(m_keys, m_keys + m_kept * m_size, grown.begin());
    m_moreKeys.swap(grown);
    m_keys = m_moreKeys.data();
    m_keyCapacity = m_moreKeys.size();
  }
  uint32_t* out = m_keys + m_kept * m_size;
  for (uint32_t p : pattern) *out++ = idx[p];
  m_slots[i] = {hash, uint32_t(++m_kept)};
  // Staying at most half full guarantees an empty slot, without which the probe loop could run
  // forever.
  if (2 * m_kept > m_mask + 1) Grow();
  return false;
}

void KxKeptAtomSets::Grow() {
  std::vector<Slot> grown(2 * (m_mask + 1), Slot{0, 0});
  const size_t mask = grown.size() - 1;
  for (size_t i = 0; i <= m_mask; ++i) {
    if (m_slots[i].set == 0) continue;
    size_t j = size_t(m_slots[i].hash) & mask;
    while (grown[j].set != 0) j = (j + 1) & mask;
    grown[j] = m_slots[i];
  }
  m_moreSlots.swap(grown);
  m_slots = m_moreSlots.data();
  m_mask = mask;
}

}  // namespace KxChem
