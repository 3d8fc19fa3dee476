// KxHalfFloat: IEEE 754 binary16 values for compact coordinates, and the NaN-or-infinity test.
#pragma once

#include <cstdint>

namespace KxPlatform {

class KxHalfFloat {
 public:
  KxHalfFloat() = default;  // +0
  // Round to nearest, ties away from zero.
  KxHalfFloat(float value) : m_bits(FromFloat(value)) {}
  KxHalfFloat(double value) : m_bits(FromFloat(NarrowToFloat(value))) {}
  KxHalfFloat(int value) : m_bits(FromFloat(static_cast<float>(value))) {}

  // Exact: every half value is a float value.
  operator float() const;

  static uint16_t FromFloat(float value);
  static KxHalfFloat FromBits(uint16_t bits) {
    KxHalfFloat h;
    h.m_bits = bits;
    return h;
  }
  uint16_t GetBits() const { return m_bits; }

 private:
  // Beyond the float range a plain narrowing is undefined; it means infinity here.
  static float NarrowToFloat(double value) {
    if (value > 3.4028234663852886e38) return __builtin_huge_valf();
    if (value < -3.4028234663852886e38) return -__builtin_huge_valf();
    return static_cast<float>(value);
  }

  uint16_t m_bits = 0;
};

// True for NaNs and both infinities, false for every finite value.
bool KxIsNaNOrInf(float value);
bool KxIsNaNOrInf(double value);

}  // namespace KxPlatform
