// Angle slots for the atoms outside laid-out ring systems: zig-zag chains at 120 degrees,
// fixed patterns at branch points and crosses, and substituents fanned into the free gap of an
// atom whose other slots are already fixed.
#pragma once

#include "chem/layout/layout2d_tables.h"

namespace KxChem {

class KxAtomBase;

// Gives every atom with unassigned slots a complete set, in GetAtoms order. Sets kind 2 on
// four-neighbour crosses and kind 3 on degree-4 atoms that had exactly two slots fixed.
void KxLayout2DChainAngles(const KxMolBase& mol, KxLayout2DTables& t);

// Continues a zig-zag into atom (reached from fromAtom, both atom indices): the slot back is 0,
// the onward one `angle`, and the chain goes on with 2π − angle while the next atom qualifies.
// Stops at an atom that has any slot assigned. A loop, not a recursion.
void KxLayout2DZigZag(KxLayout2DTables& t, unsigned atom, unsigned fromAtom, float angle);

// Two double bonds or a triple bond; otherwise false for carbon, and for other elements true
// when at least two neighbours have degree 4 or more.
bool KxLayout2DIsLinearAtom(const KxAtomBase& atom);

// The gap between assigned slots (values >= 0) of slots[0, count): none gives [0, 2π], one
// value v gives [v, v + 2π]. Else with preferred >= 0 the consecutive pair holding it, or the
// wrap-around gap; with preferred < 0 the widest gap, ties to the wrap-around gap, then the
// earliest. hi may exceed 2π.
void KxLayout2DFindGap(unsigned count, const float* slots, float& lo, float& hi, float preferred);

// -1, 0 or 1 for ascending float order.
int KxLayout2DCompareAngles(float a, float b);

}  // namespace KxChem
