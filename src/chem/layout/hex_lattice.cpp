/*
 * Integer arithmetic for walking between hexagon cells and their corners, with floats appearing
 * only in the plane position.
 */
#include "chem/layout/hex_lattice.h"

#include <algorithm>

namespace KxChem {

namespace {

constexpr int kNeighbourDq[6] = {1, 1, 0, -1, -1, 0};
constexpr int kNeighbourDr[6] = {0, -1, -1, 0, 1, 1};
constexpr float kHalfRootThree = 0.8660254f;

}  // namespace

KxHexCell KxHexCell::Neighbour(int i) const { return {q + kNeighbourDq[i], r + kNeighbourDr[i]}; }

int KxHexCell::Distance() const { return std::max({std::abs(q), std::abs(r), std::abs(q + r)}); }

std::array<KxHexVertex, 6> KxHexCell::Corners() const {
  const int w = -q - r;
  // The third coordinate makes q + r + w zero, so changing one coordinate by 1 alternates the
  // corner sums between +1 and -1.
  return {{{q + 1, r, w}, {q, r - 1, w}, {q, r, w + 1}, {q - 1, r, w}, {q, r + 1, w}, {q, r, w - 1}}};
}

std::array<KxHexCell, 3> KxHexVertex::Cells() const {
  const int s = S();
  return {{{x - s, y}, {x, y - s}, {x, y}}};
}

float KxHexVertex::PlaneX() const { return static_cast<float>(x - z) * kHalfRootThree; }

float KxHexVertex::PlaneY() const {
  return static_cast<float>(y) - static_cast<float>(x) / 2 - static_cast<float>(z) / 2;
}

}  // namespace KxChem
