/*
 * Finds the index of a type text by a linear, case-tolerant scan of the name table, falling back
 * to Du.
 */
#include "chem/formats/tripos/tripos_types.h"

#include <cstddef>

namespace KxChem {

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// A text shorter than the name fails at its terminator, so nothing past its end is read.
bool Matches(const char* text, const char* name) {
  if (Upper(text[0]) != name[0]) return false;
  size_t i = 1;
  for (; name[i]; ++i)
    if (Lower(text[i]) != name[i]) return false;
  return text[i] == 0;
}

}  // namespace

unsigned KxTriposTypeIndex(const char* text) {
  if (!text || !text[0]) return KxTriposType::Du;
  for (unsigned i = 1; i < KxTriposTypeCount; ++i)
    if (Matches(text, KxTriposTypeNames[i])) return i;
  return KxTriposType::Du;
}

}  // namespace KxChem
