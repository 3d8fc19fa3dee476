#include "chem/model/bond_list.h"

#include <algorithm>
#include <cstring>

namespace KxChem {

unsigned KxBondListPool::SizeClass(uint32_t room) { return unsigned(__builtin_ctz(room)); }

KxBondBase** KxBondListPool::Take(uint32_t room) {
  const unsigned c = SizeClass(room);
  if (KxBondBase** array = m_free[c]) {
    m_free[c] = reinterpret_cast<KxBondBase**>(array[0]);
    return array;
  }
  const size_t slots = size_t(1) << c;
  if (m_left < slots) {
    // Room first, so that the push cannot throw with the new block in hand.
    if (m_blocks.size() == m_blocks.capacity()) m_blocks.reserve(2 * m_blocks.size() + 1);
    m_next = new KxBondBase*[kBlockSlots];
    m_blocks.push_back(m_next);
    m_left = kBlockSlots;
  }
  KxBondBase** array = m_next;
  m_next += slots;
  m_left -= slots;
  return array;
}

void KxBondListPool::Give(KxBondBase** array, uint32_t room) {
  const unsigned c = SizeClass(room);
  array[0] = reinterpret_cast<KxBondBase*>(m_free[c]);
  m_free[c] = array;
}

void KxBondListPool::Reset() {
  for (KxBondBase** block : m_blocks) delete[] block;
  m_blocks.clear();
  m_next = nullptr;
  m_left = 0;
  std::fill(std::begin(m_free), std::end(m_free), nullptr);
}

void KxBondList::Grow(uint32_t firstRoom) {
  const uint32_t room = m_room ? 2 * m_room : firstRoom;
  const bool pooled = m_pool && room <= KxBondListPool::kLargestRoom;
  KxBondBase** data = pooled ? m_pool->Take(room) : new KxBondBase*[room];
  if (m_size) std::memcpy(data, m_data, m_size * sizeof(KxBondBase*));
  Release();
  m_data = data;
  m_room = room;
}

void KxBondList::Release() {
  if (!m_data) return;
  if (m_pool && m_room <= KxBondListPool::kLargestRoom) m_pool->Give(m_data, m_room);
  else delete[] m_data;
  m_data = nullptr;
  m_room = 0;
}

bool operator==(const KxBondList& list, const std::vector<KxBondBase*>& bonds) {
  return list.size() == bonds.size() && std::equal(list.begin(), list.end(), bonds.begin());
}

}  // namespace KxChem
