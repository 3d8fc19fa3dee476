#include "system/pool_allocator.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

using namespace KxSystem;

namespace {

const KxMemPoolMode kValidModes[] = {4, 5, 6, 8, 9, 10, 16, 36, 40};

TEST(PoolAllocator, DefaultModeIsPerThreadUnbounded) {
  EXPECT_EQ(KxGetMemPoolMode(), 10u);
  // The test's main thread loaded the library, so it uses the shared cache.
  EXPECT_EQ(KxGetCache<24>(), KxGetUnboundedCache<24>());
  KxVirtualCache* first = nullptr;
  KxVirtualCache* second = nullptr;
  std::thread t([&] {
    first = KxGetPoolAllocator24();
    second = KxGetPoolAllocator24();
    EXPECT_NE(KxGetPoolAllocator32(), first);
  });
  t.join();
  EXPECT_EQ(first, second);
  EXPECT_NE(first, KxGetUnboundedCache<24>());
}

TEST(PoolAllocator, LoadingThreadUsesSharedCachesInPerThreadModes) {
  EXPECT_EQ(KxSelectCache<40>(6), KxSelectCache<40>(4));
  EXPECT_EQ(KxSelectCache<40>(10), KxSelectCache<40>(8));
  EXPECT_NE(KxSelectCache<40>(4), KxSelectCache<40>(8));
}

TEST(PoolAllocatorDeathTest, UnknownModeIsAnError) {
  EXPECT_EXIT(KxSelectCache<16>(7), ::testing::ExitedWithCode(1),
              "^Fatal: Unrecognized KxMemPoolMode \\(7\\)\n$");
}

// Every mode, every size, from several threads: cells are distinct, hold their contents and go
// back cleanly.
template <size_t N>
void ExerciseSize() {
  for (KxMemPoolMode mode : kValidModes) {
    // Modes 4 and 8 share one unlocked cache: single-threaded use only.
    int threadCount = (mode == 4 || mode == 8) ? 1 : 4;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
      threads.emplace_back([mode, t] {
        std::vector<unsigned char*> cells;
        for (int i = 0; i < 150; ++i) {
          auto* c = static_cast<unsigned char*>(KxSelectCache<N>(mode)->Allocate());
          std::memset(c, t + 1, N);
          cells.push_back(c);
        }
        for (unsigned char* c : cells) {
          for (size_t k = 0; k < N; ++k) ASSERT_EQ(c[k], t + 1) << "mode " << mode;
          KxSelectCache<N>(mode)->Free(c);
        }
      });
    for (auto& th : threads) th.join();
  }
}

TEST(PoolAllocator, EveryModeAndSizeWorks) {
  ExerciseSize<8>();
  ExerciseSize<16>();
  ExerciseSize<24>();
  ExerciseSize<32>();
  ExerciseSize<40>();
  ExerciseSize<72>();
}

// Cells taken on one thread are freed on another while it runs and after it has ended, in the
// per-thread modes. AddressSanitizer and the leak checker watch for corruption and lost caches.
void CrossThreadFrees(KxMemPoolMode mode) {
  std::vector<void*> early, late;
  bool go = false, freedEarly = false;
  std::mutex m;
  std::condition_variable cv;
  std::thread owner([&] {
    for (int i = 0; i < 200; ++i) {
      void* c = KxSelectCache<32>(mode)->Allocate();
      std::memset(c, 0x11, 32);
      (i % 2 ? early : late).push_back(c);
    }
    {
      std::unique_lock<std::mutex> lock(m);
      go = true;
      cv.notify_all();
      cv.wait(lock, [&] { return freedEarly; });
    }
    // Cells given back by the other thread are reused here.
    std::vector<void*> again;
    for (int i = 0; i < 100; ++i) again.push_back(KxSelectCache<32>(mode)->Allocate());
    for (void* c : again) KxSelectCache<32>(mode)->Free(c);
  });
  std::thread freer([&] {
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return go; });
    for (void* c : early) KxSelectCache<32>(mode)->Free(c);
    freedEarly = true;
    cv.notify_all();
  });
  freer.join();
  owner.join();
  // The owner has ended; its cache lives on until the last of these comes back.
  std::thread lateFreer([&] {
    for (void* c : late) {
      ASSERT_EQ(*static_cast<unsigned char*>(c), 0x11);
      KxSelectCache<32>(mode)->Free(c);
    }
  });
  lateFreer.join();
}

TEST(PoolAllocator, CellsMayBeFreedOnAnyThreadAtAnyTime) {
  CrossThreadFrees(10);
  CrossThreadFrees(6);
}

TEST(PoolAllocator, LoadingThreadFreesCellsOfEndedThreads) {
  for (KxMemPoolMode mode : {KxMemPoolMode(10), KxMemPoolMode(6)}) {
    std::vector<void*> cells;
    std::thread t([&] {
      for (int i = 0; i < 100; ++i) cells.push_back(KxSelectCache<72>(mode)->Allocate());
    });
    t.join();
    for (void* c : cells) KxSelectCache<72>(mode)->Free(c);
  }
}

// Thread-exit code that runs after the thread's caches were retired still allocates and frees.
struct FreesAtThreadExit {
  void* cell = nullptr;
  ~FreesAtThreadExit() {
    KxCacheFree<16>(cell);
    KxCacheFree<16>(KxCacheAlloc<16>());
  }
};

TEST(PoolAllocator, ThreadExitCodeMayStillUseCaches) {
  std::thread t([] {
    static thread_local FreesAtThreadExit holder;
    holder.cell = KxCacheAlloc<16>();
  });
  t.join();
}

}  // namespace
