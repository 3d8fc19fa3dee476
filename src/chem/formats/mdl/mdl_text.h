// Appending the numbers of MDL lines to a text, locale-free and without printf's parsing cost.
#pragma once

#include <charconv>
#include <cstring>
#include <string>

namespace KxChem {

inline void KxMDLAppendInt(std::string& text, long long value) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  text.append(buf, r.ptr);
}

// Right-justified in width characters ("%3d"); wider values take the room they need.
inline void KxMDLAppendInt(std::string& text, long long value, size_t width) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  const size_t n = static_cast<size_t>(r.ptr - buf);
  if (n < width) text.append(width - n, ' ');
  text.append(buf, n);
}

// "%.*f": the same digits as printf in the C locale.
inline void KxMDLAppendFixed(std::string& text, double value, int precision) {
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, precision);
  text.append(buf, r.ptr);
}

// A text of at most max characters in which CR and LF, which would end the line early, stand as
// blanks.
inline void KxMDLAppendLineText(std::string& text, const char* s, size_t max) {
  const size_t n = strnlen(s, max);
  const size_t at = text.size();
  text.append(s, n);
  for (size_t i = at; i < text.size(); ++i)
    if (text[i] == '\r' || text[i] == '\n') text[i] = ' ';
}

}  // namespace KxChem
