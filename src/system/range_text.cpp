/*
 * Assembles the messages for values outside a range and applies them to the signed 8-bit check.
 * KxCheckInt8Range writes error only when it returns false.
 */
#include "system/range_text.h"

namespace KxSystem {

std::string KxRangeText(const char* valueType, const std::string& value, const char* relation,
                        const char* limitType, const std::string& limit) {
  std::string text;
  text.reserve(64);
  text += '(';
  text += valueType;
  text += ')';
  text += value;
  text += relation;
  text += '(';
  text += limitType;
  text += ')';
  text += limit;
  return text;
}

std::string KxMaximumExceededText(int maximum, int value) {
  return KxValueAboveMaximumText(static_cast<char>(static_cast<signed char>(maximum)), value);
}

std::string KxMinimumExceededText(int minimum, int value) {
  // The narrowing turns 128 into -128 (128 - 256), which is why KxCheckInt8Range passes the
  // minimum as a positive 128.
  return KxValueBelowMinimumText(static_cast<char>(static_cast<signed char>(minimum)), value);
}

bool KxCheckInt8Range(int value, std::string& error) {
  if (value < -128) {
    error = KxMinimumExceededText(128, value);
    return false;
  }
  if (value > 127) {
    error = KxMaximumExceededText(127, value);
    return false;
  }
  return true;
}

}  // namespace KxSystem
