// Ownership of small-object cache cells, so that a cell may be freed on any thread at any time.
#pragma once

#include <atomic>
#include <cstdint>

namespace KxSystem {

// Base of every cache core. The owning thread (or the holder of the cache's lock) works on its
// own free list without atomics; any other thread gives a cell back through ForeignFree, which
// pushes it on a lock-free list that the owner takes over when its own list runs dry. When the
// owning thread ends, the cache is retired instead of freed while cells are still out, and the
// last returned cell deletes it.
class KxCellOwner {
 public:
  KxCellOwner(const KxCellOwner&) = delete;
  KxCellOwner& operator=(const KxCellOwner&) = delete;

  void ForeignFree(void* cell) noexcept {
    void* head = m_foreignHead.load(std::memory_order_relaxed);
    do {
      *static_cast<void**>(cell) = head;
    } while (!m_foreignHead.compare_exchange_weak(head, cell, std::memory_order_release,
                                                  std::memory_order_relaxed));
    // Before retirement the balance is never negative; after it, it climbs back to 0 exactly
    // when the last outstanding cell has come home.
    if (m_foreignBalance.fetch_add(1, std::memory_order_acq_rel) == -1) m_deleteRetired(this);
  }

 protected:
  KxCellOwner() = default;
  ~KxCellOwner() = default;

  // The whole list of cells other threads gave back, or null. Owner only.
  void* TakeForeignFreed() noexcept {
    if (!m_foreignHead.load(std::memory_order_relaxed)) return nullptr;
    return m_foreignHead.exchange(nullptr, std::memory_order_acquire);
  }

  // Owner only, once: the owner's thread has ended and nobody will allocate from it again.
  void Retire(void (*deleteRetired)(KxCellOwner*)) noexcept {
    m_deleteRetired = deleteRetired;
    if (m_foreignBalance.fetch_sub(m_localNet, std::memory_order_acq_rel) == m_localNet)
      deleteRetired(this);
  }

  // Cells handed out minus cells the owner took back itself; cells given back by other
  // threads are counted in the balance instead.
  int64_t m_localNet = 0;

 private:
  std::atomic<void*> m_foreignHead{nullptr};
  std::atomic<int64_t> m_foreignBalance{0};
  void (*m_deleteRetired)(KxCellOwner*) = nullptr;
};

// The inline chunks of bounded caches, by address range, so that a cell freed through another
// bounded cache than its own finds its owner, and anything else is known to be a heap block.
void KxRegisterCellRange(const void* begin, const void* end, KxCellOwner* owner);
void KxUnregisterCellRange(const void* begin);
KxCellOwner* KxFindCellRangeOwner(const void* cell);

}  // namespace KxSystem
