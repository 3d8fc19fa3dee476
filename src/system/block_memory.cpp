#include "system/block_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace KxSystem {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t MappedBytes(std::size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }

}  // namespace

void* KxAllocateBlock(std::size_t bytes) {
  if (bytes < kKxHugeBlockBytes) return ::operator new(bytes);
  const std::size_t length = MappedBytes(bytes);
  // One huge page more than asked, so that an aligned run of the length lies inside; the ends
  // around it are given back.
  void* mapped = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (begin + kHugePage - 1) & ~std::uintptr_t(kHugePage - 1);
  if (aligned > begin) munmap(mapped, aligned - begin);
  if (const std::size_t tail = begin + kHugePage - aligned) munmap(reinterpret_cast<void*>(aligned + length), tail);
  // Refused where the kernel has no transparent huge pages; the mapping then works in small pages.
  madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

void KxFreeBlock(void* block, std::size_t bytes) noexcept {
  if (!block) return;
  if (bytes < kKxHugeBlockBytes)
    ::operator delete(block);
  else
    munmap(block, MappedBytes(bytes));
}

}  // namespace KxSystem
