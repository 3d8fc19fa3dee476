// The pool a molecule draws its atoms' entry lists from, and entry writes put off until they can
// be observed.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

#include "system/base_impl.h"
#include "system/deferred_entry_writes.h"

namespace KxSystem {

// Lists live in segments of KxBaseImpl::kPoolSegmentBytes, aligned to that size, each led by
// the pool's address: a list finds its pool from its own address, so that no list (one per
// atom) keeps a pointer to it. The segments come in blocks, the first a few segments and each
// next one twice as large up to about 64 MB; lists are handed out in address order as they are
// first needed, so that storage the pool has not used yet is not touched. A destroyed list's
// slot serves the next Make; storage goes back only by Reset or destruction, and the owner
// destroys the lists first. One thread at a time makes and destroys lists.
//
// A write that adds entries to many of the pool's lists (a label on every atom) can be put
// off: it runs, once, before any object whose list lives here (or is to be drawn from here)
// next reads or changes its generic data, on whatever thread does so first, while others wait
// (KxBase answers through the hook in its accessor). The owner settles it before anything else
// the write depends on changes, and drops it when the objects go. Entries the write adds are
// thus found exactly as if it had run when it was put off; until then it costs nothing.
class KxEntryListPool {
 public:
  KxEntryListPool() = default;
  KxEntryListPool(const KxEntryListPool&) = delete;
  KxEntryListPool& operator=(const KxEntryListPool&) = delete;
  ~KxEntryListPool() {
    Drop();
    FreeBlocks();
  }

  // A new empty list living in the pool.
  KxBaseImpl* Make();
  // Destroys a list made by this pool and keeps its slot for the next Make.
  void Destroy(KxBaseImpl* list);
  // Frees the storage; every list made here was destroyed.
  void Reset();
  // The pool a list made by Make lives in.
  static KxEntryListPool* Of(const KxBaseImpl* list);

  // A write already put off runs first. The write reads and changes the data of this pool's
  // objects only: while it runs, its thread settles no other pool's write.
  void Defer(std::function<void()> write);
  // Runs the write put off, if any; a call from within the write itself returns at once.
  void Settle() {
    if (m_deferred.load(std::memory_order_acquire)) SettleSlow();
  }
  // Forgets the write put off, for an owner about to destroy the objects it would write to.
  void Drop();
  // Whether this thread is running a write put off (on any pool).
  static bool WritingOnThisThread();

 private:
  union Slot {
    Slot* next;
    alignas(KxBaseImpl) unsigned char raw[sizeof(KxBaseImpl)];
  };
  struct Block {
    unsigned char* bytes;
    std::size_t size;
  };
  static constexpr std::size_t kSegmentBytes = KxBaseImpl::kPoolSegmentBytes;
  static constexpr std::size_t kHeadBytes = (sizeof(void*) + alignof(Slot) - 1) / alignof(Slot) * alignof(Slot);
  static constexpr std::size_t kSlotsPerSegment = (kSegmentBytes - kHeadBytes) / sizeof(Slot);
  static_assert((kSegmentBytes & (kSegmentBytes - 1)) == 0, "segments are found by masking an address");
  static_assert(kSlotsPerSegment >= 16, "a segment's head and its unused end would cost each list too much");
  // A heap block may start anywhere: the first block holds enough segments for one to be aligned.
  static constexpr std::size_t kFirstSegments = 4;
  static constexpr std::size_t kMaxSegments = (std::size_t{64} << 20) / kSegmentBytes;

  void SettleSlow();
  void StartSegment();
  void AddBlock();
  void FreeBlocks() noexcept;

  Slot* m_free = nullptr;      // slots given back, the last one first
  Slot* m_fresh = nullptr;     // the newest segment's slots not handed out yet
  Slot* m_freshEnd = nullptr;
  unsigned char* m_nextSegment = nullptr;  // the newest block's segments not started yet
  unsigned char* m_segmentsEnd = nullptr;
  std::vector<Block> m_blocks;

  std::atomic<bool> m_deferred{false};
  std::mutex m_mutex;
  std::function<void()> m_write;
};

}  // namespace KxSystem
