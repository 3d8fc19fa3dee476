#include "chem/perception/backbone_hbonds.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "chem/perception/cell_grid.h"

namespace KxChem {

namespace {

constexpr double kMaxHO2 = 12.25;
// Wider than the 3.5 A H...O limit, so a bonded pair is never more than one cell apart.
constexpr double kCellWidth = 4.0;

double D2(const float* a, const float* b) {
  const double dx = double(a[0]) - b[0], dy = double(a[1]) - b[1], dz = double(a[2]) - b[2];
  return dx * dx + dy * dy + dz * dz;
}

// The pair test on one acceptor j and one donor k.
bool Bonded(const KxBackboneSite& j, const KxBackboneSite& k) {
  const double ho2 = D2(k.h, j.o);
  if (ho2 > kMaxHO2) return false;
  const double rHO = std::sqrt(ho2), rNC = std::sqrt(D2(k.n, j.c)), rNO = std::sqrt(D2(k.n, j.o)),
               rHC = std::sqrt(D2(k.h, j.c));
  if (rHO < 0.5 || rNC < 0.5 || rNO < 0.5 || rHC < 0.5) return false;
  const double e = 27.888 / rHC + 27.888 / rNO - 27.888 / rHO - 27.888 / rNC;
  return e < -0.5;
}

bool FinitePoint(const float* p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

}  // namespace

std::vector<std::vector<int>> KxBackboneHydrogenBonds(const std::vector<KxBackboneSite>& sites) {
  const int n = static_cast<int>(sites.size());
  std::vector<std::vector<int>> donors(sites.size());
  // Donor hydrogens by cell. A hydrogen or oxygen without a finite position is never within
  // 3.5 A of anything, so it is left out.
  KxCellGrid grid(kCellWidth);
  for (int k = 0; k < n; ++k)
    if (sites[k].donor) grid.Add(sites[k].h[0], sites[k].h[1], sites[k].h[2], unsigned(k));
  grid.Finish();
  std::vector<unsigned> candidates;
  for (int j = 0; j < n; ++j) {
    const KxBackboneSite& acc = sites[j];
    if (!acc.acceptor || !FinitePoint(acc.o)) continue;
    candidates.clear();
    grid.NearUnordered(acc.o[0], acc.o[1], acc.o[2], candidates);
    for (unsigned u : candidates) {
      const int k = int(u);
      if (k != j && k != j + 1 && k != j - 1 && Bonded(acc, sites[k])) donors[j].push_back(k);
    }
    // Only the few bonded donors need ordering, not every candidate.
    std::sort(donors[j].begin(), donors[j].end());
  }
  return donors;
}

}  // namespace KxChem
