/*
 * Checks the stamp contract: an unchanged state keeps its number, a touch, copy or assignment
 * leads to a new one, both stamp widths draw from one sequence, and concurrent readers agree.
 */
#include "system/change_stamp.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace KxSystem {
namespace {

TEST(ChangeStamp, NewAfterEachTouchAndUniqueAcrossObjectsAndCopies) {
  KxChangeStamp a, b;
  const uint64_t first = a.Get();
  EXPECT_NE(first, 0u);
  EXPECT_EQ(a.Get(), first);
  EXPECT_NE(b.Get(), first);

  // Both touches just store 0, so the next Get() draws a single new number for the pair.
  a.Touch();
  a.Touch();
  const uint64_t second = a.Get();
  EXPECT_NE(second, first);
  EXPECT_EQ(a.Get(), second);

  KxChangeStamp copy(a);
  EXPECT_NE(copy.Get(), second);
  EXPECT_EQ(a.Get(), second);
  b = a;
  EXPECT_NE(b.Get(), second);
  EXPECT_NE(b.Get(), copy.Get());
}

TEST(ChangeStamp, CompactStampsFollowTheSameSequence) {
  KxCompactChangeStamp compact;
  KxChangeStamp wide;
  const uint64_t a = compact.Get(), b = wide.Get();
  EXPECT_NE(a, 0u);
  // Exact successors hold only while nothing else in the process draws a stamp between these
  // calls.
  EXPECT_EQ(b, a + 1);
  compact.Touch();
  EXPECT_EQ(compact.Get(), b + 1);
  EXPECT_EQ(sizeof(KxCompactChangeStamp), 4u);
}

TEST(ChangeStamp, ReadersOfOneStateAgree) {
  for (int round = 0; round < 50; ++round) {
    KxChangeStamp stamp;
    std::vector<uint64_t> seen(4);
    std::vector<std::thread> readers;
    // Each thread writes its own element, so the stamp is all they contend for.
    for (size_t i = 0; i < seen.size(); ++i) readers.emplace_back([&, i] { seen[i] = stamp.Get(); });
    for (std::thread& t : readers) t.join();
    EXPECT_EQ(std::set<uint64_t>(seen.begin(), seen.end()).size(), 1u);
    EXPECT_EQ(stamp.Get(), seen[0]);
  }
}

}  // namespace
}  // namespace KxSystem
