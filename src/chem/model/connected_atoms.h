// Breadth-first collection of the atoms connected to a start atom, bounded by depth and a barrier.
#pragma once

#include <vector>

#include "chem/model/atom_base.h"

namespace KxChem {

// visited has one byte per atom index (GetMaxAtomIdx of the start atom's molecule); the caller
// marks the atoms the walk must not enter, start included. out receives start, then the atoms at
// most maxDepth bonds away (0: no limit) in breadth-first order. An atom the barrier accepts is
// not entered; with abortOnStop the walk empties out and returns false at once, otherwise it
// carries on and returns false at the end. True when no barrier atom was met.
bool KxCollectConnectedAtoms(const KxAtomBase& start, unsigned char* visited, std::vector<KxAtomBase*>& out,
                             const KxUnaryPredicate<KxAtomBase>& stop, unsigned maxDepth, bool abortOnStop);

}  // namespace KxChem
