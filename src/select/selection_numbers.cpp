/*
 * Converts a whole string to a number or throws SelectionError, so a partly read text never yields
 * a value.
 */
#include "select/selection_numbers.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "select/selection_error.h"

namespace KxSel {

int32_t ParseInteger(const std::string& text) {
  const char* first = text.data();
  const char* last = first + text.size();
  int64_t value = 0;
  // Reading into 64 bits lets 2147483648 arrive whole and fail the range test below, while a digit
  // run too long even for 64 bits already sets `ec`.
  auto result = std::from_chars(first, last, value, 10);
  if (result.ec != std::errc() || result.ptr != last ||
      value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
    throw SelectionError("Invalid integer value: " + text);
  }
  return static_cast<int32_t>(value);
}

float ParseFloat(const std::string& text) {
  const char* first = text.data();
  const char* last = first + text.size();
  float value = 0.0f;
  auto result = std::from_chars(first, last, value, std::chars_format::general);
  if (result.ec != std::errc() || result.ptr != last || !std::isfinite(value)) {
    throw SelectionError("Invalid numeric value: " + text);
  }
  return value;
}

}  // namespace KxSel
