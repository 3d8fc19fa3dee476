/*
 * Byte-wise text functions that share no state and know nothing of atoms. The trimmed view points
 * into the caller's text, so that text must outlive it.
 */
#include "select/text_helpers.h"

namespace KxSel {

std::string NormaliseElementSymbol(const std::string& text) {
  std::string out = text;
  for (size_t i = 0; i < out.size(); ++i) {
    char c = out[i];
    if (i == 0) {
      if (c >= 'a' && c <= 'z') out[i] = static_cast<char>(c - 'a' + 'A');
    } else if (c >= 'A' && c <= 'Z') {
      out[i] = static_cast<char>(c - 'A' + 'a');
    }
  }
  return out;
}

bool HasWildcard(const std::string& pattern) {
  return pattern.find_first_of("*?") != std::string::npos;
}

std::string TrimSpaces(const std::string& text) { return std::string(TrimSpacesView(text)); }

std::string_view TrimSpacesView(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  // An empty or all-space text leaves here; going on would pass npos to substr, which throws.
  if (first == std::string_view::npos) return std::string_view();
  const size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

bool WildcardMatch(std::string_view pattern, std::string_view text) {
  size_t p = 0, t = 0;
  size_t starPattern = std::string_view::npos, starText = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '?') {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starPattern = ++p;
      starText = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (starPattern == std::string_view::npos) {
      return false;
    } else {
      // Let the last star take one more byte and retry the pattern after it. For `*AB` on `AAB`,
      // `B` fails against the second `A`, starText becomes 1, and `AB` then matches from there.
      t = ++starText;
      p = starPattern;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool IsBackboneAtomName(std::string_view name) {
  return name == "N" || name == "CA" || name == "C" || name == "O";
}

}  // namespace KxSel
