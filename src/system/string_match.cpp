/*
 * Matches text against a pattern with up to two '*' wildcards, each standing for any run of
 * characters, even none. The literal ends are compared first, then the part between two stars is
 * searched for.
 */
#include "system/string_match.h"

#include <algorithm>
#include <cstring>

#include "system/error_handler.h"

namespace KxSystem {

bool KxStringMatch(const std::string& text, const std::string& pattern) {
  // Equal strings match before stars are counted, so a pattern with three stars still matches
  // itself.
  if (text == pattern) return true;
  const size_t first = pattern.find('*');
  if (first == std::string::npos) return false;
  const size_t last = pattern.rfind('*');

  if (first > 0 && text.compare(0, first, pattern, 0, first) != 0) return false;
  const size_t suffixLength = pattern.size() - last - 1;
  if (suffixLength > 0 &&
      (text.size() < suffixLength ||
       text.compare(text.size() - suffixLength, suffixLength, pattern, last + 1, suffixLength) != 0))
    return false;

  const auto stars = std::count(pattern.begin(), pattern.end(), '*');
  // The prefix and the suffix are tested independently and may overlap in the text.
  if (stars == 1) return true;
  if (stars == 2) {
    if (last == first + 1) return true;
    // The middle needs at least one character, and the check keeps the subtraction below from
    // wrapping.
    if (text.size() < first + suffixLength + 1) return false;
    // For "a*b*c" and "axbyc" this is "xby", which contains "b".
    const std::string middle = text.substr(first, text.size() - suffixLength - first);
    return middle.find(pattern.substr(first + 1, last - first - 1)) != std::string::npos;
  }
  KxWarning("KxStringMatch doesn't support more than two wildcards, *'s, in a pattern");
  return false;
}

bool KxStartsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

}  // namespace KxSystem
