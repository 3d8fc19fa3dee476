#include "chem/io/fixed_decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace KxChem {

size_t KxFormatFixedDecimal(double value, int precision, char* out) {
  static const uint64_t kScale[] = {1, 10, 100, 1000, 10000, 100000};
  if (precision < 0 || precision > 5 || !std::isfinite(value)) return 0;
  const double magnitude = std::fabs(value);
  if (magnitude >= 9007199254740992.0) return 0;  // 2^53
  // The fields are read from the bits: frexp and ldexp are calls, and a PDB atom record has
  // five numbers.
  uint64_t bits = 0;
  std::memcpy(&bits, &magnitude, sizeof bits);
  const int biased = static_cast<int>(bits >> 52);
  const uint64_t fraction = bits & ((uint64_t(1) << 52) - 1);
  // A subnormal has no implicit leading bit and the exponent of the smallest normal.
  const uint64_t mantissa = biased == 0 ? fraction : fraction | (uint64_t(1) << 52);
  uint64_t units = 0;
  if ((mantissa & 0x1FFFF) == 0 && magnitude < 70368744177664.0) {
    // At most 36 significant bits (every float) below 2^46: the scaled value is exact in a
    // double, and so are its whole part and the rest.
    const double scaled = magnitude * double(kScale[precision]);
    const uint64_t whole = static_cast<uint64_t>(scaled);
    const double rest = scaled - double(whole);
    units = whole + ((rest > 0.5 || (rest == 0.5 && (whole & 1))) ? 1 : 0);
  } else {
    // magnitude = mantissa * 2^-shift exactly, so its scaled value is an integer quotient with a
    // remainder that says how to round.
    const int shift = 1075 - (biased == 0 ? 1 : biased);
    // Below 2^70: four and five decimals take the product past 64 bits.
    const unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * kScale[precision];
    unsigned __int128 rounded = 0;
    if (shift == 0) {
      rounded = scaled;  // magnitude is 2^52 or more: an integer already
    } else if (shift < 128) {
      const unsigned __int128 one = 1;
      const unsigned __int128 whole = scaled >> shift;
      const unsigned __int128 rest = scaled & ((one << shift) - 1), half = one << (shift - 1);
      rounded = whole + ((rest > half || (rest == half && (whole & 1))) ? 1 : 0);
    }  // else below half a unit: scaled is below 2^70
    if (rounded >> 63) return 0;
    units = static_cast<uint64_t>(rounded);
  }
  // The digits from the last, the decimals first, two at a time: at most a sign, 19 digits and
  // the point.
  static const char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char text[24];
  char* const last = text + sizeof text;
  char* p = last;
  int decimals = precision;
  for (; decimals >= 2; decimals -= 2) {
    p -= 2;
    std::memcpy(p, kPairs + 2 * (units % 100), 2);
    units /= 100;
  }
  if (decimals == 1) {
    *--p = static_cast<char>('0' + units % 10);
    units /= 10;
  }
  if (precision > 0) *--p = '.';
  for (; units >= 100; units /= 100) {
    p -= 2;
    std::memcpy(p, kPairs + 2 * (units % 100), 2);
  }
  if (units >= 10) {
    p -= 2;
    std::memcpy(p, kPairs + 2 * units, 2);
  } else {
    *--p = static_cast<char>('0' + units);
  }
  if (std::signbit(value)) *--p = '-';
  const size_t n = size_t(last - p);
  std::memcpy(out, p, n);
  return n;
}

size_t KxFixedDecimalText(int width, int precision, double value, char* text) {
  // KxFormatFixedDecimal and to_chars round the exact binary value as printf does.
  const size_t quick = KxFormatFixedDecimal(value, precision, text);
  if (quick != 0) return quick;
  if (std::isfinite(value)) {
    const auto done = std::to_chars(text, text + KxFixedDecimalRoom, value, std::chars_format::fixed, precision);
    if (done.ec == std::errc()) return size_t(done.ptr - text);
  }
  const int n = std::snprintf(text, KxFixedDecimalRoom, "%*.*f", width, precision, value);
  return n <= 0 ? 0 : std::min(size_t(n), KxFixedDecimalRoom - 1);
}

}  // namespace KxChem
