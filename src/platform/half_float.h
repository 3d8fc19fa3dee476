// KxHalfFloat: IEEE 754 binary16 values for compact coordinates, and the NaN-or-infinity test.
#pragma once

#include <cstdint>

namespace KxPlatform {

class KxHalfFloat {
 public:
  KxHalfFloat() = default;  // +0
  // Round to nearest, ties away from zero.
  KxHalfFloat(float value) : m_bits(FromFloat(value)) {}
  KxHalfFloat(double value) : m_bits(FromFloat(static_cast<float>(value))) {}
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
  uint16_t m_bits = 0;
};

// True for NaNs and both infinities, false for every finite value.
bool KxIsNaNOrInf(float value);
bool KxIsNaNOrInf(double value);

}  // namespace KxPlatform
