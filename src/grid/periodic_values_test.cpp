#include "grid/periodic_values.h"

#include <gtest/gtest.h>

#include <vector>

#include "grid/grid_test_util.h"

using namespace KxSystem;
using KxGridTest::Stderr;

TEST(ExtendPeriodicValues, RepeatsThePlanes) {
  std::vector<float> v = {1, 2, 3, 4};  // 2 x 2 x 1
  ASSERT_TRUE(KxExtendPeriodicValues(2, 2, 1, 3, 2, 2, v));
  EXPECT_EQ(v, (std::vector<float>{1, 2, 1, 3, 4, 3, 1, 2, 1, 3, 4, 3}));
  std::vector<float> w = {1};
  EXPECT_FALSE(KxExtendPeriodicValues(1, 1, 1, 0, 1, 1, w));
  EXPECT_EQ(Stderr([&] { EXPECT_FALSE(KxExtendPeriodicValues(1, 1, 1, 100000, 100000, 1, w)); }),
            "Warning: Grid dimensions too large for memory size: 100000 x 100000\n");
  EXPECT_EQ(w, std::vector<float>{1});
}
