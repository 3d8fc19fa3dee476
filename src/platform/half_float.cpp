/*
 * Converts between float and 16-bit half values by moving sign, exponent and fraction bits
 * directly, and tests for NaN or infinity. Narrowing rounds on the highest dropped bit, while
 * widening is exact.
 */
#include "platform/half_float.h"

#include <cmath>
#include <cstring>

namespace KxPlatform {
namespace {

uint32_t FloatBits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

float BitsFloat(uint32_t u) {
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

// Lets the floating-point unit record the overflow that a too-large value means.
void SignalOverflow() {
  // volatile keeps the compiler from folding the loop away; the second squaring, 1e20 to 1e40,
  // already overflows.
  volatile float f = 1e10f;
  for (int i = 0; i < 10; ++i) f = f * f;
}

}  // namespace

uint16_t KxHalfFloat::FromFloat(float value) {
  const uint32_t u = FloatBits(value);
  const uint16_t sign = static_cast<uint16_t>((u >> 16) & 0x8000);
  const int biased = static_cast<int>((u >> 23) & 0xff);
  uint32_t m = u & 0x7fffff;
  // Changes the exponent bias from 127 to 15: 1.0 has 127, giving 15 and the half 0x3c00.
  int e = biased - 112;

  if (e <= 0) {
    if (e < -10) return sign;
    // For 2^-25, e is -10, so the implicit bit shifts down to 0x1000 and rounds up to the half
    // 0x0001.
    m = (m | 0x800000) >> (1 - e);
    if (m & 0x1000) m += 0x2000;
    return static_cast<uint16_t>(sign | (m >> 13));  // a carry gives the smallest normal
  }
  if (biased == 255) {
    if (m == 0) return static_cast<uint16_t>(sign | 0x7c00);
    uint32_t payload = m >> 13;
    if (payload == 0) payload = 1;  // keep it a NaN
    return static_cast<uint16_t>(sign | 0x7c00 | payload);
  }
  if (m & 0x1000) {
    m += 0x2000;
    // A carry out of the fraction raises the exponent: 65520 goes from 30 to 31 and becomes
    // infinity.
    if (m & 0x800000) {
      m = 0;
      ++e;
    }
  }
  if (e > 30) {
    SignalOverflow();
    return static_cast<uint16_t>(sign | 0x7c00);
  }
  return static_cast<uint16_t>(sign | (e << 10) | (m >> 13));
}

KxHalfFloat::operator float() const {
  const uint32_t sign = static_cast<uint32_t>(m_bits & 0x8000) << 16;
  int n = (m_bits >> 10) & 0x1f;
  uint32_t b = m_bits & 0x3ff;
  if (n == 0) {
    // Zero must leave here, as the loop below would never find a set bit.
    if (b == 0) return BitsFloat(sign);
    int e = 1;
    while (!(b & 0x400)) {
      b <<= 1;
      --e;
    }
    // The leading bit becomes implicit: 0x0001 takes ten shifts, so e is -9 and the result 2^-24.
    b &= 0x3ff;
    return BitsFloat(sign | (static_cast<uint32_t>(e + 112) << 23) | (b << 13));
  }
  if (n == 31) return BitsFloat(sign | 0x7f800000 | (b << 13));
  return BitsFloat(sign | (static_cast<uint32_t>(n + 112) << 23) | (b << 13));
}

bool KxIsNaNOrInf(float value) {
  int c = std::fpclassify(value);
  return c == FP_NAN || c == FP_INFINITE;
}

bool KxIsNaNOrInf(double value) {
  int c = std::fpclassify(value);
  return c == FP_NAN || c == FP_INFINITE;
}

}  // namespace KxPlatform
