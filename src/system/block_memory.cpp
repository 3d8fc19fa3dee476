#include "system/block_memory.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace KxSystem {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kPage = std::size_t{4} << 10;

std::size_t MappedBytes(std::size_t bytes) {
  const std::size_t unit = bytes < kKxHugeBlockBytes ? kPage : kHugePage;
  return (bytes + unit - 1) & ~(unit - 1);
}

// Mappings given back are kept for the next blocks of their length, up to a bound, as the heap
// keeps what is freed: reading one structure after another then reuses memory already faulted in
// instead of faulting in fresh pages for every read. Kept blocks stay as they are up to a
// high-water mark, so that a release costs no system call; past it the oldest ones are marked
// MADV_FREE, which lets the system take their pages back when memory is short, so that kept
// memory never starves the process.
//
// A block an array grew out of is freed just after its successor was allocated: kept, it would
// stay resident beside the array while the molecule lives (about a tenth of a big read's peak).
// Such blocks of huge-page size are given back to the system once the cache holds kGrowthBytes:
// a few calls for a read of a million atoms, none for reads whose arrays stay small, and the
// next read of that size still finds the first ones warm.
class BlockCache {
 public:
  static constexpr std::size_t kMaxBytes = std::size_t{1024} << 20;
  static constexpr std::size_t kWarmBytes = kKxWarmBlockBytes;
  static constexpr int kMaxBlocks = 256;
  static constexpr std::size_t kGrowthBytes = std::size_t{8} << 20;

  // The block kept last of the length: its pages are the likeliest to be resident and in cache.
  void* Take(std::size_t length) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int i = m_count; i-- > 0;) {
      if (m_blocks[i].length != length) continue;
      void* block = m_blocks[i].block;
      m_bytes -= length;
      if (!m_blocks[i].advised) m_warm -= length;
      std::copy(m_blocks + i + 1, m_blocks + m_count, m_blocks + i);
      --m_count;
      return block;
    }
    return nullptr;
  }
  // grownOut: the block's successor was allocated just before (see above).
  bool Keep(void* block, std::size_t length, bool grownOut) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_count == kMaxBlocks || m_bytes + length > kMaxBytes) return false;
    if (grownOut && length >= kKxHugeBlockBytes && m_bytes + length > kGrowthBytes) return false;
    m_blocks[m_count++] = {block, length, false};
    m_bytes += length;
    m_warm += length;
    // Oldest first, in keeping order.
    for (int i = 0; i < m_count && m_warm > kWarmBytes; ++i) {
      Kept& kept = m_blocks[i];
      if (kept.advised) continue;
      madvise(kept.block, kept.length, MADV_FREE);
      kept.advised = true;
      m_warm -= kept.length;
    }
    return true;
  }
  void Release() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int i = 0; i < m_count; ++i) munmap(m_blocks[i].block, m_blocks[i].length);
    m_count = 0;
    m_bytes = 0;
    m_warm = 0;
  }

 private:
  struct Kept {
    void* block;
    std::size_t length;
    bool advised;  // marked MADV_FREE
  };
  std::mutex m_mutex;
  Kept m_blocks[kMaxBlocks];  // in keeping order
  int m_count = 0;
  std::size_t m_bytes = 0;
  std::size_t m_warm = 0;  // of the blocks not advised
};

// Never destroyed: blocks may be freed by objects that outlive static destruction.
BlockCache& Cache() {
  static BlockCache* cache = new BlockCache;
  return *cache;
}

// Zeroed mappings given back, their pages already returned to the system (MADV_DONTNEED: a
// private mapping then reads as zeros again), kept for the next zeroed block of their length.
// Mapping and unmapping cost several times the advice (a read of one map after another gives
// back and takes a block of the same length each time), and a kept mapping holds no memory.
class ZeroedCache {
 public:
  static constexpr int kMaxBlocks = 64;

