/*
 * Prints a float through std::to_chars, which ignores the locale, into a buffer six significant
 * digits cannot overflow.
 */
#include "select/format_radius.h"

#include <charconv>

namespace KxSel {

std::string FormatRadius(float radius) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(radius),
                              std::chars_format::general, 6);
  return std::string(buffer, result.ptr);
}

}  // namespace KxSel
