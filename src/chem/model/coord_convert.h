// Conversions between the coordinate precisions a caller passes and the ones conformers store.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/half_float.h"

namespace KxChem {

using KxPlatform::KxHalfFloat;

// long double coordinates are kept as 64-bit doubles.
template <class T>
struct KxStoredCoord {
  using type = T;
};
template <>
struct KxStoredCoord<long double> {
  using type = double;
};

// Rounds a double straight to half (nearest, ties away from zero), without passing through
// float: a double just below a half-way point must not first round onto it.
inline KxHalfFloat KxHalfFromDouble(double value) {
  uint64_t u;
  std::memcpy(&u, &value, sizeof u);
  const uint16_t sign = static_cast<uint16_t>((u >> 48) & 0x8000);
  const int biased = static_cast<int>((u >> 52) & 0x7ff);
  uint64_t m = u & 0xfffffffffffffULL;
  if (biased == 0x7ff) {
    if (m == 0) return KxHalfFloat::FromBits(sign | 0x7c00);
    uint64_t payload = m >> 42;
    if (payload == 0) payload = 1;
    return KxHalfFloat::FromBits(static_cast<uint16_t>(sign | 0x7c00 | payload));
  }
  int e = biased - 1008;
  if (e <= 0) {
    if (e < -10) return KxHalfFloat::FromBits(sign);
    m = (m | (1ULL << 52)) >> (1 - e);
    if (m & (1ULL << 41)) m += 1ULL << 42;
    return KxHalfFloat::FromBits(static_cast<uint16_t>(sign | (m >> 42)));
  }
  if (m & (1ULL << 41)) {
    m += 1ULL << 42;
    if (m & (1ULL << 52)) {
      m = 0;
      ++e;
    }
  }
  if (e > 30) return KxHalfFloat::FromBits(sign | 0x7c00);
  return KxHalfFloat::FromBits(static_cast<uint16_t>(sign | (e << 10) | (m >> 42)));
}

// Narrowing that saturates to infinity instead of leaving the float range undefined.
inline float KxNarrowToFloat(double value) {
  if (value > 3.4028234663852886e38) return __builtin_huge_valf();
  if (value < -3.4028234663852886e38) return -__builtin_huge_valf();
  return static_cast<float>(value);
}

template <class To>
struct KxCoordConvert;

template <>
struct KxCoordConvert<float> {
  static float From(float v) { return v; }
  static float From(double v) { return KxNarrowToFloat(v); }
  static float From(long double v) { return KxNarrowToFloat(static_cast<double>(v)); }
  static float From(KxHalfFloat v) { return float(v); }
};

template <>
struct KxCoordConvert<double> {
  static double From(float v) { return v; }
  static double From(double v) { return v; }
  static double From(long double v) { return static_cast<double>(v); }
  static double From(KxHalfFloat v) { return float(v); }
};

template <>
struct KxCoordConvert<long double> {
  static long double From(float v) { return v; }
  static long double From(double v) { return v; }
  static long double From(long double v) { return static_cast<double>(v); }
  static long double From(KxHalfFloat v) { return float(v); }
};

template <>
struct KxCoordConvert<KxHalfFloat> {
  static KxHalfFloat From(float v) { return KxHalfFloat(v); }
  static KxHalfFloat From(double v) { return KxHalfFromDouble(v); }
  static KxHalfFloat From(long double v) { return KxHalfFromDouble(static_cast<double>(v)); }
  static KxHalfFloat From(KxHalfFloat v) { return v; }
};

template <class To, class From>
inline To KxConvertCoord(From v) {
  return KxCoordConvert<To>::From(v);
}

// n values from src to dst, converting.
template <class To, class From>
inline void KxConvertCoords(To* dst, const From* src, size_t n) {
  for (size_t i = 0; i < n; ++i) dst[i] = KxConvertCoord<To>(src[i]);
}

}  // namespace KxChem
