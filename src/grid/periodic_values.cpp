#include "grid/periodic_values.h"

#include <algorithm>
#include <cstddef>

namespace KxSystem {

void KxFillPeriodicPlanes(float* values, const unsigned dims[3], unsigned axes) {
  const size_t nx = dims[0], row = nx, plane = nx * dims[1];
  // Outward from x: each step copies planes that the one before has completed.
  const size_t by = dims[1] - ((axes & 2u) ? 1 : 0), bz = dims[2] - ((axes & 4u) ? 1 : 0);
  if (axes & 1u)
    for (size_t k = 0; k < bz; ++k)
      for (size_t j = 0; j < by; ++j) values[k * plane + j * row + nx - 1] = values[k * plane + j * row];
  if (axes & 2u)
    for (size_t k = 0; k < bz; ++k) std::copy_n(values + k * plane, row, values + k * plane + by * row);
  if (axes & 4u) std::copy_n(values, plane, values + bz * plane);
}

}  // namespace KxSystem
