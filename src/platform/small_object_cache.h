// Fixed-size cell caches for small, short-lived objects, in bounded, unbounded and locked forms.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "platform/cache_cell_owner.h"

namespace KxSystem {

class KxVirtualCache {
 public:
  virtual void* Allocate() = 0;
  virtual void Free(void* cell) = 0;
  virtual ~KxVirtualCache() = default;
};

// Base of cache cores embedded in a locked cache, where the lock owner dispatches.
class KxNotVirtualCache {};

namespace detail {

constexpr size_t PowerOfTwoAtLeast(size_t n) {
  size_t p = 1;
  while (p < n) p <<= 1;
  return p;
}

// Links cells first..first+count-1 in address order in front of head; returns the new head.
inline void* LinkCells(unsigned char* first, size_t cellSize, size_t count, void* head) {
  for (size_t k = count; k-- > 0;) {
    void* cell = first + k * cellSize;
    *static_cast<void**>(cell) = head;
    head = cell;
  }
  return head;
}

inline void* PopCell(void*& head) {
  void* cell = head;
  head = *static_cast<void**>(cell);
  return cell;
}

inline void PushCell(void*& head, void* cell) {
  *static_cast<void**>(cell) = head;
  head = cell;
}

}  // namespace detail

// One inline chunk of C cells; when it is used up, cells come from the heap one by one.
template <size_t N, size_t C, class Base>
class KxBoundedCache : public Base, public KxCellOwner {
  static_assert(N >= sizeof(void*) && N % alignof(void*) == 0, "a free cell holds a pointer");

 public:
  KxBoundedCache() {
    m_head = detail::LinkCells(m_chunk, N, C, m_head);
    KxRegisterCellRange(m_chunk, m_chunk + sizeof(m_chunk), this);
  }
  ~KxBoundedCache() { KxUnregisterCellRange(m_chunk); }

  void* Allocate() {
    if (!m_head) m_head = TakeForeignFreed();
    if (!m_head) return ::operator new(N);
    ++m_localNet;
    return detail::PopCell(m_head);
  }

  void Free(void* cell) {
    if (!cell) return;
    if (IsOwn(cell))
      PushLocal(cell);
    else
      FreeForeign(cell);
  }

  bool IsOwn(const void* cell) const {
    uintptr_t p = reinterpret_cast<uintptr_t>(cell);
    uintptr_t b = reinterpret_cast<uintptr_t>(m_chunk);
    return p >= b && p < b + sizeof(m_chunk);
  }
  void PushLocal(void* cell) {
    --m_localNet;
    detail::PushCell(m_head, cell);
  }
  // A cell of another bounded cache goes home; anything else is a heap block.
  static void FreeForeign(void* cell) {
    if (KxCellOwner* owner = KxFindCellRangeOwner(cell))
      owner->ForeignFree(cell);
    else
      ::operator delete(cell);
  }

  // For per-thread caches at their thread's end; the cache deletes itself once no cell is out.
  void RetireFromThread() {
    Retire([](KxCellOwner* self) { delete static_cast<KxBoundedCache*>(self); });
  }

 private:
  alignas(16) unsigned char m_chunk[C * N];
  void* m_head = nullptr;
};

// Grows by chunks of C cells that it keeps until it is destroyed. Every chunk starts with a
// pointer to its cache, so the owner of any cell is found from its address alone.
template <size_t N, size_t C, class Base>
class KxUnboundedCache : public Base, public KxCellOwner {
  static_assert(N >= sizeof(void*) && N % alignof(void*) == 0, "a free cell holds a pointer");
  static constexpr size_t kHeader = 16;

 public:
  static constexpr size_t kChunkAlign = detail::PowerOfTwoAtLeast(kHeader + C * N);
  struct alignas(kChunkAlign) Chunk {
    KxCellOwner* owner;
    alignas(kHeader) unsigned char cells[C * N];
  };

  KxUnboundedCache() { AddChunk(m_chunk); }
  ~KxUnboundedCache() {
    for (Chunk* c : m_chunks) delete c;
  }

