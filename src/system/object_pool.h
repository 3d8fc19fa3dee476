// Fixed-size storage for many objects of one class (a molecule's atoms, bonds and their entry
// lists): blocks of N objects on demand, the first one inline unless InlineBlock is false.
#pragma once

#include <array>
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace KxSystem {

// Objects never move once made; a freed slot goes to the front of the free list and storage is
// returned to the heap only by Reset or destruction. The pool does not track which slots are live:
// its owner destroys live objects before Reset.
template <class T, unsigned N = 32, bool InlineBlock = true>
class KxObjectPool {
 public:
  KxObjectPool() { LinkInline(); }
  ~KxObjectPool() { FreeBlocks(); }
  KxObjectPool(const KxObjectPool&) = delete;
  KxObjectPool& operator=(const KxObjectPool&) = delete;

  template <class... Args>
  T* Make(Args&&... args) {
    if (!m_free) AddBlock();
    Slot* slot = m_free;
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

  // Destroys an object made by this pool and keeps its slot for the next Make.
  void Destroy(T* obj) {
    obj->~T();
    Slot* slot = reinterpret_cast<Slot*>(obj);
    slot->next = m_free;
    m_free = slot;
  }

  // Frees the extra blocks and makes the inline block the whole free list again.
  void Reset() {
    FreeBlocks();
    m_blocks.clear();
    LinkInline();
  }

 private:
  union Slot {
    Slot* next;
    alignas(T) unsigned char raw[sizeof(T)];
  };

  static void Link(Slot* block, Slot* tail) {
    for (unsigned i = 0; i + 1 < N; ++i) block[i].next = &block[i + 1];
    block[N - 1].next = tail;
  }
  void LinkInline() {
    if constexpr (InlineBlock) {
      Link(m_inline.data(), nullptr);
      m_free = m_inline.data();
    } else {
      m_free = nullptr;
    }
  }
  void AddBlock() {
    // Room first, so that the push cannot throw with the new block in hand; doubled, so that
    // filling a pool costs linear time however many blocks it grows.
    if (m_blocks.size() == m_blocks.capacity()) m_blocks.reserve(2 * m_blocks.size() + 1);
    Slot* block = new Slot[N];
    m_blocks.push_back(block);
    Link(block, m_free);
    m_free = block;
  }
  void FreeBlocks() {
    for (Slot* b : m_blocks) delete[] b;
  }

  std::array<Slot, InlineBlock ? N : 0> m_inline;
  Slot* m_free = nullptr;
  std::vector<Slot*> m_blocks;
};

}  // namespace KxSystem
