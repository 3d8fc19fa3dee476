/*
 * Reads the element of a bracket atom in one pass and reports it through a result struct that
 * starts out reset. The first character picks the route: a capital leads to a named wild card or
 * an element symbol, "*" and "#n" are settled on the spot, and a small letter is tried as a
 * two-letter symbol before the one-letter aromatic forms. Symbols are looked up in a table filled
 * once from the model's own element list.
 */
#include "chem/notation/smiles/bracket_element.h"

#include <cstring>

#include "chem/model/elements.h"
#include "system/string_parse.h"

namespace KxChem {

namespace {

bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
using KxSystem::KxIsDigit;

// Atomic numbers by first letter and second letter (0 for a one-letter symbol).
struct SymbolTable {
  // Column 0 holds the one-letter symbols and columns 1 to 26 the second letters a to z: "Cl" sits
  // at [2][12]. An entry left at 0 names no element.
  unsigned char num[26][27] = {};
  SymbolTable() {
    for (unsigned z = 1; z <= 118; ++z) {
      const char* s = KxGetAtomicSymbol(z);
      if (!s || !IsUpper(s[0])) continue;
      const unsigned second = IsLower(s[1]) ? unsigned(s[1] - 'a') + 1 : 0;
      num[s[0] - 'A'][second] = static_cast<unsigned char>(z);
    }
  }
};

const SymbolTable& Symbols() {
  static const SymbolTable table;
  return table;
}

// Two-letter symbols written in lower case that mark an aromatic atom.
bool IsAromaticPair(char a, char b) {
  static const char* const kPairs[] = {"al", "as", "bi", "ga", "ge", "in", "pb",
                                       "po", "sb", "se", "si", "sn", "te", "tl"};
  for (const char* pair : kPairs)
    if (pair[0] == a && pair[1] == b) return true;
  return false;
}

// A symbol starting with an upper-case letter (or a lower-case one read as upper case).
bool ReadUpperSymbol(char first, const char*& p, const char* end, bool strict, KxBracketElement& out) {
  // The longer symbol wins, so "Ru" is ruthenium and not an R-group. When the pair names nothing,
  // p stays on the second letter and the first is read alone.
  if (p != end && IsLower(*p)) {
    if (unsigned z = KxElementFromSymbol(first, *p)) {
      ++p;
      out.atomicNum = z;
      return true;
    }
  }
  if (first == 'R') {
    // An R-group number of 1 and more; the map index holds 32 bits.
    if (strict || p == end || *p < '1' || *p > '9') return false;
    // 64 bits leave room for one digit past the 32-bit limit, so the check sees the true value
    // before it can wrap.
    uint64_t value = 0;
    while (p != end && KxIsDigit(*p)) {
      value = value * 10 + unsigned(*p++ - '0');
      if (value > UINT32_MAX) return false;
    }
    out.atomicNum = 0;
    out.rGroup = static_cast<uint32_t>(value);
    return true;
  }
  if (first == 'D' || first == 'T') {
    if (strict) return false;
    out.atomicNum = 1;
    out.hydrogenIsotope = first == 'D' ? 2 : 3;
    return true;
  }
  out.atomicNum = KxElementFromSymbol(first, 0);
  return out.atomicNum != 0;
}

}  // namespace

unsigned KxElementFromSymbol(char upper, char lower) {
  // Keeps both table indexes in range for whatever characters a caller passes.
  if (!IsUpper(upper) || (lower != 0 && !IsLower(lower))) return 0;
  return Symbols().num[upper - 'A'][lower ? lower - 'a' + 1 : 0];
}

bool KxReadBracketElement(const char*& p, const char* end, bool strict, KxBracketElement& out) {
  out = KxBracketElement();
  if (p == end) return false;
  const char c = *p++;
  if (IsUpper(c)) {
    if (end - p >= 2 && IsLower(p[0]) && IsLower(p[1])) {
      // Points into the caller's text with no terminator: use it with nameLength and while that
      // text lives. "Cly" becomes a name here, though "Cl" alone is an element.
      out.name = p - 1;
      while (p != end && IsLower(*p)) ++p;
      out.nameLength = size_t(p - out.name);
      return true;
    }
    return ReadUpperSymbol(c, p, end, strict, out);
  }
  if (c == '*') return true;
  if (c == '#') {
    if (p == end || !KxIsDigit(*p)) return false;
    unsigned value = 0;
    while (p != end && KxIsDigit(*p)) {
      value = value * 10 + unsigned(*p++ - '0');
      if (value > 255) return false;
    }
    out.atomicNum = value;
    return true;
  }
  if (!IsLower(c)) return false;
  // These initials have no lower-case form of their own: read as written in upper case.
  if (std::strchr("defhklmruvwxyz", c)) return ReadUpperSymbol(char(c - 'a' + 'A'), p, end, strict, out);
  if (p != end && IsLower(*p)) {
    // In "nH" the capital H does not pair with "n", so nitrogen is read and "H" is left to the
    // caller. "cl" gives chlorine without the aromatic flag.
    if (unsigned z = KxElementFromSymbol(char(c - 'a' + 'A'), *p)) {
      out.atomicNum = z;
      out.aromatic = IsAromaticPair(c, *p);
      ++p;
      return true;
    }
  }
  switch (c) {
    case 'b': out.atomicNum = 5; break;
    case 'c': out.atomicNum = 6; break;
    case 'n': out.atomicNum = 7; break;
    case 'o': out.atomicNum = 8; break;
    case 'p': out.atomicNum = 15; break;
    case 's': out.atomicNum = 16; break;
    // Returns before the aromatic flag is set below.
    case 'i': out.atomicNum = 53; return true;
    case 't': return ReadUpperSymbol('T', p, end, strict, out);
    default: return false;
  }
  out.aromatic = true;
  return true;
}

}  // namespace KxChem
