// The atoms on one side of a bond, and a shortest path of atoms between two atoms.
#pragma once

#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"

namespace KxChem {

// moving, then every atom reached from it without entering fixed, breadth-first, at most
// maxDepth bonds from moving (0: no limit). For a ring bond the walk goes round the ring.
KxIterBase<KxAtomBase>* KxGetBondSideAtoms(const KxAtomBase& fixed, const KxAtomBase& moving, unsigned maxDepth);

// The atoms of a shortest path from from to to, both included, never crossing a bond that
// blocked accepts; ties go to the neighbour met first in the bond lists. Empty when either atom
// is null or to cannot be reached.
KxIterBase<KxAtomBase>* KxGetShortestPath(const KxAtomBase* from, const KxAtomBase* to,
                                          const KxUnaryPredicate<KxBondBase>& blocked);

}  // namespace KxChem
