/*
 * Exercises the fixed-size cell caches: the order in which cells come out, their reuse after Free,
 * the way back of a cell freed through another cache, and use from several threads. The
 * single-threaded tests take 24-byte cells from caches whose first 64 cells are built in, so the
 * 65th allocation is the one that needs a heap block or an extra chunk. The threaded test drives
 * different caches of 40-byte cells through KxVirtualCache pointers.
 */
#include "platform/small_object_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <vector>

using namespace KxSystem;

namespace {

using Bounded24 = KxBoundedCache<24, 64, KxVirtualCache>;
using Unbounded24 = KxUnboundedCache<24, 64, KxVirtualCache>;

TEST(SmallObjectCache, BoundedHandsOutInlineCellsInOrderThenHeapBlocks) {
  auto cache = std::make_unique<Bounded24>();
  std::vector<void*> cells;
  for (int i = 0; i < 64; ++i) cells.push_back(cache->Allocate());
  // Neighbours exactly 24 bytes apart show that the cells come in address order with nothing
  // stored between them.
  for (int i = 1; i < 64; ++i)
    EXPECT_EQ(reinterpret_cast<uintptr_t>(cells[i]) - reinterpret_cast<uintptr_t>(cells[i - 1]),
              24u);
  for (void* c : cells) EXPECT_TRUE(cache->IsOwn(c));
  // The 64 inline cells are out, so this 65th one must come from the heap, and IsOwn tells the two
  // apart.
  void* heap = cache->Allocate();
  EXPECT_FALSE(cache->IsOwn(heap));
  std::memset(heap, 0xab, 24);
  cache->Free(heap);  // deleted: AddressSanitizer reports a bad free or a leak otherwise
  // With one inline cell free again, the next Allocate must prefer it to another heap block.
  cache->Free(cells[10]);
  EXPECT_EQ(cache->Allocate(), cells[10]);
  for (void* c : cells) cache->Free(c);
}

TEST(SmallObjectCache, UnboundedGrowsByChunksAndReusesThem) {
  auto cache = std::make_unique<Unbounded24>();
  std::vector<void*> cells;
  // 64 cells fit the first chunk; the 65th forces exactly one extra chunk.
  for (int i = 0; i < 65; ++i) cells.push_back(cache->Allocate());
  EXPECT_EQ(cache->ExtraChunkCount(), 1u);
  // The set drops duplicates, so 65 entries mean that no cell was handed out twice.
  EXPECT_EQ(std::set<void*>(cells.begin(), cells.end()).size(), 65u);
  // Overwrites whole cells before they are freed, so that reuse cannot depend on what a cell held.
  for (void* c : cells) std::memset(c, 0x5a, 24);
  for (void* c : cells) cache->Free(c);
  for (int i = 0; i < 65; ++i) cells[i] = cache->Allocate();
  EXPECT_EQ(cache->ExtraChunkCount(), 1u);
  // The cells span both chunks, yet OwnerOf must lead from each address to the same cache.
  for (void* c : cells) EXPECT_EQ(Unbounded24::OwnerOf(c), Unbounded24::OwnerOf(cells[0]));
  for (void* c : cells) cache->Free(c);
}

TEST(SmallObjectCache, CellsComeBackLastFreedFirst) {
  Unbounded24 unbounded;
  Bounded24 bounded;
  for (KxVirtualCache* cache : {static_cast<KxVirtualCache*>(&unbounded),
                                static_cast<KxVirtualCache*>(&bounded)}) {
    void* a = cache->Allocate();
    void* b = cache->Allocate();
    void* c = cache->Allocate();
    // b stays out while a and then c go back, so c is expected first and a second.
    cache->Free(a);
    cache->Free(c);
    EXPECT_EQ(cache->Allocate(), c);
    EXPECT_EQ(cache->Allocate(), a);
    cache->Free(a);
    cache->Free(b);
    cache->Free(c);
  }
}

// A cell freed through another cache of the same family goes back to its own cache, which
// takes it up again once its own free cells are used up.
template <class Cache>
void ForeignFreeRoundTrip() {
  Cache owner, other;
  std::vector<void*> cells;
  // Uses up the owner's 64 cells, so that the next Allocate has to find the one that came back
  // through the other cache.
  for (int i = 0; i < 64; ++i) cells.push_back(owner.Allocate());
  other.Free(cells[5]);
  void* again = owner.Allocate();
  EXPECT_EQ(again, cells[5]);
  cells[5] = again;
  for (void* c : cells) other.Free(c);
  // Checks membership, not order: the cells may come back in a different sequence, but no new one
  // may appear.
  for (int i = 0; i < 64; ++i) EXPECT_TRUE(std::count(cells.begin(), cells.end(), owner.Allocate()));
}

TEST(SmallObjectCache, ForeignFreeReturnsCellToItsOwner) {
  ForeignFreeRoundTrip<Unbounded24>();
  ForeignFreeRoundTrip<Bounded24>();
}

TEST(SmallObjectCache, LockedCachesServeManyThreads) {
  std::vector<std::unique_ptr<KxVirtualCache>> caches;
  caches.emplace_back(new KxMutexedBoundedCache<40, 64>);
  caches.emplace_back(new KxMutexedCache<KxUnboundedCache<40, 64, KxNotVirtualCache>, KxVirtualCache>);
  caches.emplace_back(new KxSpinlockedBoundedCache<40, 64>);
  caches.emplace_back(new KxSpinlockedCache<KxUnboundedCache<40, 64, KxNotVirtualCache>, KxVirtualCache>);
  caches.emplace_back(new KxSystemAlloc<40>);
  for (auto& cache : caches) {
    std::vector<std::thread> threads;
    // Four threads with 30 cells each can hold 120 at once, more than the 64 a cache starts with.
    // Each thread fills its cells with its own number, so a cell given to two threads shows up as
    // a wrong byte.
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([&cache, t] {
        std::vector<unsigned char*> mine;
        for (int round = 0; round < 50; ++round) {
          for (int i = 0; i < 30; ++i) {
            auto* c = static_cast<unsigned char*>(cache->Allocate());
            std::memset(c, t, 40);
            mine.push_back(c);
          }
          for (unsigned char* c : mine) {
            for (int k = 0; k < 40; ++k) ASSERT_EQ(c[k], t);
            cache->Free(c);
          }
          // The cells were freed above; keeping the pointers would free them again in the next
          // round.
          mine.clear();
        }
      });
    for (auto& th : threads) th.join();
  }
}

}  // namespace
