// The overlap search of a 2D part layout: the placement walk, then bounded sets of alternatives
// (mirrored subtrees, other slot orders at special atoms, longer bonds) kept while they lower
// the overlap score.
#pragma once

#include <cstdint>

#include "chem/layout/layout2d_tables.h"

namespace KxChem {

// What a search did, for tests and benchmarks.
struct KxLayout2DSearchStats {
  std::uint64_t firstScore = 0;
  std::uint64_t finalScore = 0;
  unsigned tries = 0;  // placements scored after the first
  std::uint64_t moved = 0;       // atoms those placements put again
  std::uint64_t pairScores = 0;  // pairs they scored
};

// Places from root with the frame (dx, dy) and searches while the score falls. Leaves the best
// layout found in the atom table; true when it reached score 0. A try re-places only the atoms
// beyond the bond or atom it changes and rescores only pairs with a moved atom, so its cost
// follows what moved; the positions and totals are those of a whole walk and a whole score.
bool KxLayout2DReduceOverlaps(const KxMolBase& mol, KxLayout2DTables& t, unsigned root, double dx, double dy,
                              KxLayout2DSearchStats* stats = nullptr);

}  // namespace KxChem
