/*
 * Supplies and recycles the small arrays that hold each atom's bonds. A full list calls Grow,
 * which finds the pool, takes an array of twice the room, copies the bonds and gives the old array
 * back. The pool serves a request from its freed arrays first, then from the rest of its newest
 * block, then from a new block. Lists must release their arrays before Reset frees the blocks
 * beneath them.
 */
#include "chem/model/bond_list.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace KxChem {

// Counting trailing zeros gives the base-2 logarithm of a power of two: room 1 is class 0 and room
// 16 is class 4, the last entry of m_free. Room 0 has no defined result.
unsigned KxBondListPool::SizeClass(uint32_t room) { return unsigned(__builtin_ctz(room)); }

void* KxBondListPool::Take(uint32_t room) {
  const unsigned c = SizeClass(room);
  if (KxBondBase** array = m_free[c]) {
    m_free[c] = reinterpret_cast<KxBondBase**>(array[0]);
    return array;
  }
  const size_t slots = (size_t(1) << c) + kHeaderSlots;
  // A remainder too short for the request is given up until Reset: with 10 slots left, a room of
  // 16 needs 18 and starts a new block.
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

void KxBondListPool::Give(void* array, uint32_t room) {
  const unsigned c = SizeClass(room);
  KxBondBase** slots = static_cast<KxBondBase**>(array);
  // The link overwrites the start of the list header, so size and room cannot be read from the
  // array after this.
  slots[0] = reinterpret_cast<KxBondBase*>(m_free[c]);
  m_free[c] = slots;
}

KxBondListPool* KxBondListPool::Of(const void* array) {
  // Clearing the low bits lands on the block's first slot: with 8192-byte blocks, 0x7010 becomes
  // 0x6000. This holds just for arrays that Take gave.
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
  if (const Header* h = Array())
    // A heap array past the pool's sizes leaves the list on the heap: arrays only grow.
    return h->pooled ? KxBondListPool::Of(h) : nullptr;
  return reinterpret_cast<KxBondListPool*>(m_word & ~kLowBits);
}

KxBondList::Header* KxBondList::Grow(uint32_t firstRoom) {
  Header* const old = Array();
  const uint32_t room = old ? 2 * old->room : firstRoom;
  KxBondListPool* pool = Source();
  // Doubling 16 gives 32, which is past the pool's largest size, so that array and its successors
  // come from the heap.
  const bool pooled = pool && room <= KxBondListPool::kLargestRoom;
  void* bytes = pooled ? pool->Take(room) : ::operator new(sizeof(Header) + size_t(room) * sizeof(KxBondBase*));
  Header* h = static_cast<Header*>(bytes);
  h->size = old ? old->size : 0;
  h->room = room;
  h->pending = old ? old->pending : 0;
  h->pooled = pooled;
  if (old && old->size) std::memcpy(Slots(h), Slots(old), old->size * sizeof(KxBondBase*));
  // Release comes after the copy because Give writes its link over the old header.
  Release();
  m_word = reinterpret_cast<uintptr_t>(h) | (m_word & kFlags);
  return h;
}

void KxBondList::Release() {
  Header* h = Array();
  if (!h) return;
  if (h->pooled)
    KxBondListPool::Of(h)->Give(h, h->room);
  else
    ::operator delete(h);
  m_word &= kFlags;
}

bool operator==(const KxBondList& list, const std::vector<KxBondBase*>& bonds) {
  return list.size() == bonds.size() && std::equal(list.begin(), list.end(), bonds.begin());
}

}  // namespace KxChem
