/*
 * Checks the highest-bit index for zero, single bits and 0xff, where the lower set bits must not
 * matter.
 */
#include "platform/highest_set_bit.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace KxPlatform;

TEST(HighestSetBit, Values) {
  EXPECT_EQ(KxHighestSetBit(0), -1);
  EXPECT_EQ(KxHighestSetBit(1), 0);
  EXPECT_EQ(KxHighestSetBit(0x80), 7);
  EXPECT_EQ(KxHighestSetBit(0xff), 7);
  EXPECT_EQ(KxHighestSetBit(uint64_t(1) << 63), 63);
}
