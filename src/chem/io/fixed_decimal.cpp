#include "chem/io/fixed_decimal.h"

#include <charconv>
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
  // remainder that says how to round.
  int exponent = 0;
  const double fraction = std::frexp(magnitude, &exponent);
  const uint64_t mantissa = static_cast<uint64_t>(std::ldexp(fraction, 53));
  const int shift = 53 - exponent;
  const unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * kScale[precision];  // below 2^63
  uint64_t units = 0;
  if (shift <= 0) {
    units = static_cast<uint64_t>(scaled);  // magnitude is 2^52 or more: an integer already
  } else if (shift < 127) {
    const unsigned __int128 whole = scaled >> shift;
    const unsigned __int128 rest = scaled - (whole << shift), half = static_cast<unsigned __int128>(1) << (shift - 1);
    units = static_cast<uint64_t>(whole) + ((rest > half || (rest == half && (whole & 1))) ? 1 : 0);
  }  // else far below half a unit
  char digits[24];
  const size_t n = size_t(std::to_chars(digits, digits + sizeof digits, units).ptr - digits);
  const size_t decimals = size_t(precision);
  char* p = out;
  if (std::signbit(value)) *p++ = '-';
  if (n > decimals) {
    std::memcpy(p, digits, n - decimals);
    p += n - decimals;
  } else {
    *p++ = '0';
  }
  if (decimals > 0) {
    *p++ = '.';
    const size_t zeros = n < decimals ? decimals - n : 0;
    std::memset(p, '0', zeros);
    p += zeros;
    const size_t shown = decimals - zeros;
    std::memcpy(p, digits + n - shown, shown);
    p += shown;
  }
  return size_t(p - out);
}

}  // namespace KxChem
