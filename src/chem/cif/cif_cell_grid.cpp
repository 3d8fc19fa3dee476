/*
 * Sorts points into the cells of a periodic grid and gathers the candidates around one of them.
 * Init fixes the cell counts and must succeed before CellOf or Fill is used; Fill then packs the
 * items cell by cell into one array, with m_start holding where each cell begins. Build runs these
 * steps for a list of sites, and Near reads the result.
 */
#include "chem/cif/cif_cell_grid.h"

#include <algorithm>
#include <cmath>

namespace KxChem {

bool KxCifCellGrid::Init(const std::vector<double>& m, double distance, size_t items) {
  // The negated comparisons also turn away NaN on the diagonal.
  if (m.size() != 9 || !(m[0] > 0) || !(m[4] > 0) || !(m[8] > 0) || m[3] != 0 || m[6] != 0 || m[7] != 0) return false;
  // The inverse of the upper-triangular M, row by row.
  m_inverse = {1 / m[0], -m[1] / (m[0] * m[4]), (m[1] * m[5] - m[2] * m[4]) / (m[0] * m[4] * m[8]),
               0, 1 / m[4], -m[5] / (m[4] * m[8]),
               0, 0, 1 / m[8]};
  // Upper limit of cells per axis: 300 items give a cube root of 6.7, rounded up to 7, plus 1, so
  // 8 and at most 512 cells.
  const double most = std::min(64.0, std::ceil(std::cbrt(double(std::max<size_t>(items, 1)))) + 1);
  for (int i = 0; i < 3; ++i) {
    const double* row = &m_inverse[3 * i];
    // The distance's largest fractional extent along the axis, widened for rounding.
    const double reach =
        distance * std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]) * (1 + 1e-6) + 1e-9;
    if (!std::isfinite(reach) || !(reach > 0)) return false;
    // Rounding down keeps cells at least as wide as the reach: 0.21 gives 4 cells of 0.25. From a
    // third upwards the neighbours would cover the whole axis anyway, so one cell does.
    m_cells[i] = reach >= 1.0 / 3 ? 1 : static_cast<int>(std::min(most, std::floor(1 / reach)));
  }
  m_start.assign(size_t(m_cells[0]) * m_cells[1] * m_cells[2] + 1, 0);
  m_items.clear();
  return true;
}

KxVec3 KxCifCellGrid::ToFrac(const KxVec3& p) const {
  KxVec3 f;
  for (int i = 0; i < 3; ++i) {
    const double* row = &m_inverse[3 * i];
    f[i] = row[0] * p[0] + row[1] * p[1] + row[2] * p[2];
  }
  return f;
}

bool KxCifCellGrid::CellOf(const KxVec3& frac, uint32_t& cell) const {
  int at[3];
  for (int i = 0; i < 3; ++i) {
    if (!(std::fabs(frac[i]) <= kCoordBound)) return false;
    const double f = frac[i] - std::floor(frac[i]);
    // A tiny negative coordinate such as -1e-17 wraps to exactly 1.0 after rounding, one past the
    // last cell; the clamp puts it back.
    at[i] = std::min(m_cells[i] - 1, std::max(0, static_cast<int>(f * m_cells[i])));
  }
  cell = Index(at[0], at[1], at[2]);
  return true;
}

void KxCifCellGrid::Fill(std::vector<std::pair<uint32_t, uint32_t>>& placed) {
  std::sort(placed.begin(), placed.end());
  placed.erase(std::unique(placed.begin(), placed.end()), placed.end());
  std::fill(m_start.begin(), m_start.end(), 0);
  // Counts go one slot up so that the running sum yields starts: items in cells 0, 0 and 2 of
  // three give 0 2 0 1, then 0 2 2 3, and cell 1 is the empty range from 2 to 2.
  for (const auto& entry : placed) ++m_start[entry.first + 1];
  for (size_t c = 1; c < m_start.size(); ++c) m_start[c] += m_start[c - 1];
  m_items.resize(placed.size());
  for (size_t k = 0; k < placed.size(); ++k) m_items[k] = placed[k].second;
}

bool KxCifSiteGrid::Build(const std::vector<KxCifFileAtomSite>& sites, const std::vector<double>& m,
                          double distance) {
  if (sites.size() < kMinSites || !m_grid.Init(m, distance, sites.size())) return false;
  m_cellOf.assign(sites.size(), UINT32_MAX);
  m_loose.clear();
  std::vector<std::pair<uint32_t, uint32_t>> placed;
  placed.reserve(sites.size());
  for (size_t i = 0; i < sites.size(); ++i) {
    if (m_grid.CellOf(sites[i].frac, m_cellOf[i])) {
      placed.emplace_back(m_cellOf[i], static_cast<uint32_t>(i));
    } else {
      m_cellOf[i] = UINT32_MAX;
      m_loose.push_back(i);
    }
  }
  m_grid.Fill(placed);
  return true;
}

void KxCifSiteGrid::Near(size_t i, std::vector<size_t>& out) const {
  out.clear();
  if (m_cellOf[i] == UINT32_MAX) {
    out.resize(m_cellOf.size());
    for (size_t j = 0; j < out.size(); ++j) out[j] = j;
    return;
  }
  m_grid.ForNear(m_cellOf[i], [&out](uint32_t j) { out.push_back(j); });
  out.insert(out.end(), m_loose.begin(), m_loose.end());
  // Cells are visited in grid order and loose sites come last, so sorting restores the ascending
  // order. A site is either in one cell or loose, hence no duplicates; site i itself is included.
  std::sort(out.begin(), out.end());
}

}  // namespace KxChem
