/*
 * Reads numbers out of fixed-width text without relying on separators between the fields. A
 * coordinate first goes through a strict digit-by-digit parse of the usual layout and falls back
 * to strtod only when that fails. Either parse may read ten characters, so the caller must supply
 * that many.
 */
#include "chem/formats/mdl/mdl_fields.h"

#include <cstdlib>
#include <cstring>

#include "system/c_locale.h"
#include "system/string_parse.h"

namespace KxChem {

namespace {

using KxSystem::KxIsDigit;

bool ParseFixedCoord(const char* f, double& value) {
  static const double kDecimals[4] = {0.0001, 0.001, 0.01, 0.1};
  double sum = 0.0;
  for (int i = 0; i < 4; ++i) {
    const char c = f[9 - i];
    if (!KxIsDigit(c)) return false;
    sum += (c - '0') * kDecimals[i];
  }
  if (f[5] != '.') return false;
  double weight = 1.0;
  // Going left from the point, a blank or '-' ends the number: "   -1.2345" sums 0.2345, adds 1,
  // then meets the '-' and gives -1.2345.
  for (int pos = 4; pos >= 0; --pos, weight *= 10.0) {
    const char c = f[pos];
    if (c == ' ') break;
    if (c == '-') {
      value = -sum;
      return true;
    }
    if (!KxIsDigit(c)) return false;
    sum += (c - '0') * weight;
  }
  value = sum;
  return true;
}

bool ParseFreeCoord(const char* f, double& value) {
  // The copy ends the text after ten characters, so strtod cannot run on into the next field.
  char text[11];
  std::memcpy(text, f, 10);
  text[10] = 0;
  const char* p = text;
  while (*p == ' ') ++p;
  if (!*p) return false;
  char* end = nullptr;
  const double v = strtod_l(p, &end, KxSystem::KxCLocale());
  if (end == p) return false;
  while (*end == ' ') ++end;
  // Left-over text refuses the field: "1,2345" stops at the comma.
  if (*end) return false;
  value = v;
  return true;
}

}  // namespace

int KxReadMDLIntField(const char* line, size_t length, size_t start, size_t width) {
  int value = 0;
  bool negative = false;
  for (size_t i = start; i < start + width && i < length; ++i) {
    const char c = line[i];
    if (KxIsDigit(c)) {
      // Long tokens of entry lists saturate instead of overflowing; no count reaches this.
      if (value < 100000000) value = value * 10 + (c - '0');
    } else if (c == '-') {
      negative = true;
    }
  }
  return negative ? -value : value;
}

bool KxParseMDLCoord(const char* field, double& value) {
  if (ParseFixedCoord(field, value) || ParseFreeCoord(field, value)) return true;
  value = 0.0;
  return false;
}

bool KxParseMDLRGroupLabel(const char* label, unsigned& number) {
  if (label[0] != 'R' && label[0] != 'r') return false;
  const char* p = label + 1;
  if (!KxIsDigit(*p)) return false;
  unsigned n = 0;
  size_t digits = 0;
  for (; KxIsDigit(*p); ++p, ++digits) {
    // Keeps n * 10 + 9 within 32 bits.
    if (n > 100000000u) return false;
    n = n * 10 + static_cast<unsigned>(*p - '0');
  }
  // One digit may be followed by a blank (the padding of a three-character symbol field).
  if (*p && !(digits == 1 && *p == ' ' && (p[1] == 0 || p[1] == ' '))) return false;
  if (n == 0) return false;
  number = n;
  return true;
}

}  // namespace KxChem
