// Constant nuclide mass table, sorted by (mass number, atomic number) for bisection.
#pragma once

#include <cstddef>

namespace KxChem {

struct KxIsotopeEntry {
  unsigned atomicNum;
  unsigned massNum;
  double mass;
};

constexpr std::size_t KxIsotopeTableSize = 2931;
extern const KxIsotopeEntry KxIsotopeTable[KxIsotopeTableSize];

}  // namespace KxChem
