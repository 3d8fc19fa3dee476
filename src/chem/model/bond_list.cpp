#include "chem/model/bond_list.h"

#include <algorithm>
#include <cstring>
#include <new>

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
    KxBondBase** block = static_cast<KxBondBase**>(::operator new(kBlockBytes, std::align_val_t(kBlockBytes)));
    m_blocks.push_back(block);
    KxBondListPool* self = this;
    std::memcpy(block, &self, sizeof self);  // the first slot names the pool
    m_next = block + 1;
    m_left = kBlockSlots - 1;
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

KxBondListPool* KxBondListPool::Of(KxBondBase* const* array) {
  const uintptr_t block = reinterpret_cast<uintptr_t>(array) & ~uintptr_t(kBlockBytes - 1);
  KxBondListPool* pool;
  std::memcpy(&pool, reinterpret_cast<const void*>(block), sizeof pool);
  return pool;
}

void KxBondListPool::Reset() {
  for (KxBondBase** block : m_blocks) ::operator delete(block, std::align_val_t(kBlockBytes));
  m_blocks.clear();
  m_next = nullptr;
  m_left = 0;
  std::fill(std::begin(m_free), std::end(m_free), nullptr);
}

KxBondListPool* KxBondList::Source() const {
  if (!Room()) return reinterpret_cast<KxBondListPool*>(reinterpret_cast<uintptr_t>(m_data) & ~kPoolMark);
  // A heap array past the pool's sizes leaves the list on the heap: arrays only grow.
  return m_room & kPooledArray ? KxBondListPool::Of(m_data) : nullptr;
}

void KxBondList::Grow(uint32_t firstRoom) {
  const uint32_t room = Room() ? 2 * Room() : firstRoom;
  KxBondListPool* pool = Source();
  const bool pooled = pool && room <= KxBondListPool::kLargestRoom;
  KxBondBase** data = pooled ? pool->Take(room) : new KxBondBase*[room];
  if (m_size) std::memcpy(data, m_data, m_size * sizeof(KxBondBase*));
  Release();
  m_data = data;
  m_room = room | (pooled ? kPooledArray : 0);
}

void KxBondList::Release() {
  if (!Room()) return;
  if (m_room & kPooledArray)
    KxBondListPool::Of(m_data)->Give(m_data, Room());
  else
    delete[] m_data;
  m_data = nullptr;
  m_room = 0;
}

bool operator==(const KxBondList& list, const std::vector<KxBondBase*>& bonds) {
  return list.size() == bonds.size() && std::equal(list.begin(), list.end(), bonds.begin());
}

}  // namespace KxChem
