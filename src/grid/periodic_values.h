// Periodic extension of a value block: a map holding one cell's worth of points along an axis
// gains the planes that repeat it.
#pragma once

#include <vector>

namespace KxSystem {

// Replaces values (nx * ny * nz, x fastest) by nx2 * ny2 * nz2 values with value(i, j, k) =
// old(i mod nx, j mod ny, k mod nz). False, values untouched, when a count is 0, when values
// holds fewer than nx * ny * nz, or when the new product overflows 32 bits (the warning of
// KxCheckGridDimensions).
bool KxExtendPeriodicValues(int nx, int ny, int nz, int nx2, int ny2, int nz2, std::vector<float>& values);

}  // namespace KxSystem
