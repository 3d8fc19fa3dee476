/*
 * Checks the clock result against a lower bound and the null-pointer refusal.
 */
#include "platform/current_time.h"

#include <gtest/gtest.h>

using namespace KxPlatform;

TEST(CurrentTime, GivesAPlausibleLocalTime) {
  struct tm now;
  ASSERT_TRUE(KxCurrentTime(&now));
  EXPECT_GE(now.tm_year + 1900, 2024);
  EXPECT_FALSE(KxCurrentTime(nullptr));
}
