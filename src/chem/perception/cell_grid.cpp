#include "chem/perception/cell_grid.h"

#include <algorithm>
#include <cmath>

namespace KxChem {

namespace {

// Clamped so that huge coordinates stay in well-defined integer arithmetic; points near the
// bound share its cell, which only adds candidates.
int64_t CellIndex(double scaled) {
  const double c = std::floor(scaled);
  constexpr double kBound = 1e15;
  return int64_t(c > kBound ? kBound : (c < -kBound ? -kBound : c));
}

}  // namespace

KxCellGrid::Cell KxCellGrid::CellOf(double x, double y, double z) const {
  return {CellIndex(x * m_inverse), CellIndex(y * m_inverse), CellIndex(z * m_inverse)};
}

void KxCellGrid::Add(double x, double y, double z, unsigned index) {
  if (std::isfinite(x) && std::isfinite(y) && std::isfinite(z)) m_entries.push_back({CellOf(x, y, z), index});
}

void KxCellGrid::Finish() { std::sort(m_entries.begin(), m_entries.end()); }

void KxCellGrid::Near(double x, double y, double z, std::vector<unsigned>& out) const {
  NearUnordered(x, y, z, out);
  std::sort(out.begin(), out.end());
}

void KxCellGrid::NearUnordered(double x, double y, double z, std::vector<unsigned>& out) const {
  const Cell at = CellOf(x, y, z);
  // The three cells along z of each (x, y) column follow each other in the sorted entries, and
  // the columns come in the order they are visited, so each search starts where the last ended.
  auto from = m_entries.begin();
  for (int64_t dx = -1; dx <= 1; ++dx)
    for (int64_t dy = -1; dy <= 1; ++dy) {
      const Cell first{at[0] + dx, at[1] + dy, at[2] - 1};
      auto it = std::lower_bound(from, m_entries.end(), Entry{first, 0});
      for (; it != m_entries.end() && it->cell[0] == first[0] && it->cell[1] == first[1] && it->cell[2] <= at[2] + 1;
           ++it)
        out.push_back(it->index);
      from = it;
    }
}

}  // namespace KxChem
