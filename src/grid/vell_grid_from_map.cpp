// KxVellGrid::SetFromMap: a block of a crystallographic map as a skew grid.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "grid/grid_base.h"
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

void InvalidCell(const float cell[6]) {
  KxWarning("Invalid map cell: %g %g %g %g %g %g", cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]);
}

}  // namespace

bool KxVellGrid::PlanMapBlock(const float cell[6], int na, int nb, int nc, const int ends[3], const int starts[3],
                              unsigned whole_cell_axes, KxMapBlock& plan) {
  for (int a = 0; a < 3; ++a) {
    const std::int64_t count = std::int64_t(ends[a]) - std::int64_t(starts[a]);
    if (count < 1 || count > INT32_MAX - 1) return false;
    plan.block[a] = unsigned(count);
  }
  if (!CellIsUsable(cell, na, nb, nc)) {
    InvalidCell(cell);
    return false;
  }
  plan.wholeCellAxes = whole_cell_axes & 7u;
  for (int a = 0; a < 3; ++a) {
    const bool grows = (plan.wholeCellAxes >> a) & 1u;
    if (grows && ends[a] == INT32_MAX) return false;
    plan.dims[a] = plan.block[a] + (grows ? 1u : 0u);
  }
  if (KxCheckGridDimensions(plan.dims[0], plan.dims[1], plan.dims[2]) == 0) return false;
  std::copy_n(cell, 6, plan.cell);
  plan.intervals[0] = unsigned(na);
  plan.intervals[1] = unsigned(nb);
  plan.intervals[2] = unsigned(nc);
  float m[9];
  const float s = CellMatrix(cell[0], cell[1], cell[2], cell[3], cell[4], cell[5], plan.intervals[0],
                             plan.intervals[1], plan.intervals[2], m);
  if (!MatrixIsUsable(m)) {
    InvalidCell(cell);
    return false;
  }
  // Point (i, j, k) at s M (starts + (i, j, k)): the fractional cell position times the cell.
  float sum[3];
  for (int a = 0; a < 3; ++a) sum[a] = float(starts[a]) + float(starts[a] + int(plan.dims[a]) - 1);
  for (int r = 0; r < 3; ++r) plan.mid[r] = (s / 2) * (m[3 * r] * sum[0] + m[3 * r + 1] * sum[1] + m[3 * r + 2] * sum[2]);
  return true;
}

float* KxVellGrid::TakeMapBlock(const KxMapBlock& plan) {
  // The int grid gets its zeros; the float values are for the caller to write.
  if (!m_intGrid.SetDimensions(plan.dims[0], plan.dims[1], plan.dims[2])) return nullptr;
  float* values = m_floatGrid.SetDimensionsForOverwrite(plan.dims[0], plan.dims[1], plan.dims[2]);
  if (!values) return nullptr;
  const float* cell = plan.cell;
  SetUnitCell(cell[0], cell[1], cell[2], cell[3], cell[4], cell[5], plan.intervals[0], plan.intervals[1],
              plan.intervals[2]);
  if (!SetMid(plan.mid[0], plan.mid[1], plan.mid[2])) return nullptr;
  SetAllAxisFlags(true);
  return m_floatGrid.GetValues();
}

bool KxVellGrid::SetFromMap(std::vector<float>& values, const float cell[6], int na, int nb, int nc, int ends[3],
                            const int starts[3], unsigned whole_cell_axes) {
  KxMapBlock plan;
  if (!PlanMapBlock(cell, na, nb, nc, ends, starts, whole_cell_axes, plan)) return false;
  const size_t bx = plan.block[0], by = plan.block[1], bz = plan.block[2];
  if (values.size() < bx * by * bz) return false;
  float* out = TakeMapBlock(plan);
  if (!out) return false;
  const size_t nx = plan.dims[0], ny = plan.dims[1];
  for (size_t k = 0; k < bz; ++k)
    for (size_t j = 0; j < by; ++j) std::copy_n(values.data() + bx * (j + by * k), bx, out + nx * (j + ny * k));
  KxFillPeriodicPlanes(out, plan.dims, plan.wholeCellAxes);
  for (int a = 0; a < 3; ++a) ends[a] = starts[a] + int(plan.dims[a]);
  std::vector<float>().swap(values);
  return true;
}

}  // namespace KxSystem
