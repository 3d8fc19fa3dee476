// Small queries on the bonds and neighbours of one atom, in the atom's own bond order.
#pragma once

namespace KxChem {

class KxAtomBase;
class KxBondBase;

unsigned KxCountDoubleBonds(const KxAtomBase& atom);
// Bonds of order 2 whose other atom is an oxygen.
unsigned KxCountDoubleBondedOxygens(const KxAtomBase& atom);
// The other atom of the first bond of order 2 (3), or null.
KxAtomBase* KxGetDoubleBondedNbr(const KxAtomBase& atom);
KxAtomBase* KxGetTripleBondedNbr(const KxAtomBase& atom);
// The first neighbour that is not excluded, or null.
KxAtomBase* KxGetOtherNbr(const KxAtomBase& atom, const KxAtomBase* excluded);
KxBondBase* KxGetFirstBond(const KxAtomBase& atom);
KxAtomBase* KxGetFirstNbr(const KxAtomBase& atom);
bool KxHasDoubleBond(const KxAtomBase& atom);
bool KxHasDoubleBondedOxygen(const KxAtomBase& atom);
// A bond whose order is above 1.
bool KxHasMultipleBond(const KxAtomBase& atom);
// Implicit hydrogens, or a bond of order 1.
bool KxHasSingleBondOrImplicitH(const KxAtomBase& atom);
bool KxHasTripleBond(const KxAtomBase& atom);
// Oxygen neighbours whose total degree is 1.
unsigned KxCountTerminalOxygens(const KxAtomBase& atom);
// Neighbours that are not hydrogen, over bonds of non-zero order.
unsigned KxCountHeavyBondedNbrs(const KxAtomBase& atom);

}  // namespace KxChem
