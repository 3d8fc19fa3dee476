// An atom's bond list: a short array drawn from its molecule's list storage instead of the heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace KxChem {

class KxBondBase;

// Storage for the bond lists of one molecule's atoms: arrays of 1, 2, 4, 8 or 16 bonds cut from
// blocks, a freed array kept for the next list of its size. Blocks go back to the heap only with
// Reset or destruction; the lists drawn from here must be gone (or empty of storage) by then.
// Blocks are aligned to their size and begin with the pool's address, so that an array finds its
// pool and no list (one per atom) keeps a pointer to it.
class KxBondListPool {
 public:
  static constexpr uint32_t kLargestRoom = 16;

  KxBondListPool() = default;
  ~KxBondListPool() { Reset(); }
  KxBondListPool(const KxBondListPool&) = delete;
  KxBondListPool& operator=(const KxBondListPool&) = delete;

  // Room for `room` bonds, a power of two up to kLargestRoom.
  KxBondBase** Take(uint32_t room);
  void Give(KxBondBase** array, uint32_t room);
  void Reset();
  // The pool an array that Take gave lives in.
  static KxBondListPool* Of(KxBondBase* const* array);

 private:
  static constexpr size_t kBlockSlots = 1024;
  static constexpr size_t kBlockBytes = kBlockSlots * sizeof(KxBondBase*);
  static_assert((kBlockBytes & (kBlockBytes - 1)) == 0, "blocks are found by masking an address");
  static unsigned SizeClass(uint32_t room);

  std::vector<KxBondBase**> m_blocks;
  KxBondBase** m_next = nullptr;  // the unused rest of the newest block
  size_t m_left = 0;
  KxBondBase** m_free[5] = {};  // freed arrays by size class, linked through their first slot
};

// The bonds in the order they were added. Arrays grow by doubling, from the pool while they fit
// its largest size and the list has one, from the heap otherwise.
class KxBondList {
 public:
  using value_type = KxBondBase*;
  using const_iterator = KxBondBase* const*;
  using iterator = KxBondBase**;

  KxBondList() = default;
  ~KxBondList() { Release(); }
  KxBondList(const KxBondList&) = delete;
  KxBondList& operator=(const KxBondList&) = delete;

  // Where the arrays come from; null for the heap. Only a list without an array changes source.
  void DrawFrom(KxBondListPool* pool) {
    if (Room()) return;
    m_data = pool ? reinterpret_cast<KxBondBase**>(reinterpret_cast<uintptr_t>(pool) | kPoolMark) : nullptr;
  }

  size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  size_t capacity() const { return Room(); }
  KxBondBase* operator[](size_t i) const { return m_data[i]; }
  KxBondBase* const* data() const { return Room() ? m_data : nullptr; }
  const_iterator begin() const { return data(); }
  const_iterator end() const { return data() + m_size; }
  iterator begin() { return Room() ? m_data : nullptr; }
  iterator end() { return begin() + m_size; }

  // The first array has room for `firstRoom`, a power of two.
  void push_back(KxBondBase* bond, uint32_t firstRoom = 1) {
    if (m_size == Room()) Grow(firstRoom);
    m_data[m_size++] = bond;
  }
  // Keeps the array.
  void clear() { m_size = 0; }
  // Drops the bonds `drop` holds for, keeping the others in order.
  template <class Pred>
  void RemoveIf(Pred drop) {
    uint32_t kept = 0;
    for (uint32_t i = 0; i < m_size; ++i)
      if (!drop(m_data[i])) m_data[kept++] = m_data[i];
    m_size = kept;
  }
  // The same bonds in another order: `order` holds as many as the list.
  void Reorder(const std::vector<KxBondBase*>& order) {
    for (uint32_t i = 0; i < m_size; ++i) m_data[i] = order[i];
  }

 private:
  // While the list has no array, m_data holds the pool to draw from (marked) or null; an array
  // from a pool is marked in m_room.
  static constexpr uintptr_t kPoolMark = 1;
  static constexpr uint32_t kPooledArray = 0x80000000u;

  uint32_t Room() const { return m_room & ~kPooledArray; }
  // The pool the next array comes from, null for the heap.
  KxBondListPool* Source() const;
  void Grow(uint32_t firstRoom);
  void Release();

  KxBondBase** m_data = nullptr;
  uint32_t m_size = 0;
  uint32_t m_room = 0;
};

bool operator==(const KxBondList& list, const std::vector<KxBondBase*>& bonds);

}  // namespace KxChem
