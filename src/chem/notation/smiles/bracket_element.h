// The element part of a SMILES bracket atom: symbols, "#n", "*", R-groups, named wild cards,
// deuterium and tritium, and the lower-case aromatic forms.
#pragma once

#include <cstddef>
#include <cstdint>

namespace KxChem {

struct KxBracketElement {
  unsigned atomicNum = 0;
  bool aromatic = false;
  unsigned hydrogenIsotope = 0;  // 2 for "D", 3 for "T": replaces the isotope written before
  const char* name = nullptr;    // an unknown symbol such as "Xyz": a wild card of that name
  size_t nameLength = 0;
  uint32_t rGroup = 0;  // "R12": a wild card whose map index is 12
};

// Reads the element at p and moves p past it; false when none can be read there, with p past
// the character that failed. Strict mode refuses R-groups, "D" and "T".
bool KxReadBracketElement(const char*& p, const char* end, bool strict, KxBracketElement& out);

// The atomic number of a one- or two-letter symbol (upper-case letter, then a lower-case
// letter or 0), 0 when it names no element of 1 to 118.
unsigned KxElementFromSymbol(char upper, char lower);

}  // namespace KxChem
