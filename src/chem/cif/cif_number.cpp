/*
 * Reads decimal and leading integer values from CIF text, reporting failure by result or by a
 * plain 0.
 */
#include "chem/cif/cif_number.h"

#include <climits>
#include <cmath>

#include "system/string_parse.h"

namespace KxChem {

bool KxParseCifNumber(const std::string& text, double& out) {
  const size_t paren = text.find('(');
  const bool ok = KxSystem::KxStringToDouble(paren == std::string::npos ? text : text.substr(0, paren), out);
  if (ok && std::isfinite(out)) return true;
  // The conversion may have left an infinite value in out.
  out = 0;
  return false;
}

int KxLeadingCifInteger(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  // Digits stop being added once value passes INT_MAX, so it stays far below the long long limit
  // however long the text is.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    if (value <= INT_MAX) value = value * 10 + (text[i] - '0');
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<int>(negative ? -value : value);
}

}  // namespace KxChem
