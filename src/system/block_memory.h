// Memory for the blocks of object pools: the heap for small blocks, mappings kept for reuse for
// the others, on huge pages for big ones.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace KxSystem {

// Blocks of at least this many bytes are mapped on their own, 2 MB aligned, and the system is
// asked to back them with huge pages but for their last sixteenth: a molecule of a million
// atoms then touches its storage in a few hundred faults instead of a hundred thousand.
constexpr std::size_t kKxHugeBlockBytes = std::size_t{2} << 20;
// Blocks of at least this many bytes (and under kKxHugeBlockBytes) are mappings of whole pages:
// the heap would give their memory back to the system when the molecule goes (it maps or trims
// blocks this large), so that reading the next structure faulted it all in again. Smaller
// blocks come from the heap.
constexpr std::size_t kKxMappedBlockBytes = std::size_t{64} << 10;

// A block of bytes aligned for any object of fundamental alignment, its bytes unspecified;
// throws std::bad_alloc when there is no memory. Safe on any thread.
void* KxAllocateBlock(std::size_t bytes);
// KxAllocateBlock for a caller that writes every byte at once: a kept block when there is one,
// else a fresh mapping of small pages that are all made present in one call before it is handed
// out, so that the writes fault nothing (a fault per page costs several times its share of one
// call) and never wait for the system to compact memory into huge pages. Given back with
// KxFreeBlock.
void* KxAllocateBlockToFill(std::size_t bytes);
// Kept mappings up to this many bytes are left as they are; past it the oldest are handed to the
// system to take back under memory pressure.
constexpr std::size_t kKxWarmBlockBytes = std::size_t{256} << 20;

// Gives a block back, bytes as allocated: to the heap, or for a mapping to a bounded process-wide
// cache (at most 1 GB, reused by the next blocks of its size, the last kept first; past
// kKxWarmBlockBytes the system may take back the pages of the oldest under memory pressure) or
// else to the system at once.
void KxFreeBlock(void* block, std::size_t bytes) noexcept;
// Gives the mappings both caches keep back to the system.
void KxReleaseBlockCache() noexcept;

// A block of zero bytes that costs nothing until its pages are touched: from kKxMappedBlockBytes
// up a mapping (on huge pages from kKxHugeBlockBytes), fresh or one given back zeroed before
// whose pages the system took back when it was freed, never one of KxAllocateBlock's kept
// blocks, which would need clearing; the heap, cleared, below. For arrays of zeros that are
// often never written. Given back with KxFreeZeroedBlock, bytes as allocated, its pages straight
// to the system (they may be dirty now); throws std::bad_alloc when there is no memory. Safe on
// any thread. KxReleaseBlockCache unmaps the kept ones too.
void* KxAllocateZeroedBlock(std::size_t bytes);
void KxFreeZeroedBlock(void* block, std::size_t bytes) noexcept;

// The allocator of arrays that can grow to megabytes with the molecule (its atom list,
// coordinates): the same heap as std::allocator for small ones, KxAllocateBlock's huge-page
// mappings for big ones.
template <class T>
struct KxBulkAllocator {
  using value_type = T;
  static_assert(alignof(T) <= alignof(std::max_align_t), "blocks are aligned for fundamental types only");

  KxBulkAllocator() = default;
  template <class U>
  KxBulkAllocator(const KxBulkAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(KxAllocateBlock(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { KxFreeBlock(p, n * sizeof(T)); }

  friend bool operator==(const KxBulkAllocator&, const KxBulkAllocator&) { return true; }
  friend bool operator!=(const KxBulkAllocator&, const KxBulkAllocator&) { return false; }
};

template <class T>
using KxBulkVector = std::vector<T, KxBulkAllocator<T>>;

}  // namespace KxSystem