  void* Allocate() {
    if (!m_head) m_head = TakeForeignFreed();
    if (!m_head) {
      auto chunk = std::make_unique<Chunk>();
      m_chunks.push_back(chunk.get());
      AddChunk(*chunk.release());
    }
    ++m_localNet;
    return detail::PopCell(m_head);
  }

  void Free(void* cell) {
    if (!cell) return;
    KxCellOwner* owner = OwnerOf(cell);
    if (owner == this)
      PushLocal(cell);
    else
      owner->ForeignFree(cell);
  }

  static KxCellOwner* OwnerOf(const void* cell) {
    return reinterpret_cast<const Chunk*>(reinterpret_cast<uintptr_t>(cell) & ~(kChunkAlign - 1))
        ->owner;
  }
  void PushLocal(void* cell) {
    --m_localNet;
    detail::PushCell(m_head, cell);
  }
  size_t ExtraChunkCount() const { return m_chunks.size(); }

  void RetireFromThread() {
    Retire([](KxCellOwner* self) { delete static_cast<KxUnboundedCache*>(self); });
  }

 private:
  void AddChunk(Chunk& chunk) {
    chunk.owner = this;
    m_head = detail::LinkCells(chunk.cells, N, C, m_head);
  }

  Chunk m_chunk;
  void* m_head = nullptr;
  std::vector<Chunk*> m_chunks;  // every chunk after the inline one
};

template <size_t N, size_t C>
class KxMutexedBoundedCache : public KxVirtualCache {
 public:
  void* Allocate() override {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_core.Allocate();
  }
  void Free(void* cell) override {
    if (!cell) return;
    if (!m_core.IsOwn(cell)) return Core::FreeForeign(cell);
    std::lock_guard<std::mutex> guard(m_lock);
    m_core.PushLocal(cell);
  }

 private:
  using Core = KxBoundedCache<N, C, KxNotVirtualCache>;
  std::mutex m_lock;
  Core m_core;
};

template <class Core, class Base>
class KxMutexedCache : public Base {
 public:
  void* Allocate() override {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_core.Allocate();
  }
  void Free(void* cell) override {
    std::lock_guard<std::mutex> guard(m_lock);
    m_core.Free(cell);
  }

 private:
  std::mutex m_lock;
  Core m_core;
};

// Releases a spin-lock word on every way out of its scope.
class KxSpinlockGuard {
 public:
  explicit KxSpinlockGuard(std::atomic<unsigned>& word) : m_word(word) {
    while (m_word.exchange(1, std::memory_order_acquire) != 0) {
    }
  }
  ~KxSpinlockGuard() { m_word.store(0, std::memory_order_release); }
  KxSpinlockGuard(const KxSpinlockGuard&) = delete;
  KxSpinlockGuard& operator=(const KxSpinlockGuard&) = delete;

 private:
  std::atomic<unsigned>& m_word;
};

template <size_t N, size_t C>
class KxSpinlockedBoundedCache : public KxVirtualCache {
 public:
  void* Allocate() override {
    KxSpinlockGuard guard(m_word);
    return m_core.Allocate();
  }
  void Free(void* cell) override {
    if (!cell) return;
    if (!m_core.IsOwn(cell)) return Core::FreeForeign(cell);
    KxSpinlockGuard guard(m_word);
    m_core.PushLocal(cell);
  }

 private:
  using Core = KxBoundedCache<N, C, KxNotVirtualCache>;
  std::atomic<unsigned> m_word{0};
  Core m_core;
};

template <class Core, class Base>
class KxSpinlockedCache : public Base {
 public:
  void* Allocate() override {
    KxSpinlockGuard guard(m_word);
    return m_core.Allocate();
  }
  void Free(void* cell) override {
    KxSpinlockGuard guard(m_word);
    m_core.Free(cell);
  }

 private:
  std::atomic<unsigned> m_word{0};
  Core m_core;
};

template <size_t N>
class KxSystemAlloc : public KxVirtualCache {
 public:
  void* Allocate() override { return ::operator new(N); }
  void Free(void* cell) override { ::operator delete(cell); }
};

}  // namespace KxSystem
