/*
 * Checks half-float conversion in both directions by comparing bit patterns, and the
 * NaN-or-infinity test for both floating-point types. The tables concentrate on ties, the
 * subnormal range and the edge of overflow, and one test walks through all 65536 halves.
 */
#include "platform/half_float.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>

using KxPlatform::KxHalfFloat;
using KxPlatform::KxIsNaNOrInf;

namespace {

// Comparing bits tells -0 from +0, which compare equal as floats.
uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

TEST(HalfFloat, RoundsToNearestWithTiesAwayFromZero) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float in;
    uint16_t half;
  };
  // Halves near 1 are 2^-10 apart, so adding 2^-11 makes a tie. At the top, 65504 is the largest
  // finite half and the spacing is 32, so 65520 is the first value to become infinity.
  const Case cases[] = {
      {1.0f, 0x3c00},
      {-2.5f, 0xc100},
      {1.0f + std::ldexp(1.0f, -11), 0x3c01},      // tie: away from zero, not to even
      {1.0f + 3 * std::ldexp(1.0f, -11), 0x3c02},  // tie
      {-(1.0f + std::ldexp(1.0f, -11)), 0xbc01},
      {65504.0f, 0x7bff},
      {65519.0f, 0x7bff},
      {65520.0f, 0x7c00},
      {100000.0f, 0x7c00},
      {-1e30f, 0xfc00},
      {std::ldexp(1.0f, -24), 0x0001},
      {std::ldexp(1.0f, -25), 0x0001},
      {std::ldexp(1.0f, -26), 0x0000},
      {std::ldexp(3.0f, -25), 0x0002},  // subnormal tie
      {std::ldexp(1023.5f, -24), 0x0400},  // rounds up into the smallest normal
      {1e-30f, 0x0000},
      {-0.0f, 0x8000},
      {-1e-30f, 0x8000},
      {std::numeric_limits<float>::quiet_NaN(), 0x7e00},
      {inf, 0x7c00},
      {-inf, 0xfc00},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KxHalfFloat(c.in).GetBits(), c.half) << c.in;
  // These go through the double and int constructors.
  EXPECT_EQ(KxHalfFloat(2.5).GetBits(), 0x4100);
  EXPECT_EQ(KxHalfFloat(-3).GetBits(), 0xc200);
}

TEST(HalfFloat, NaNPayloadsStayNaN) {
  uint32_t tinyPayload = 0x7f800001;  // payload only below the half's ten bits
  float f;
  std::memcpy(&f, &tinyPayload, sizeof f);
  // Shifting the payload right by 13 leaves 0, which would read as infinity, so the conversion
  // sets the lowest bit.
  EXPECT_EQ(KxHalfFloat(f).GetBits(), 0x7c01);
  uint32_t negative = 0xffc00000;
  std::memcpy(&f, &negative, sizeof f);
  // The quiet bit 0x400000 shifts down to 0x200, and the sign is kept.
  EXPECT_EQ(KxHalfFloat(f).GetBits(), 0xfe00);
}

TEST(HalfFloat, OverflowRaisesTheOverflowFlag) {
  // The flag is sticky, so an earlier overflow would otherwise satisfy the check.
  std::feclearexcept(FE_OVERFLOW);
  EXPECT_EQ(KxHalfFloat(65520.0f).GetBits(), 0x7c00);
  EXPECT_TRUE(std::fetestexcept(FE_OVERFLOW));
}

TEST(HalfFloat, ConvertsToFloatExactly) {
  EXPECT_EQ(float(KxHalfFloat::FromBits(0x0001)), std::ldexp(1.0f, -24));
  // The largest subnormal, 1023 times 2^-24.
  EXPECT_EQ(float(KxHalfFloat::FromBits(0x03ff)), 6.097555160522461e-05f);
  EXPECT_EQ(float(KxHalfFloat::FromBits(0x7bff)), 65504.0f);
  EXPECT_TRUE(std::isnan(float(KxHalfFloat::FromBits(0x7c01))));
  EXPECT_EQ(float(KxHalfFloat::FromBits(0xfc00)), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(Bits(float(KxHalfFloat::FromBits(0x8000))), 0x80000000u);
}

TEST(HalfFloat, EveryHalfSurvivesTheRoundTrip) {
  // The counter is wider than 16 bits because a uint16_t would wrap to 0 and never end the loop.
  for (uint32_t bits = 0; bits <= 0xffff; ++bits) {
    float f = KxHalfFloat::FromBits(static_cast<uint16_t>(bits));
    ASSERT_EQ(KxHalfFloat(f).GetBits(), bits) << std::hex << bits;
  }
}

TEST(HalfFloat, NaNOrInf) {
  // Finite as a double but beyond the float range, so narrowing it before the test would give the
  // wrong answer.
  const double dmax = std::numeric_limits<double>::max();
  EXPECT_FALSE(KxIsNaNOrInf(dmax));
  EXPECT_FALSE(KxIsNaNOrInf(std::numeric_limits<double>::denorm_min()));
  EXPECT_FALSE(KxIsNaNOrInf(-0.0));
  EXPECT_FALSE(KxIsNaNOrInf(std::numeric_limits<float>::denorm_min()));
  EXPECT_TRUE(KxIsNaNOrInf(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_TRUE(KxIsNaNOrInf(std::numeric_limits<double>::signaling_NaN()));
  EXPECT_TRUE(KxIsNaNOrInf(-std::numeric_limits<double>::infinity()));
  EXPECT_TRUE(KxIsNaNOrInf(std::numeric_limits<float>::infinity()));
  EXPECT_TRUE(KxIsNaNOrInf(std::numeric_limits<float>::quiet_NaN()));
}

}  // namespace
