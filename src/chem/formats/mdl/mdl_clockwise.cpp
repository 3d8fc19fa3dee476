/*
 * Sorts the neighbours of a centre with three or four bonds into a clockwise walk and measures
 * plane angles. Both functions share one cosine helper, which flags a zero-length direction so
 * that its callers use angle 0. Coordinates are widened to double before they are subtracted, and
 * z is ignored.
 */
#include "chem/formats/mdl/mdl_clockwise.h"

#include <cmath>
#include <utility>

#include "chem/model/mol_base.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

constexpr double kTwoPi = 6.283185307179586;

double Cosine(double ax, double ay, double bx, double by, bool& zero) {
  const double la = std::sqrt(ax * ax + ay * ay), lb = std::sqrt(bx * bx + by * by);
  zero = la == 0.0 || lb == 0.0;
  if (zero) return 1.0;
  double c = (ax * bx + ay * by) / (la * lb);
  // Rounding can carry the quotient just past 1 or -1, where acos would return NaN and upset the
  // sort.
  return c < -1.0 ? -1.0 : c > 1.0 ? 1.0 : c;
}

}  // namespace

double KxMDLPlaneAngle(const float* c, const float* a, const float* b) {
  bool zero = false;
  const double cosine = Cosine(double(a[0]) - c[0], double(a[1]) - c[1], double(b[0]) - c[0], double(b[1]) - c[1], zero);
  return zero ? 0.0 : std::acos(cosine);
}

void KxMDLClockwiseNeighbours(const KxMolBase& mol, const KxAtomBase& centre, std::vector<KxAtomBase*>& nbrs) {
  nbrs.clear();
  for (KxIter<KxAtomBase> it(centre.GetAtoms()); it; ++it) nbrs.push_back(*it);
  // Any other neighbour count leaves with the atom's own order.
  if (nbrs.size() != 3 && nbrs.size() != 4) return;
  float c[3], first[3], p[3];
  mol.GetAtomCoords(&centre, c);
  mol.GetAtomCoords(nbrs[0], first);
  double angle[4] = {0, 0, 0, 0};
  for (size_t i = 1; i < nbrs.size(); ++i) {
    mol.GetAtomCoords(nbrs[i], p);
    const double v0x = double(first[0]) - c[0], v0y = double(first[1]) - c[1];
    const double vx = double(p[0]) - c[0], vy = double(p[1]) - c[1];
    bool zero = false;
    const double cosine = Cosine(v0x, v0y, vx, vy, zero);
    double a = zero ? 0.0 : std::acos(cosine);
    // With the first neighbour to the east, one to the south has a negative cross product, so its
    // pi/2 becomes 3 pi/2 and it sorts ahead of one to the north.
    if (v0x * vy - v0y * vx < 0) a = kTwoPi - a;
    angle[i] = a;
  }
  auto exchange = [&](size_t i, size_t j) {
    std::swap(nbrs[i], nbrs[j]);
    std::swap(angle[i], angle[j]);
  };
  if (nbrs.size() == 3) {
    if (angle[1] < angle[2]) exchange(1, 2);
    return;
  }
  // Three exchanges of adjacent entries sort positions 1 to 3; the strict comparisons leave ties
  // in place.
  if (angle[2] > angle[1]) exchange(1, 2);
  if (angle[2] < angle[3]) exchange(2, 3);
  if (angle[2] > angle[1]) exchange(1, 2);
}

}  // namespace KxChem
