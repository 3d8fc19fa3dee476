/*
 * Lists the lattice translations that bring a box into a window around a central box. The matrix
 * is upper triangular, so z depends on i alone, y on i and j, and x on all three. The search
 * therefore fixes i first, then j, then k, computing each inner range from the shifts already
 * chosen. The shape checks must come before the loops, which divide by the diagonal.
 */
#include "chem/cif/lattice_translations.h"

#include <cmath>

#include "system/error_handler.h"

namespace KxChem {
namespace {

using KxSystem::KxWarning;

// Entries below the diagonal up to this size count as zero and are ignored later; diagonal entries
// must exceed it, which keeps the divisors positive.
constexpr double kTiny = 5e-8;
// Beyond this a limit cannot be an int translation, whatever the count.
constexpr double kLimitBound = 1e9;

// The inclusive range of n for which [from, to] + n * step meets [windowLow, windowHigh]; false
// when the limits are not finite or the range is longer than the translation cap.
bool LoopLimits(double from, double to, double windowLow, double windowHigh, double step, int& first, int& last) {
  // The negated floor is a ceiling: n must be at least (windowLow - to) / step. For box [0, 1],
  // window [-5, 6] and step 4, lo is -floor(6 / 4) = -1 and hi is floor(6 / 4) = 1.
  const double lo = -std::floor((to - windowLow) / step);
  const double hi = std::floor((windowHigh - from) / step);
  // Tested as doubles because casting an out-of-range double to int is undefined. A range with hi
  // below lo passes, and the caller's loop then runs zero times.
  if (!std::isfinite(lo) || !std::isfinite(hi) || std::fabs(lo) > kLimitBound || std::fabs(hi) > kLimitBound ||
      hi - lo >= static_cast<double>(KxMaxLatticeTranslations))
    return false;
  first = static_cast<int>(lo);
  last = static_cast<int>(hi);
  return true;
}

bool TooMany() {
  KxWarning("KxGetAllLatticeTranslatesOfABoxWithinCutoffAboutCentralBox: more than %zu lattice translations "
            "(a tiny cell or huge coordinates)",
            KxMaxLatticeTranslations);
  return false;
}

}  // namespace

bool KxGetAllLatticeTranslatesOfABoxWithinCutoffAboutCentralBox(
    const std::vector<double>& lower, const std::vector<double>& upper, const std::vector<double>& centralLower,
    const std::vector<double>& centralUpper, double cutoff, const std::vector<double>& m,
    std::vector<KxLatticeTranslation>& translations) {
  translations.clear();
  if (lower.size() != 3 || upper.size() != 3 || centralLower.size() != 3 || centralUpper.size() != 3) {
    KxWarning("GetAllLatticeTranslatesOfABoxWithinDistanceAboutCentralBox: box limits wrong size!");
    return false;
  }
  if (m.size() != 9) {
    KxWarning("GetAllLatticeTranslatesOfABoxWithinDistanceAboutCentralBox: unitCellMatrix wrong size!");
    return false;
  }
  // Written as a negated comparison so that a NaN on the diagonal is refused too.
  if (!(m[0] > kTiny) || std::fabs(m[3]) > kTiny || std::fabs(m[6]) > kTiny) {
    KxWarning("GetLoopLimitsForLatticeTranslations...: unit cell axis-A must be along positive x-axis");
    return false;
  }
  if (!(m[4] > kTiny) || std::fabs(m[7]) > kTiny) {
    KxWarning("GetLoopLimitsForLatticeTranslations...: unit cell axis-B must be in xy plane with positive y-coeff");
    return false;
  }
  if (!(m[8] > kTiny)) {
    KxWarning("GetLoopLimitsForLatticeTranslations...: z-component of unit cell axis-C must be positive");
    return false;
  }
  const double m11 = m[0], m12 = m[1], m13 = m[2], m22 = m[4], m23 = m[5], m33 = m[8];
  const double zlo = centralLower[2] - cutoff, zhi = centralUpper[2] + cutoff;
  const double ylo = centralLower[1] - cutoff, yhi = centralUpper[1] + cutoff;
  const double xlo = centralLower[0] - cutoff, xhi = centralUpper[0] + cutoff;
  int iFirst, iLast;
  if (!LoopLimits(lower[2], upper[2], zlo, zhi, m33, iFirst, iLast)) return TooMany();
  for (int i = iFirst; i <= iLast; ++i) {
    // Repeats the overlap test on the shifted limits, since rounding in the division can let in an
    // n just outside the window.
    if (!(upper[2] + i * m33 >= zlo && lower[2] + i * m33 <= zhi)) continue;
    // Each step along the third axis also moves the box in y, so the range of j has to be found
    // anew for each i.
    const double ly = lower[1] + i * m23, uy = upper[1] + i * m23;
    int jFirst, jLast;
    if (!LoopLimits(ly, uy, ylo, yhi, m22, jFirst, jLast)) return TooMany();
    for (int j = jFirst; j <= jLast; ++j) {
      if (!(uy + j * m22 >= ylo && ly + j * m22 <= yhi)) continue;
      const double lx = lower[0] + j * m12 + i * m13, ux = upper[0] + j * m12 + i * m13;
      int kFirst, kLast;
      if (!LoopLimits(lx, ux, xlo, xhi, m11, kFirst, kLast)) return TooMany();
      for (int k = kFirst; k <= kLast; ++k) {
        if (!(ux + k * m11 >= xlo && lx + k * m11 <= xhi)) continue;
        // The cap on each axis does not bound the product of the three ranges, so the total is
        // checked as well. The test precedes the push, so a list of exactly the cap is still
        // accepted.
        if (translations.size() == KxMaxLatticeTranslations) {
          translations.clear();
          return TooMany();
        }
        translations.push_back({k, j, i});
      }
    }
  }
  // Also reached with an empty list, when no translation meets the window.
  return true;
}

}  // namespace KxChem
