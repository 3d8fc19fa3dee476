// How many atoms a molecule's coordinate array makes room for when it must grow.
#pragma once

#include <cstdint>

namespace KxChem {

// Up to 160 atoms: the next multiple of 32, one block more when n already is one; then doubling.
inline uint64_t KxCoordCapacity(uint64_t n) {
  if (n > 160) return 2 * n;
  return n / 32 * 32 + (n % 32 ? 32 : 64);
}

}  // namespace KxChem
