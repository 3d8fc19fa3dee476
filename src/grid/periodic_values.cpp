#include "grid/periodic_values.h"

#include <cstddef>

#include "grid/grid_base.h"

namespace KxSystem {

bool KxExtendPeriodicValues(int nx, int ny, int nz, int nx2, int ny2, int nz2, std::vector<float>& values) {
  if (nx < 1 || ny < 1 || nz < 1 || nx2 < 1 || ny2 < 1 || nz2 < 1) return false;
  if (values.size() < size_t(nx) * size_t(ny) * size_t(nz)) return false;
  const unsigned size = KxCheckGridDimensions(unsigned(nx2), unsigned(ny2), unsigned(nz2));
  if (size == 0) return false;
  std::vector<float> out(size);
  size_t n = 0;
  for (int k = 0; k < nz2; ++k)
    for (int j = 0; j < ny2; ++j) {
      const float* row = values.data() + size_t(nx) * (size_t(j % ny) + size_t(ny) * size_t(k % nz));
      for (int i = 0; i < nx2; ++i) out[n++] = row[i % nx];
    }
  values.swap(out);
  return true;
}

}  // namespace KxSystem
