/*
 * Checks that a holder gives each thread its own value and that no value outlives both its thread
 * and its holder. A shared counter of live objects is compared with a baseline taken at the start
 * of a test, after threads have exited or holders were destroyed in either order.
 */
#include "system/thread_local.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using KxPlatform::KxThreadLocal;

namespace {

std::atomic<int> gLive{0};

// The default of 3 marks a freshly made value, so a test can tell it from one that another thread
// has changed.
struct Counted {
  int value = 3;
  Counted() { ++gLive; }
  ~Counted() { --gLive; }
};

TEST(ThreadLocal, EachThreadSeesItsOwnValue) {
  KxThreadLocal<Counted> holder;
  holder.Get()->value = 10;
  int seenByOther = 0;
  std::thread t([&] {
    seenByOther = holder.Get()->value;
    holder.Get()->value = 20;
    EXPECT_EQ(holder.Get()->value, 20);
  });
  t.join();
  EXPECT_EQ(seenByOther, 3);
  EXPECT_EQ(holder.Get()->value, 10);
  EXPECT_EQ(holder.Get(), holder.Get());
}

TEST(ThreadLocal, ThreadExitFreesItsValueAndNewThreadsStartFresh) {
  KxThreadLocal<Counted> holder;
  int before = gLive;
  for (int round = 0; round < 3; ++round) {
    int seen = 0;
    std::thread t([&] {
      seen = holder.Get()->value;
      holder.Get()->value = 99;
    });
    t.join();
    EXPECT_EQ(seen, 3) << "round " << round;
    // The holder is still alive here, so it was the thread's exit that freed the value.
    EXPECT_EQ(gLive, before) << "round " << round;
  }
}

TEST(ThreadLocal, DestroyedHolderFreesValuesOfLiveThreads) {
  int before = gLive;
  auto holder = std::make_unique<KxThreadLocal<Counted>>();
  // Stage 1 means the thread has its value, stage 2 that the holder is gone. The thread must stay
  // alive in between, or its exit would free the value instead.
  std::atomic<int> stage{0};
  std::thread t([&] {
    holder->Get()->value = 5;
    stage = 1;
    while (stage != 2) std::this_thread::yield();
    // The stale entry of the destroyed holder goes away when this thread creates a value.
    KxThreadLocal<Counted> other;
    EXPECT_EQ(other.Get()->value, 3);
  });
  while (stage != 1) std::this_thread::yield();
  holder->Get()->value = 6;
  // One value belongs to the waiting thread and one to this thread.
  EXPECT_EQ(gLive, before + 2);
  holder.reset();
  EXPECT_EQ(gLive, before);
  stage = 2;
  t.join();
  EXPECT_EQ(gLive, before);
}

TEST(ThreadLocal, SeparateHoldersShareNothing) {
  KxThreadLocal<Counted> a, b;
  a.Get()->value = 7;
  EXPECT_EQ(b.Get()->value, 3);
  EXPECT_NE(a.Get(), b.Get());
}

// A value whose destructor uses another holder while its thread exits.
KxThreadLocal<Counted>* gLateHolder = nullptr;
struct UsesHolderOnExit {
  ~UsesHolderOnExit() { gLateHolder->Get()->value = 1; }
};

TEST(ThreadLocal, ValueDestructorMayUseThreadLocalsAtThreadExit) {
  int before = gLive;
  {
    KxThreadLocal<Counted> late;
    gLateHolder = &late;
    KxThreadLocal<UsesHolderOnExit> first;
    std::thread t([&] {
      late.Get();
      first.Get();
    });
    t.join();
    // This thread never asks for the late holder itself, so its value is first created during
    // thread exit and needs another cleanup round.
    std::thread t2([&] { first.Get(); });
    t2.join();
    gLateHolder = nullptr;
  }
  EXPECT_EQ(gLive, before);
}

}  // namespace
