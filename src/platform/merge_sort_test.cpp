/*
 * Sorts records whose tag the comparator ignores, so that reordered ties show, and plain ints,
 * then compares the results with a hand-worked order and the standard library's sorts.
 */
#include "platform/merge_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace KxPlatform;

namespace {

struct Pair {
  int key;
  char tag;
};

int ByKey(const void* a, const void* b) {
  // Keys here stay within 0 to 12, so the difference cannot overflow.
  return static_cast<const Pair*>(a)->key - static_cast<const Pair*>(b)->key;
}

int ByInt(const void* a, const void* b) {
  int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
  return (x > y) - (x < y);
}

}  // namespace

TEST(MergeSort, IsStable) {
  std::vector<Pair> v = {{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}};
  KxMergeSort(v.data(), v.size(), sizeof(Pair), ByKey);
  std::string order;
  for (const Pair& p : v) order += p.tag;
  // The halves sort to b a and d c; merging, b ties with d and the left one goes first, then d, a,
  // c.
  EXPECT_EQ(order, "bdac");

  // Many sizes, many ties: the result equals std::stable_sort's, on the heap path and the
  // stack path, with word-sized and other elements.
  for (size_t n : {0, 1, 2, 3, 5, 17, 100, 1000, 5001}) {
    std::vector<Pair> data(n);
    // Keys repeat every 13 elements, tags every 26: elements 0 and 13 share key 0 but carry a and
    // n.
    for (size_t i = 0; i < n; ++i) data[i] = {int((i * 7919) % 13), char('a' + i % 26)};
    std::vector<Pair> want = data;
    std::stable_sort(want.begin(), want.end(),
                     [](const Pair& x, const Pair& y) { return x.key < y.key; });
    KxMergeSort(data.data(), n, sizeof(Pair), ByKey);
    for (size_t i = 0; i < n; ++i) {
      ASSERT_EQ(data[i].key, want[i].key) << n;
      ASSERT_EQ(data[i].tag, want[i].tag) << n;
    }
    std::vector<int> ints(n);
    for (size_t i = 0; i < n; ++i) ints[i] = int((i * 2654435761u) % 1000);
    std::vector<int> sorted = ints;
    // Equal ints are indistinguishable, so stability does not matter here.
    std::sort(sorted.begin(), sorted.end());
    KxMergeSort(ints.data(), n, sizeof(int), ByInt);
    EXPECT_EQ(ints, sorted) << n;
  }
}
