// An atom's bond list: a short array drawn from its molecule's list storage instead of the heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace KxChem {

class KxBondBase;

// Storage for the bond lists of one molecule's atoms: arrays of 1, 2, 4, 8 or 16 bonds, each led
// by its list's header (KxBondList), cut from blocks, a freed array kept for the next list of its
// size. Blocks go back to the heap only with Reset or destruction; the lists drawn from here must
// be gone (or empty of storage) by then. Blocks are aligned to their size and begin with the
// pool's address, so that an array finds its pool and no list (one per atom) keeps a pointer to
// it.
class KxBondListPool {
 public:
  static constexpr uint32_t kLargestRoom = 16;
  // Slots of a header before an array's bonds.
  static constexpr size_t kHeaderSlots = 2;

  KxBondListPool() = default;
  ~KxBondListPool() { Reset(); }
  KxBondListPool(const KxBondListPool&) = delete;
  KxBondListPool& operator=(const KxBondListPool&) = delete;

  // Room for a header and `room` bonds, room a power of two up to kLargestRoom.
  void* Take(uint32_t room);
  void Give(void* array, uint32_t room);
  void Reset();
  // The pool an array that Take gave lives in, from any address inside the array.
  static KxBondListPool* Of(const void* array);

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

// The bonds in the order they were added, and the count of their removals not yet swept. Arrays
// grow by doubling, from the pool while they fit its largest size and the list has one, from the
// heap otherwise. The list is one word, the address of its array, which a header of the counts
// leads: an atom without bonds (most atoms of a structure read without bonds) pays 8 bytes for
// it, not 24. The word's low bits, free in every address it holds, keep two flags of its owner.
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
    if (Array()) return;
    m_word = (pool ? reinterpret_cast<uintptr_t>(pool) | kPoolMark : 0) | (m_word & kFlags);
  }

  size_t size() const {
    const Header* h = Array();
    return h ? h->size : 0;
  }
  bool empty() const { return size() == 0; }
  size_t capacity() const {
    const Header* h = Array();
    return h ? h->room : 0;
  }
  KxBondBase* operator[](size_t i) const { return Slots(Array())[i]; }
  KxBondBase* const* data() const {
    const Header* h = Array();
    return h ? Slots(h) : nullptr;
  }
  const_iterator begin() const { return data(); }
  const_iterator end() const {
    const Header* h = Array();
    return h ? Slots(h) + h->size : nullptr;
  }
  iterator begin() {
    Header* h = Array();
    return h ? Slots(h) : nullptr;
  }
  iterator end() {
    Header* h = Array();
    return h ? Slots(h) + h->size : nullptr;
  }

  // The first array has room for `firstRoom`, a power of two.
  void push_back(KxBondBase* bond, uint32_t firstRoom = 1) {
    Header* h = Array();
    if (!h || h->size == h->room) h = Grow(firstRoom);
    Slots(h)[h->size++] = bond;
  }
  // Keeps the array.
  void clear() {
    if (Header* h = Array()) h->size = 0;
  }
  // Drops the bonds `drop` holds for, keeping the others in order.
  template <class Pred>
  void RemoveIf(Pred drop) {
    Header* h = Array();
    if (!h) return;
    KxBondBase** slots = Slots(h);
    uint32_t kept = 0;
    for (uint32_t i = 0; i < h->size; ++i)
      if (!drop(slots[i])) slots[kept++] = slots[i];
    h->size = kept;
  }
  // The same bonds in another order: `order` holds as many as the list.
  void Reorder(const std::vector<KxBondBase*>& order) {
    KxBondBase** slots = begin();
    for (size_t i = 0, n = size(); i < n; ++i) slots[i] = order[i];
  }

  // Removals recorded and not swept yet; a list without an array takes one to hold a count.
  uint32_t Pending() const {
    const Header* h = Array();
    return h ? h->pending : 0;
  }
  void SetPending(uint32_t count) {
    Header* h = Array();
    if (!h) {
      if (count == 0) return;
      h = Grow(1);
    }
    h->pending = count;
  }

  // The owner's flags, 0 or 1.
  bool Flag(unsigned k) const { return (m_word >> (kFirstFlag + k)) & 1; }
  void SetFlag(unsigned k, bool on) {
    const uintptr_t bit = uintptr_t(1) << (kFirstFlag + k);
    m_word = on ? m_word | bit : m_word & ~bit;
  }

 private:
  struct Header {
    uint32_t size;
    uint32_t room;
    uint32_t pending;
    uint32_t pooled;  // the array came from a pool
  };
  static_assert(sizeof(Header) == KxBondListPool::kHeaderSlots * sizeof(KxBondBase*), "a header fills its slots");
  // While the list has no array, the word holds the pool to draw from (marked) or null.
  static constexpr uintptr_t kPoolMark = 1;
  static constexpr unsigned kFirstFlag = 1;
  static constexpr uintptr_t kFlags = 6;
  static constexpr uintptr_t kLowBits = 7;

  Header* Array() const {
    return m_word & kPoolMark ? nullptr : reinterpret_cast<Header*>(m_word & ~kLowBits);
  }
  static KxBondBase** Slots(const Header* h) {
    return reinterpret_cast<KxBondBase**>(const_cast<Header*>(h) + 1);
  }
  // The pool the next array comes from, null for the heap.
  KxBondListPool* Source() const;
  Header* Grow(uint32_t firstRoom);
  void Release();

  uintptr_t m_word = 0;
};

bool operator==(const KxBondList& list, const std::vector<KxBondBase*>& bonds);

}  // namespace KxChem
