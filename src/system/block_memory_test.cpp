#include "system/block_memory.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace block_memory_test {

using namespace KxSystem;

// Kilobytes marked MADV_FREE and not yet taken back, over the mappings that overlap a block.
long LazyFreeKb(const std::vector<void*>& blocks, std::size_t bytes) {
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool overlaps = false;
  long kb = 0;
  while (std::getline(smaps, line)) {
    std::uintptr_t begin = 0, end = 0;
    char dash = 0;
    std::istringstream head(line);
    if (head >> std::hex >> begin >> dash >> end && dash == '-') {
      overlaps = false;
      for (void* b : blocks) {
        const auto p = reinterpret_cast<std::uintptr_t>(b);
        if (p < end && p + bytes > begin) overlaps = true;
      }
    } else if (overlaps && line.rfind("LazyFree:", 0) == 0) {
      kb += std::stol(line.substr(9));
    }
  }
  return kb;
}

// Released mappings stay as they are, costing no system call, until the kept bytes pass the
// high-water mark; then the oldest are handed to the system to take back under memory pressure,
// and the block kept last is the first drawn again.
TEST(BlockMemory, KeptWarmUpToTheMarkAndLastKeptDrawnFirst) {
  // Under the huge-block size, so that touching one byte faults in one small page.
  constexpr std::size_t kBytes = kKxHugeBlockBytes - (std::size_t{64} << 10);
  const std::size_t underMark = kKxWarmBlockBytes / kBytes - 1;
  KxReleaseBlockCache();
  std::vector<void*> blocks;
  for (std::size_t i = 0; i < underMark + 8; ++i) {
    blocks.push_back(KxAllocateBlock(kBytes));
    static_cast<char*>(blocks.back())[0] = 1;
  }
  for (std::size_t i = 0; i < underMark; ++i) KxFreeBlock(blocks[i], kBytes);
  EXPECT_EQ(LazyFreeKb(blocks, kBytes), 0);
  for (std::size_t i = underMark; i < blocks.size(); ++i) KxFreeBlock(blocks[i], kBytes);
  EXPECT_GT(LazyFreeKb(blocks, kBytes), 0);

  void* again = KxAllocateBlock(kBytes);
  EXPECT_EQ(again, blocks.back());
  EXPECT_EQ(KxAllocateBlock(kBytes), blocks[blocks.size() - 2]);
  KxFreeBlock(blocks[blocks.size() - 2], kBytes);
  KxFreeBlock(again, kBytes);
  KxReleaseBlockCache();
}

bool Mapped(void* block) {
  unsigned char resident = 0;
  return mincore(block, 1, &resident) == 0;
}

// A block freed just after a larger one was allocated is the one an array grew out of: kept
// while the cache is small, given back once it holds more, so that it does not stay resident
// beside its successor. Blocks freed otherwise (a molecule going) are kept as before.
TEST(BlockMemory, BlocksGrownOutOfGoBackPastTheMark) {
  constexpr std::size_t kHuge = kKxHugeBlockBytes;
  KxReleaseBlockCache();
  void* first = KxAllocateBlock(kHuge);
  void* grown = KxAllocateBlock(2 * kHuge);
  KxFreeBlock(first, kHuge);
  EXPECT_TRUE(Mapped(first));
  EXPECT_EQ(KxAllocateBlock(kHuge), first);

  KxFreeBlock(grown, 2 * kHuge);
  void* filler = KxAllocateBlock(8 * kHuge);
  KxFreeBlock(filler, 8 * kHuge);  // the cache now holds 20 MB
  EXPECT_EQ(KxAllocateBlock(2 * kHuge), grown);
  KxFreeBlock(first, kHuge);
  EXPECT_FALSE(Mapped(first));

  KxFreeBlock(grown, 2 * kHuge);
  EXPECT_TRUE(Mapped(grown));
  EXPECT_EQ(KxAllocateBlock(2 * kHuge), grown);
  KxFreeBlock(grown, 2 * kHuge);
  KxReleaseBlockCache();
}

// A zeroed block is never one of the kept blocks, which may hold another's bytes, nor a zeroed
// one given back dirty: it is zeros, and a mapped one has no page in memory until it is touched.
TEST(BlockMemory, ZeroedBlocksAreFreshZeros) {
  const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
  const auto expectFresh = [page](const unsigned char* zeroed, std::size_t bytes) {
    if (bytes >= kKxMappedBlockBytes) {
      std::vector<unsigned char> resident((bytes + page - 1) / page);
      ASSERT_EQ(mincore(const_cast<unsigned char*>(zeroed), bytes, resident.data()), 0);
      EXPECT_EQ(std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; }), 0);
    }
    EXPECT_EQ(std::count(zeroed, zeroed + bytes, 0), std::ptrdiff_t(bytes));
  };
  for (std::size_t bytes : {std::size_t{100}, kKxMappedBlockBytes, kKxHugeBlockBytes + page}) {
    SCOPED_TRACE(bytes);
    void* dirty = KxAllocateBlock(bytes);
    std::memset(dirty, 0xAB, bytes);
    KxFreeBlock(dirty, bytes);
    unsigned char* zeroed = static_cast<unsigned char*>(KxAllocateZeroedBlock(bytes));
    expectFresh(zeroed, bytes);
    std::memset(zeroed, 0xCD, bytes);
    KxFreeZeroedBlock(zeroed, bytes);
    unsigned char* again = static_cast<unsigned char*>(KxAllocateZeroedBlock(bytes));
    expectFresh(again, bytes);
    KxFreeZeroedBlock(again, bytes);
  }
  KxReleaseBlockCache();
}

// A fresh block to fill is resident before the caller writes a byte of it (so filling it faults
// nothing), page for page of what was asked and no further; given back, it is the one the next
// block of its length takes.
TEST(BlockMemory, BlocksToFillArePresentAtOnce) {
  KxReleaseBlockCache();
  const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
  for (std::size_t bytes : {kKxMappedBlockBytes + 3 * page + 5, kKxHugeBlockBytes + 7 * page}) {
    SCOPED_TRACE(bytes);
    unsigned char* block = static_cast<unsigned char*>(KxAllocateBlockToFill(bytes));
    // The mapping's length: whole pages, whole huge pages from kKxHugeBlockBytes.
    const std::size_t unit = bytes < kKxHugeBlockBytes ? page : kKxHugeBlockBytes;
    const std::size_t mapped = (bytes + unit - 1) / unit * unit, asked = (bytes + page - 1) / page;
    std::vector<unsigned char> resident(mapped / page);
    ASSERT_EQ(mincore(block, mapped, resident.data()), 0);
    const auto present = std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; });
    EXPECT_EQ(present, std::ptrdiff_t(asked));
    EXPECT_TRUE(std::all_of(resident.begin(), resident.begin() + asked, [](unsigned char r) { return r & 1; }));
    std::memset(block, 0x5A, bytes);
    KxFreeBlock(block, bytes);
    EXPECT_EQ(KxAllocateBlockToFill(bytes), block);
    KxFreeBlock(block, bytes);
  }
  KxReleaseBlockCache();
}

}  // namespace block_memory_test
