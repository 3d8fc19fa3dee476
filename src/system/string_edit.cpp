/*
 * Builds edited copies of texts byte by byte, without consulting the locale, and leaves the
 * arguments untouched.
 */
#include "system/string_edit.h"

namespace KxSystem {

std::string KxTrim(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  size_t last = text.find_last_not_of(" \t");
  // For " \tab " first is 2 and last is 3, giving length 2 and "ab".
  return text.substr(first, last - first + 1);
}

std::string KxTabsToSpaces(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\t')
      out.append(4, ' ');
    else
      out.push_back(c);
  }
  return out;
}

std::string KxToLower(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string KxUnquote(const std::string& text, const std::string& quotes) {
  // The size test comes first: front() needs a character, and a lone quote would match itself as
  // both ends and make size() - 2 wrap.
  if (text.size() >= 2 && quotes.find(text.front()) != std::string::npos &&
      text.back() == text.front())
    return text.substr(1, text.size() - 2);
  return text;
}

std::string KxLineEndsToBlanks(const std::string& text) {
  std::string line(text);
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  return line;
}

}  // namespace KxSystem
