#include "chem/perception/backbone_hbonds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>

namespace KxChem {

namespace {

constexpr double kMaxHO2 = 12.25;
// Wider than the 3.5 A H...O limit, so a bonded pair is never more than one cell apart.
constexpr double kInverseCell = 0.25;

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

struct Cell {
  int64_t x, y, z;
  bool operator<(const Cell& o) const { return std::tie(x, y, z) < std::tie(o.x, o.y, o.z); }
};

// Clamped so that huge coordinates stay in well-defined integer arithmetic; atoms near the
// bound share its cell, which only adds candidates.
int64_t CellIndex(float v) {
  const double c = std::floor(double(v) * kInverseCell);
  constexpr double kBound = 1e15;
  return int64_t(c > kBound ? kBound : (c < -kBound ? -kBound : c));
}

bool Finite(const float* p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

Cell CellOf(const float* p) { return {CellIndex(p[0]), CellIndex(p[1]), CellIndex(p[2])}; }

}  // namespace

std::vector<std::vector<int>> KxBackboneHydrogenBonds(const std::vector<KxBackboneSite>& sites) {
  const int n = static_cast<int>(sites.size());
  std::vector<std::vector<int>> donors(sites.size());
  // Donor hydrogens by cell. A hydrogen or oxygen without a finite position is never within
  // 3.5 A of anything, so it is left out.
  std::vector<std::pair<Cell, int>> grid;
  for (int k = 0; k < n; ++k)
    if (sites[k].donor && Finite(sites[k].h)) grid.emplace_back(CellOf(sites[k].h), k);
  std::sort(grid.begin(), grid.end(), [](const std::pair<Cell, int>& a, const std::pair<Cell, int>& b) {
    return a.first < b.first || (!(b.first < a.first) && a.second < b.second);
  });
  std::vector<int> candidates;
  for (int j = 0; j < n; ++j) {
    const KxBackboneSite& acc = sites[j];
    if (!acc.acceptor || !Finite(acc.o)) continue;
    const Cell at = CellOf(acc.o);
    candidates.clear();
    for (int64_t dx = -1; dx <= 1; ++dx)
      for (int64_t dy = -1; dy <= 1; ++dy)
        for (int64_t dz = -1; dz <= 1; ++dz) {
          const Cell c{at.x + dx, at.y + dy, at.z + dz};
          auto it = std::lower_bound(grid.begin(), grid.end(), c,
                                     [](const std::pair<Cell, int>& e, const Cell& key) { return e.first < key; });
          for (; it != grid.end() && !(c < it->first); ++it) candidates.push_back(it->second);
        }
    std::sort(candidates.begin(), candidates.end());
    for (int k : candidates)
      if (k != j && k != j + 1 && k != j - 1 && Bonded(acc, sites[k])) donors[j].push_back(k);
  }
  return donors;
}

}  // namespace KxChem
