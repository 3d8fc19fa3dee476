/*
 * Turns values into text along two paths. Floating-point numbers go through a printf format
 * assembled at run time and then through FormatV, which retries with a larger buffer until the
 * result fits. Integers are converted by Digits in any base from 2 to 36, with the sign handled by
 * the caller. Functions that return bool check their arguments before they touch the output.
 */
#include "system/string_format.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
#include <stdexcept>

#include "system/allocation_shortfall.h"
#include "system/c_locale.h"
#include "system/error_handler.h"

namespace KxSystem {
namespace {

// The largest int, which is also the largest count vsnprintf can return.
constexpr size_t kMaxLength = 2147483647;
const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";

std::string FormatV(const char* format, va_list args) {
  if (!format) return std::string();
  KxCLocaleScope cLocale;
  std::string text;
  size_t length = 8192;
  for (;;) {
    try {
      text.resize(length);
    } catch (const std::bad_alloc&) {
      KxNoteAllocationShortfall();
      KxWarning("Unable to allocate string memory (%lu)", static_cast<unsigned long>(length));
      return std::string();
    } catch (const std::length_error&) {
      KxWarning("Unable to resize string memory error (%lu)", static_cast<unsigned long>(length));
      return std::string();
    } catch (const std::exception&) {
      KxWarning("Unable to resize string memory error exception (%lu)",
                static_cast<unsigned long>(length));
      return std::string();
    }
    va_list copy;
    // vsnprintf uses up the list it is given, so each pass needs its own copy of args.
    va_copy(copy, args);
    int count = std::vsnprintf(&text[0], length, format, copy);
    va_end(copy);
    // A negative count is a formatting error (an unconvertible wide character, say), which
    // no larger buffer mends.
    if (count < 0) return std::string();
    // The count leaves out the terminating NUL, so a count equal to length means the text was cut:
    // 8191 characters fit in 8192 bytes, 8192 do not.
    if (static_cast<size_t>(count) < length) {
      text.resize(static_cast<size_t>(count));
      return text;
    }
    if (length >= kMaxLength) {
      KxWarning("Unable to resize string memory: %lu (%lu)", static_cast<unsigned long>(length),
                static_cast<unsigned long>(kMaxLength));
      return std::string();
    }
    // Doubling 1073741824 would pass the limit, so that step goes to kMaxLength itself, and a
    // further miss ends the loop above.
    length = length > kMaxLength / 2 ? kMaxLength : length * 2;
  }
}

// Takes remainders, lowest digit first, and reads the buffer backwards: 6 in base 2 stores 0, 1, 1
// and returns "110". The base must be 2 to 36, which callers check.
template <class Unsigned>
std::string Digits(Unsigned magnitude, int base) {
  // Enough for 64 bits in base 2, the longest case; no NUL is stored.
  char buffer[64];
  size_t n = 0;
  // The body runs once even for zero, which gives "0" and not an empty text.
  do {
    buffer[n++] = kDigits[magnitude % static_cast<Unsigned>(base)];
    magnitude /= static_cast<Unsigned>(base);
  } while (magnitude);
  return std::string(std::reverse_iterator<char*>(buffer + n), std::reverse_iterator<char*>(buffer));
}

}  // namespace

std::string KxStringPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatV(format, args);
  va_end(args);
  return text;
}

bool KxFormatDouble(double value, std::string& out, char conversion, unsigned precision,
                    const char* modifier) {
  // strchr also finds the terminating NUL of its list, so '\0' has to be refused separately.
  if (!std::strchr("efgEFG", conversion) || conversion == '\0') return false;
  if (!modifier) modifier = "";
  const bool longDouble = std::strcmp(modifier, "L") == 0;
  if (!longDouble && *modifier && std::strcmp(modifier, "l") != 0) return false;
  std::string format = "%";
  if (precision != 0) format += "0." + std::to_string(precision);
  format += modifier;
  format += conversion;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  // The argument's type must agree with the format: "L" reads a long double, while "l" or no
  // modifier reads a double.
  out = longDouble ? KxStringPrintf(format.c_str(), static_cast<long double>(value))
                   : KxStringPrintf(format.c_str(), value);
#pragma GCC diagnostic pop
  return true;
}

bool KxDoubleToString(double value, std::string& out, char conversion, unsigned precision) {
  return KxFormatDouble(value, out, conversion, precision, "");
}

bool KxIntToString(int value, std::string& out, int base) {
  if (base < 2 || base > 36) return false;
  // Negated as unsigned because the lowest int has no positive int counterpart: -2147483648 gives
  // 2147483648.
  unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  out = value < 0 ? "-" + Digits(magnitude, base) : Digits(magnitude, base);
  return true;
}

bool KxUInt64ToString(uint64_t value, std::string& out, int base) {
  if (base < 2 || base > 36) return false;
  out = Digits(value, base);
  return true;
}

std::string KxUIntToString(unsigned value, unsigned base) {
  if (base < 2 || base > 36) return std::string();
  return Digits(value, static_cast<int>(base));
}

const char* KxBoolToString(bool value) { return value ? "true" : "false"; }

}  // namespace KxSystem
