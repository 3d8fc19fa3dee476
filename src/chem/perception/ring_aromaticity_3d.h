// Hückel counting of flat 5- and 6-membered rings for bond orders from 3D.
#pragma once

#include <vector>

#include "chem/perception/bond_order_work.h"

namespace KxChem {

// Ring atom class 0 to 10 by element, charge, hydrogens and exocyclic bonds; -1 when the
// atom cannot be part of such a ring.
int KxRingAtomClass(const KxAtomBase& atom);

// Pi electrons of a ring atom class (classes 0 to 10).
unsigned KxRingAtomClassElectrons(int cls);

// Judges one closed ring path (bonds[k] joins atoms[k] and atoms[k+1], cyclically): closes
// and charges atoms so that the ring reaches 4n+2 pi electrons, then marks it aromatic.
void KxAssignRingAromaticity(KxBondOrderWork& work, const std::vector<KxAtomBase*>& atoms,
                             const std::vector<KxBondBase*>& bonds);

// From every open, trigonal, non-aromatic ring atom, hands each closed path of 5 or 6
// trigonal ring atoms to KxAssignRingAromaticity.
void KxPerceiveRingAromaticityFrom3D(KxBondOrderWork& work);

}  // namespace KxChem
