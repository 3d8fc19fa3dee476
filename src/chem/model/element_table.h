// Constant per-element data indexed by atomic number, behind the element lookups.
#pragma once

#include <cstddef>

namespace KxChem {

struct KxElementData {
  const char* symbol;
  const char* name;
  double averageMass;
  unsigned defaultIsotope;
  double covalentRadius;
};

// Index 0 stands for "no element" (wild-card atoms); 1 to 118 are the elements.
constexpr std::size_t KxElementTableSize = 119;
extern const KxElementData KxElementTable[KxElementTableSize];

}  // namespace KxChem
