/*
 * Reads integers, floating-point numbers and booleans from text. Both integer forms share one
 * parser, which yields a 64-bit magnitude and a sign, checked against a limit for that sign, and
 * then convert it to their own type. The double form lets strtod_l read the number and checks what
 * follows it, and the float form narrows that result.
 */
#include "system/string_parse.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "system/c_locale.h"

namespace KxSystem {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  // Larger than any permitted base, so the "< base" tests reject such characters with no check of
  // their own.
  return 99;
}

// The magnitude of an integer text, no larger than the limit for its sign.
bool ParseInteger(const std::string& text, int base, bool allowMinus, uint64_t positiveLimit,
                  uint64_t negativeLimit, uint64_t& magnitude, bool& negative) {
  magnitude = 0;
  negative = false;
  if (text.empty() || base < 2 || base > 36) return false;
  const size_t n = text.size();
  size_t i = 0;
  while (i < n && IsBlank(text[i])) ++i;
  // Without allowMinus a '-' is not consumed here, and the digit test below then rejects the text,
  // even "-0".
  if (i < n && (text[i] == '+' || (allowMinus && text[i] == '-'))) {
    negative = text[i] == '-';
    ++i;
  }
  if (i >= n || DigitValue(text[i]) >= base) return false;
  const uint64_t limit = negative ? negativeLimit : positiveLimit;
  for (; i < n && DigitValue(text[i]) < base; ++i) {
    magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(DigitValue(text[i]));
    // Checked after each digit: with 32-bit limits, a magnitude that passed can be multiplied by
    // 36 without overflowing 64 bits.
    if (magnitude > limit) return false;
  }
  for (; i < n; ++i)
    if (!IsBlank(text[i])) return false;
  return true;
}

}  // namespace

bool KxStringToInt(const std::string& text, int& out, int base) {
  out = 0;
  uint64_t magnitude;
  bool negative;
  if (!ParseInteger(text, base, true, 2147483647u, 2147483648u, magnitude, negative)) return false;
  // Negated in 64 bits, as the magnitude 2147483648 of the smallest int doesn't fit in int.
  out = negative ? static_cast<int>(-static_cast<int64_t>(magnitude)) : static_cast<int>(magnitude);
  return true;
}

bool KxStringToUInt(const std::string& text, unsigned& out, int base) {
  out = 0;
  uint64_t magnitude;
  bool negative;
  if (!ParseInteger(text, base, false, 4294967295u, 0, magnitude, negative)) return false;
  out = static_cast<unsigned>(magnitude);
  return true;
}

bool KxStringToDouble(const std::string& text, double& out) {
  out = 0;
  // With an empty text no character would be left for the checks below, and the call would
  // succeed.
  if (text.empty() || text[0] == '\0') return false;
  const char* start = text.c_str();
  char* end = nullptr;
  double value = strtod_l(start, &end, KxCLocale());
  size_t pos = static_cast<size_t>(end - start);
  if (pos < text.size()) {
    // The first character after the number must be a blank, so "1.5 \n" passes and "1.5\n" fails.
    if (!IsBlank(text[pos])) return false;
    for (; pos < text.size(); ++pos)
      if (!IsBlank(text[pos]) && text[pos] != '\n') return false;
  }
  out = value;
  return true;
}

bool KxStringToFloat(const std::string& text, float& out) {
  double value;
  // On failure value is 0, so the range tests read a defined number and out becomes 0.
  bool ok = KxStringToDouble(text, value);
  // Beyond the float range the narrowing is undefined; it means infinity.
  if (value > FLT_MAX)
    out = HUGE_VALF;
  else if (value < -FLT_MAX)
    out = -HUGE_VALF;
  else
    out = static_cast<float>(value);
  return ok;
}

bool KxStringToBool(const std::string& text, bool& out) {
  if (text == "0" || text == "1") {
    out = text == "1";
    return true;
  }
  if (text.size() > 5) return false;
  std::string lower = text;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  static const struct {
    const char* word;
    bool value;
  } kWords[] = {{"yes", true}, {"no", false}, {"true", true}, {"false", false}, {"on", true},
                {"off", false}, {"y", true},  {"n", false},   {"t", true},     {"f", false}};
  for (const auto& w : kWords)
    if (lower == w.word) {
      out = w.value;
      return true;
    }
  return false;
}

}  // namespace KxSystem
