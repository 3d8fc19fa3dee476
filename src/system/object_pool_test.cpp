#include "system/object_pool.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <vector>

#include "system/block_memory.h"

namespace object_pool_test {

using namespace KxSystem;

struct Counted {
  static int live;
  explicit Counted(int v) : value(v) {
    if (v < 0) throw std::runtime_error("refused");
    ++live;
  }
  ~Counted() { --live; }
  int value;
  char pad[20];
};
int Counted::live = 0;

// Whether the page holding p is mapped in the process (mincore fails with ENOMEM where it is not).
bool Mapped(const void* p) {
  const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  unsigned char resident = 0;
  void* begin = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(p) & ~(page - 1));
  return mincore(begin, 1, &resident) == 0 || errno != ENOMEM;
}

// Across the inline block and many growing blocks every object keeps its own slot and value;
// freed slots are drawn again last-freed first before fresh ones; a refused construction leaves
// its slot for the next; Reset starts again in the inline block.
TEST(ObjectPool, SlotsAcrossBlocksFreedAndReset) {
  KxObjectPool<Counted, 8> pool;
  std::vector<Counted*> made;
  for (int i = 0; i < 5000; ++i) made.push_back(pool.Make(i));
  EXPECT_EQ(Counted::live, 5000);
  std::set<std::uintptr_t> starts;
  for (Counted* c : made) starts.insert(reinterpret_cast<std::uintptr_t>(c));
  ASSERT_EQ(starts.size(), made.size());
  std::uintptr_t last = 0;
  for (std::uintptr_t s : starts) {
    EXPECT_GE(s, last) << "overlapping slots";
    last = s + sizeof(Counted);
  }
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(made[i]->value, i);

  Counted* const slot10 = made[10];
  Counted* const slot4000 = made[4000];
  pool.Destroy(slot10);
  pool.Destroy(slot4000);
  EXPECT_THROW(pool.Make(-1), std::runtime_error);
  made[4000] = pool.Make(1);
  made[10] = pool.Make(2);
  EXPECT_EQ(made[4000], slot4000);
  EXPECT_EQ(made[10], slot10);
  Counted* fresh = pool.Make(3);
  EXPECT_EQ(starts.count(reinterpret_cast<std::uintptr_t>(fresh)), 0u);

  for (Counted* c : made) pool.Destroy(c);
  pool.Destroy(fresh);
  EXPECT_EQ(Counted::live, 0);
  pool.Reset();
  Counted* const a = pool.Make(7);
  EXPECT_EQ(a, made[0]);  // the inline block's first slot
  EXPECT_THROW(pool.Make(-1), std::runtime_error);
  Counted* const b = pool.Make(8);
  EXPECT_EQ(b, made[1]);
  pool.Destroy(a);
  pool.Destroy(b);
  EXPECT_EQ(Counted::live, 0);
}

// Blocks of megabytes are mappings of their own on huge-page boundaries, kept for the next
// blocks of their size when the pool lets them go and given back to the system with the cache;
// small blocks stay on the heap.
TEST(ObjectPool, BigBlocksMappedAndGivenBack) {
  struct Page {
    char bytes[4096];
  };
  KxReleaseBlockCache();
  const Page* first = nullptr;
  {
    KxObjectPool<Page, 1024, false> pool;  // a first block of 4 MB
    Page* p = pool.Make();
    first = p;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % kKxHugeBlockBytes, 0u);
    for (int i = 1; i < 3000; ++i) pool.Make()->bytes[4095] = 1;  // into a second, 8 MB block
    EXPECT_TRUE(Mapped(first));
  }
  EXPECT_TRUE(Mapped(first));
  {
    KxObjectPool<Page, 1024, false> pool;
    EXPECT_EQ(pool.Make(), first);  // the kept mapping drawn again
  }
  KxReleaseBlockCache();
  EXPECT_FALSE(Mapped(first));

  void* small = KxAllocateBlock(1000);
  void* big = KxAllocateBlock(kKxHugeBlockBytes + 1);
  static_cast<char*>(small)[999] = 1;
  static_cast<char*>(big)[kKxHugeBlockBytes] = 1;
  KxFreeBlock(small, 1000);
  KxFreeBlock(big, kKxHugeBlockBytes + 1);
  KxReleaseBlockCache();
  EXPECT_FALSE(Mapped(big));
}

// Blocks from 64 KB up are mappings of whole pages, kept like big ones: a pool growing through
// them for one structure hands the same memory to the next.
TEST(ObjectPool, MiddleBlocksMappedAndKept) {
  struct Slot {
    char bytes[256];
  };
  KxReleaseBlockCache();
  std::vector<const Slot*> firsts;
  {
    KxObjectPool<Slot, 256, false> pool;  // blocks of 64, 128, 256 ... KB
    for (int i = 0; i < 256 * 15; ++i) {
      Slot* s = pool.Make();
      s->bytes[255] = 1;
      if (i == 0 || i == 256 || i == 768 || i == 1792) firsts.push_back(s);
    }
  }
  for (const Slot* s : firsts) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(s) % 4096, 0u);
    EXPECT_TRUE(Mapped(s));
  }
  {
    KxObjectPool<Slot, 256, false> pool;
    EXPECT_EQ(pool.Make(), firsts[0]);
  }
  KxReleaseBlockCache();
  for (const Slot* s : firsts) EXPECT_FALSE(Mapped(s));
}

}  // namespace object_pool_test
