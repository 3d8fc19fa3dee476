/*
 * Checks on which side of the size limit scratch arrays move to the heap.
 */
#include "platform/temp_array.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace KxPlatform;

TEST(TempArray, StackUpToTheLimitHeapBeyond) {
  EXPECT_EQ(KxGetStackAllocLimit(), 4096u);
  EXPECT_FALSE(KxTempArray(10 * 8).onHeap());
  // 4080 + 16 = 4096 still fits the object; 4081 does not.
  EXPECT_FALSE(KxTempArray(4080).onHeap());
  EXPECT_TRUE(KxTempArray(4081).onHeap());
  KxTempArray big(1000 * 8);
  EXPECT_TRUE(big.onHeap());
  std::memset(big.data(), 1, 8000);
}