  void* Take(std::size_t length) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int i = m_count; i-- > 0;) {
      if (m_blocks[i].length != length) continue;
      void* block = m_blocks[i].block;
      std::copy(m_blocks + i + 1, m_blocks + m_count, m_blocks + i);
      --m_count;
      return block;
    }
    return nullptr;
  }
  // block's pages given back already.
  bool Keep(void* block, std::size_t length) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_count == kMaxBlocks) return false;
    m_blocks[m_count++] = {block, length};
    return true;
  }
  void Release() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int i = 0; i < m_count; ++i) munmap(m_blocks[i].block, m_blocks[i].length);
    m_count = 0;
  }

 private:
  struct Kept {
    void* block;
    std::size_t length;
  };
  std::mutex m_mutex;
  Kept m_blocks[kMaxBlocks];  // in keeping order
  int m_count = 0;
};

ZeroedCache& Zeroed() {
  static ZeroedCache* cache = new ZeroedCache;
  return *cache;
}

// The length of the last mapped block this thread allocated, 0 once it freed one since: a block
// freed while it is larger than the freed one is taken for the successor the freed one grew into.
thread_local std::size_t t_lastMapped = 0;

// A fresh mapping of MappedBytes(bytes), huge-page aligned from kKxHugeBlockBytes.
void* MapFresh(std::size_t bytes) {
  const std::size_t length = MappedBytes(bytes);
  if (bytes < kKxHugeBlockBytes) {
    void* mapped = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    return mapped;
  }
  // One huge page more than asked, so that an aligned run of the length lies inside; the ends
  // around it are given back.
  void* mapped = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (begin + kHugePage - 1) & ~std::uintptr_t(kHugePage - 1);
  if (aligned > begin) munmap(mapped, aligned - begin);
  if (const std::size_t tail = begin + kHugePage - aligned) munmap(reinterpret_cast<void*>(aligned + length), tail);
  // Refused where the kernel has no transparent huge pages; the mapping then works in small pages.
  // The block's last sixteenth stays in small pages: that is where an array or pool sized for
  // what is coming (a little more than expected) stops, and a huge page there would be faulted
  // in whole for a part of it.
  if (const std::size_t huge = (length - length / 16) & ~(kHugePage - 1))
    madvise(reinterpret_cast<void*>(aligned), huge, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

}  // namespace

void* KxAllocateBlock(std::size_t bytes) {
  if (bytes < kKxMappedBlockBytes) return ::operator new(bytes);
  const std::size_t length = MappedBytes(bytes);
  t_lastMapped = length;
  if (void* kept = Cache().Take(length)) return kept;
  return MapFresh(bytes);
}

void* KxAllocateBlockToFill(std::size_t bytes) {
  if (bytes < kKxMappedBlockBytes) return ::operator new(bytes);
  const std::size_t length = MappedBytes(bytes);
  t_lastMapped = length;
  if (void* kept = Cache().Take(length)) return kept;
  void* mapped = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  // Only the pages the caller writes; where the system lacks the advice they fault as written.
  madvise(mapped, (bytes + kPage - 1) & ~(kPage - 1), MADV_POPULATE_WRITE);
  return mapped;
}

void* KxAllocateZeroedBlock(std::size_t bytes) {
  if (bytes >= kKxMappedBlockBytes) {
    if (void* kept = Zeroed().Take(MappedBytes(bytes))) return kept;
    return MapFresh(bytes);
  }
  void* block = std::calloc(bytes, 1);
  if (!block) throw std::bad_alloc();
  return block;
}

void KxFreeZeroedBlock(void* block, std::size_t bytes) noexcept {
  if (!block) return;
  if (bytes < kKxMappedBlockBytes) {
    std::free(block);
    return;
  }
  const std::size_t length = MappedBytes(bytes);
  // The advice fails on locked pages; such a mapping goes back whole.
  if (madvise(block, length, MADV_DONTNEED) != 0 || !Zeroed().Keep(block, length)) munmap(block, length);
}

void KxFreeBlock(void* block, std::size_t bytes) noexcept {
  if (!block) return;
  if (bytes < kKxMappedBlockBytes) {
    ::operator delete(block);
    return;
  }
  const std::size_t length = MappedBytes(bytes);
  const bool grownOut = t_lastMapped > length;
  t_lastMapped = 0;
  if (!Cache().Keep(block, length, grownOut)) munmap(block, length);
}

void KxReleaseBlockCache() noexcept {
  Cache().Release();
  Zeroed().Release();
}

}  // namespace KxSystem
