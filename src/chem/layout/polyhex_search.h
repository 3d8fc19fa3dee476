// The shapes the macrocycle search tries: the seeds for one ring size and the generations made
// by taking removable cells away, kept free of congruent copies.
#pragma once

#include <vector>

#include "chem/layout/polyhex.h"

namespace KxChem {

// Row, strip and parallelogram shapes whose outline has n corners (n + 1 with one corner dropped
// for odd n), each new shape put in front, so the list is in reverse order of building.
std::vector<KxPolyhex> KxPolyhexSeeds(int n);
// For each removable cell in cell order, the shape without it, its dropped corners chosen anew.
std::vector<KxPolyhex> KxPolyhexChildren(const KxPolyhex& shape);
// The children of every shape, in list order.
std::vector<KxPolyhex> KxPolyhexNextGeneration(const std::vector<KxPolyhex>& list);
// The list in order without each shape congruent to one kept before it.
std::vector<KxPolyhex> KxPolyhexUnique(const std::vector<KxPolyhex>& list);

}  // namespace KxChem
