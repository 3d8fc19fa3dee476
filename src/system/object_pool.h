// Fixed-size storage for many objects of one class (a molecule's atoms, bonds and their entry
// lists): blocks growing geometrically on demand, the first one inline unless InlineBlock is false.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

#include "system/block_memory.h"

namespace KxSystem {

// Objects never move once made; a freed slot goes to the front of the free list and storage is
// returned only by Reset or destruction. The pool does not track which slots are live: its owner
// destroys live objects before Reset.
// The first extra block holds N objects and each next one twice as many as the one before, up
// to blocks of about 64 MB, so that a pool of a million objects costs a few dozen allocations.
// Slots of the newest block are handed out in address order as they are first needed, so that
// memory the pool has not used yet is not touched (big blocks are mapped on their own, and
// their pages only become memory when used).
template <class T, unsigned N = 32, bool InlineBlock = true>
class KxObjectPool {
 public:
  KxObjectPool() { StartInline(); }
  ~KxObjectPool() { FreeBlocks(); }
  KxObjectPool(const KxObjectPool&) = delete;
  KxObjectPool& operator=(const KxObjectPool&) = delete;

  template <class... Args>
  T* Make(Args&&... args) {
    if (Slot* slot = m_free) {
      Slot* next = slot->next;  // the object overwrites the link
      try {
        T* obj = new (slot->raw) T(std::forward<Args>(args)...);
        m_free = next;
        return obj;
      } catch (...) {
        slot->next = next;
        throw;
      }
    }
    if (m_fresh == m_freshEnd) AddBlock();
    T* obj = new (m_fresh->raw) T(std::forward<Args>(args)...);
    ++m_fresh;
    return obj;
  }

  // Destroys an object made by this pool and keeps its slot for the next Make.
  void Destroy(T* obj) {
    obj->~T();
    Slot* slot = reinterpret_cast<Slot*>(obj);
    slot->next = m_free;
    m_free = slot;
  }

  // Room for `count` more objects without a further block: a pool that knows how many objects
  // are coming takes one block for them instead of growing through several, whose last one
  // would stand mostly unused. The slots left in the newest block are handed out first. A hint:
  // when the block cannot be had, the pool grows as objects come.
  void Reserve(std::size_t count) {
    const std::size_t left = static_cast<std::size_t>(m_freshEnd - m_fresh);
    if (count <= left || count - left > std::size_t(-1) / sizeof(Slot)) return;
    const std::size_t extra = count - left;
    Slot* slots;
    try {
      if (m_blocks.size() == m_blocks.capacity()) m_blocks.reserve(2 * m_blocks.size() + 1);
      slots = static_cast<Slot*>(KxAllocateBlock(extra * sizeof(Slot)));
    } catch (const std::bad_alloc&) {
      return;
    }
    m_blocks.push_back({slots, extra});
    // In address order from the free list, before the new block's slots.
    for (Slot* s = m_freshEnd; s-- != m_fresh;) {
      s->next = m_free;
      m_free = s;
    }
    m_fresh = slots;
    m_freshEnd = slots + extra;
  }

  // Frees the extra blocks and makes the inline block the whole free storage again.
  void Reset() {
    FreeBlocks();
    m_blocks.clear();
    StartInline();
  }

 private:
  union Slot {
    Slot* next;
    alignas(T) unsigned char raw[sizeof(T)];
  };
  static_assert(alignof(Slot) <= alignof(std::max_align_t), "blocks are aligned for fundamental types only");
  struct Block {
    Slot* slots;
    std::size_t count;
  };
  static constexpr std::size_t kMaxBlockSlots = std::max<std::size_t>(N, (std::size_t{64} << 20) / sizeof(Slot));

  void StartInline() {
    m_free = nullptr;
    m_fresh = m_inline.data();
    m_freshEnd = m_fresh + m_inline.size();
  }
  void AddBlock() {
    // Room first, so that the push cannot throw with the new block in hand; doubled, so that
    // filling a pool costs linear time however many blocks it grows.
    if (m_blocks.size() == m_blocks.capacity()) m_blocks.reserve(2 * m_blocks.size() + 1);
    const std::size_t count = m_blocks.empty() ? N : std::min(2 * m_blocks.back().count, kMaxBlockSlots);
    Slot* slots = static_cast<Slot*>(KxAllocateBlock(count * sizeof(Slot)));
    m_blocks.push_back({slots, count});
    m_fresh = slots;
    m_freshEnd = slots + count;
  }
  void FreeBlocks() {
    for (const Block& b : m_blocks) KxFreeBlock(b.slots, b.count * sizeof(Slot));
  }

  std::array<Slot, InlineBlock ? N : 0> m_inline;
  Slot* m_free = nullptr;   // slots given back, the last one first
  Slot* m_fresh = nullptr;  // the newest block's slots not handed out yet
  Slot* m_freshEnd = nullptr;
  std::vector<Block> m_blocks;
};

}  // namespace KxSystem
