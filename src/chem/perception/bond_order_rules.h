// Element rules of bond orders from 3D: functional groups that fix their own multiple bonds.
#pragma once

#include "chem/perception/bond_order_work.h"

namespace KxChem {

// The squared distance d2 is short enough for a double bond between the two elements.
bool KxIsDoubleBondLength(const KxAtomBase& a, const KxAtomBase& b, double d2);

// One bond, or two bonds to carbons or oxygens where each carbon has only carbons and
// hydrogens beside it.
bool KxIsNitrosoNitrogen(const KxAtomBase& n);

// Opens or closes every atom by its element and bond count, setting the multiple bonds of
// nitriles, carbonyls, amidines, oximes, azides, nitro groups, oxo acids and the like.
void KxApplyElementRules(KxBondOrderWork& work);

// The atom's first bond whose ring flag is clear, or null.
KxBondBase* KxGetFirstNonRingBond(const KxAtomBase& atom);

}  // namespace KxChem
