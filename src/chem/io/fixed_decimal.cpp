#include "chem/io/fixed_decimal.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace KxChem {

size_t KxFormatFixedDecimal(double value, int precision, char* out) {
  static const uint64_t kScale[] = {1, 10, 100, 1000};
  if (precision < 0 || precision > 3 || !std::isfinite(value)) return 0;
  const double magnitude = std::fabs(value);
  if (magnitude >= 9007199254740992.0) return 0;  // 2^53
  // magnitude = mantissa * 2^-shift exactly, so its scaled value is an integer quotient with a
  // remainder that says how to round. The fields are read from the bits: frexp and ldexp are
  // calls, and a PDB atom record has five numbers.
  uint64_t bits = 0;
  std::memcpy(&bits, &magnitude, sizeof bits);
  const int biased = static_cast<int>(bits >> 52);
  const uint64_t fraction = bits & ((uint64_t(1) << 52) - 1);
  // A subnormal has no implicit leading bit and the exponent of the smallest normal.
  const uint64_t mantissa = biased == 0 ? fraction : fraction | (uint64_t(1) << 52);
  const int shift = 1075 - (biased == 0 ? 1 : biased);
  const uint64_t scaled = mantissa * kScale[precision];  // below 2^63
  uint64_t units = 0;
  if (shift == 0) {
    units = scaled;  // magnitude is 2^52 or more: an integer already
  } else if (shift < 64) {
    const uint64_t whole = scaled >> shift;
    const uint64_t rest = scaled & ((uint64_t(1) << shift) - 1), half = uint64_t(1) << (shift - 1);
    units = whole + ((rest > half || (rest == half && (whole & 1))) ? 1 : 0);
  }  // else below half a unit: scaled is below 2^63
  // The digits from the last, the decimals first: at most a sign, 19 digits and the point.
  char text[24];
  char* const last = text + sizeof text;
  char* p = last;
  for (int i = 0; i < precision; ++i) {
    *--p = static_cast<char>('0' + units % 10);
    units /= 10;
  }
  if (precision > 0) *--p = '.';
  do {
    *--p = static_cast<char>('0' + units % 10);
    units /= 10;
  } while (units != 0);
  if (std::signbit(value)) *--p = '-';
  const size_t n = size_t(last - p);
  std::memcpy(out, p, n);
  return n;
}

}  // namespace KxChem
