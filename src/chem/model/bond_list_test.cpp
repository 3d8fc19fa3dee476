#include "chem/model/bond_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace bond_list_test {

using KxChem::KxBondBase;
using KxChem::KxBondList;
using KxChem::KxBondListPool;

// Stand-ins: the list only stores and copies the pointers.
KxBondBase* Bond(std::uintptr_t i) { return reinterpret_cast<KxBondBase*>((i + 1) * 8); }

// Lists drawing from two pools and from the heap, grown through every size class and past the
// pool's largest, keep their bonds in order; an array from a pool names that pool, goes back to
// it (the next list of its size there gets it again) and the sanitizers see an array freed to
// the wrong place. A list with an array keeps its source.
TEST(KxBondList, ArraysComeFromAndGoBackToTheirSource) {
  KxBondListPool pools[2];
  KxBondListPool* const sources[] = {&pools[0], &pools[1], nullptr};
  std::vector<std::unique_ptr<KxBondList>> lists;
  for (std::size_t n = 0; n <= 40; ++n) {
    for (KxBondListPool* source : sources) {
      SCOPED_TRACE(testing::Message() << n << " bonds, source " << (source ? source - pools : -1));
      lists.push_back(std::make_unique<KxBondList>());
      KxBondList& list = *lists.back();
      list.DrawFrom(source);
      EXPECT_EQ(list.begin(), list.end());
      std::vector<KxBondBase*> expected;
      for (std::size_t i = 0; i < n; ++i) {
        list.push_back(Bond(i), n % 2 ? 1 : 4);
        expected.push_back(Bond(i));
        if (i == 0) list.DrawFrom(source ? nullptr : &pools[0]);  // ignored: the list has an array
      }
      EXPECT_EQ(list, expected);
      EXPECT_GE(list.capacity(), n);
      if (source && n && list.capacity() <= KxBondListPool::kLargestRoom) {
        EXPECT_EQ(KxBondListPool::Of(list.data()), source);
      }
      list.clear();
      EXPECT_TRUE(list.empty());
      list.push_back(Bond(99));
      EXPECT_EQ(list, std::vector<KxBondBase*>{Bond(99)});
    }
  }
  // The array of a list of one bond goes back to its pool and is the next one of its size.
  auto one = std::make_unique<KxBondList>();
  one->DrawFrom(&pools[1]);
  one->push_back(Bond(0));
  KxBondBase* const* given = one->data();
  one = std::make_unique<KxBondList>();
  one->DrawFrom(&pools[1]);
  one->push_back(Bond(1));
  EXPECT_EQ(one->data(), given);
  one.reset();  // before the pools
  lists.clear();
}

}  // namespace bond_list_test
