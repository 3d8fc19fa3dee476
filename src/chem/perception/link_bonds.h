// LINK and struct_conn bonds of macromolecular files, and the marks kept on such bonds.
#pragma once

#include "chem/model/atom_base.h"

namespace KxChem {

class KxMolBase;

// Tag ids of "__LINK_BOND_FLAG__" (bool on LINK atoms and bonds) and
// "__MMCIF_SPEC_BOND_FLAG__" (bool on bonds from chemical-component bond tables).
unsigned KxLinkBondFlagTag();
unsigned KxMMCIFSpecBondFlagTag();

// Forms the bond of one LINK record. False only when the distance rejects it: not strictly
// between 0.5 and 1.5 times the sum of the covalent radii. Metals, pairs of amino acids other
// than CYS-CYS and null atoms are skipped with true.
bool KxApplyLinkBond(KxAtomBase* a, KxAtomBase* b, KxMolBase& mol);

// Removes the chemical-component bond mark from every bond.
void KxClearMMCIFSpecBondFlags(KxMolBase& mol);

class KxIsMetal : public KxUnaryPredicate<KxAtomBase> {
 public:
  bool operator()(const KxAtomBase& atom) const override { return atom.IsMetal(); }
  KxIsMetal* CreateCopy() const override { return new KxIsMetal; }
};

}  // namespace KxChem
