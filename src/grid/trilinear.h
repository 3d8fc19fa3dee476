// The trilinear value of one lattice cell, shared by the grid resampling routines.
#pragma once

#include <cstddef>

namespace KxSystem {

// The cell at base (x fastest, nx by ny planes) at fractions f: along x first, then y, then
// z, each pair as lo + (hi - lo) * t. The eight corners must lie inside the values.
inline float KxTrilinearCellValue(const float* v, int nx, int ny, const int (&base)[3], const float (&f)[3]) {
  auto at = [&](int dx, int dy, int dz) {
    return v[(base[0] + dx) + std::ptrdiff_t(nx) * ((base[1] + dy) + std::ptrdiff_t(ny) * (base[2] + dz))];
  };
  auto mix = [](float lo, float hi, float t) { return lo + (hi - lo) * t; };
  const float y00 = mix(at(0, 0, 0), at(1, 0, 0), f[0]), y10 = mix(at(0, 1, 0), at(1, 1, 0), f[0]);
  const float y01 = mix(at(0, 0, 1), at(1, 0, 1), f[0]), y11 = mix(at(0, 1, 1), at(1, 1, 1), f[0]);
  return mix(mix(y00, y10, f[1]), mix(y01, y11, f[1]), f[2]);
}

}  // namespace KxSystem
