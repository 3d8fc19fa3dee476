// KxVellGrid::SetFromMap: a block of a crystallographic map as a skew grid.
#include <cmath>
#include <cstdint>

#include "grid/periodic_values.h"
#include "grid/vell_grid.h"
#include "system/error_handler.h"

namespace KxSystem {

namespace {

bool CellIsUsable(const float cell[6], int na, int nb, int nc) {
  for (int i = 0; i < 6; ++i)
    if (!std::isfinite(cell[i])) return false;
  return cell[0] > 0 && cell[1] > 0 && cell[2] > 0 && na > 0 && nb > 0 && nc > 0;
}

// An upper triangular matrix with a positive diagonal spans space; anything else (angles that
// close no cell give a NaN or zero on the diagonal) cannot place a point.
bool MatrixIsUsable(const float m[9]) {
  for (int i = 0; i < 9; ++i)
    if (!std::isfinite(m[i])) return false;
  return m[0] > 0 && m[4] > 0 && m[8] > 0;
}

}  // namespace

bool KxVellGrid::SetFromMap(std::vector<float>& values, const float cell[6], int na, int nb, int nc, int ends[3],
                            const int starts[3], unsigned whole_cell_axes) {
  int n[3];
  for (int a = 0; a < 3; ++a) {
    const std::int64_t count = std::int64_t(ends[a]) - std::int64_t(starts[a]);
    if (count < 1 || count > INT32_MAX - 1) return false;
    n[a] = int(count);
  }
  if (!CellIsUsable(cell, na, nb, nc)) {
    KxWarning("Invalid map cell: %g %g %g %g %g %g", cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]);
    return false;
  }
  if (whole_cell_axes & 7u) {
    const int grow[3] = {(whole_cell_axes & 1u) ? 1 : 0, (whole_cell_axes & 2u) ? 1 : 0, (whole_cell_axes & 4u) ? 1 : 0};
    for (int a = 0; a < 3; ++a)
      if (grow[a] && ends[a] == INT32_MAX) return false;
    if (!KxExtendPeriodicValues(n[0], n[1], n[2], n[0] + grow[0], n[1] + grow[1], n[2] + grow[2], values))
      return false;
    for (int a = 0; a < 3; ++a) {
      ends[a] += grow[a];
      n[a] += grow[a];
    }
  }
  if (!SetDimensions(unsigned(n[0]), unsigned(n[1]), unsigned(n[2]))) return false;
  if (values.size() < GetSize() || !m_floatGrid.SetValues(0, values.data(), GetSize())) return false;

  SetUnitCell(cell[0], cell[1], cell[2], cell[3], cell[4], cell[5], unsigned(na), unsigned(nb), unsigned(nc));
  if (!MatrixIsUsable(m_cellMatrix)) {
    KxWarning("Invalid map cell: %g %g %g %g %g %g", cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]);
    return false;
  }
  const float s = GetSpacing();
  float sum[3];
  for (int a = 0; a < 3; ++a) sum[a] = float(starts[a]) + float(ends[a] - 1);
  float mid[3];
  for (int r = 0; r < 3; ++r)
    mid[r] = (s / 2) * (m_cellMatrix[3 * r] * sum[0] + m_cellMatrix[3 * r + 1] * sum[1] + m_cellMatrix[3 * r + 2] * sum[2]);
  if (!SetMid(mid[0], mid[1], mid[2])) return false;
  SetAllAxisFlags(true);
  return true;
}

}  // namespace KxSystem
