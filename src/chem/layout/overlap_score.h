// How badly the atoms of a 2D part layout crowd each other: an integer that the overlap search
// lowers and that is 0 for a clean drawing.
#pragma once

#include <cstdint>

#include "chem/layout/layout2d_tables.h"

namespace KxChem {

// Only pairs closer than this (squared) can score, so a cell grid of unit cells finds them all.
constexpr double KxLayout2DScoreReach = 0.979;

// One pair of atoms (atom indices) at the given positions: 0 within one rigid unit, 0 from a
// squared distance of 0.979, and 0 for a bonded pair with a hydrogen from 0.5476; otherwise 1,
// 10, 100 or 1000 below 0.979, 0.75, 0.5 and 0.01, each limit lowered by 0.22 per hydrogen.
std::uint64_t KxLayout2DPairScore(const KxLayout2DTables& t, unsigned a, float ax, float ay, unsigned b, float bx,
                                  float by);

// The same for a pair of different units at squared distance d2 (below the reach, or not a
// number) with `hydrogens` hydrogens among them; bonded() tells whether the two are bonded and
// is asked only for a pair with a hydrogen.
template <class Bonded>
std::uint64_t KxLayout2DPairScoreAt(double d2, unsigned hydrogens, Bonded&& bonded) {
  if (hydrogens != 0 && d2 >= 0.5476 && bonded()) return 0;
  const double e = 0.22 * hydrogens;
  // The bands add up without branches, which the distances of a crowded drawing would mostly
  // mispredict: 1 below the first limit, 1 + 9 below the second, and so on to 1000.
  const unsigned inReach = !(d2 >= KxLayout2DScoreReach - e), below75 = !(d2 >= 0.75 - e),
                 below50 = !(d2 >= 0.5 - e), below1 = !(d2 >= 0.01 - e);
  return inReach + 9u * below75 + 90u * below50 + 900u * below1;
}

// Whether atoms a and b (atom indices) are bonded.
bool KxLayout2DBonded(const KxLayout2DTables& t, unsigned a, unsigned b);

// The sum over all pairs of atoms at their table positions. 64 bits: no pile of atoms at one
// point can wrap the total around and pass for a clean drawing. Once the sum reaches limit it
// may stop and return what it has (at least limit): whether a drawing is clean is known from
// its first clash, where a pile of thousands of atoms has millions of pairs to add up.
std::uint64_t KxLayout2DOverlapScore(const KxMolBase& mol, const KxLayout2DTables& t,
                                     std::uint64_t limit = ~std::uint64_t{0});

}  // namespace KxChem
