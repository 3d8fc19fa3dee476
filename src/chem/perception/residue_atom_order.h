// Conventional atom order within residues, as PDB files list them.
#pragma once

namespace KxChem {

class KxAtomBase;
class KxMolBase;

// Negative when atom name a comes first within the named residue, positive when b does,
// 0 when the two have no order.
int KxComparePDBAtomNames(const char* residueName, const char* a, const char* b);

// Atoms with records first, residue by residue; within a residue non-hetero before hetero,
// heavy atoms before hydrogens, then the name order, then alternate locations.
bool KxPDBAtomOrderLess(const KxAtomBase& a, const KxAtomBase& b);

// Stable reorder of the molecule's atoms under KxPDBAtomOrderLess. False, and the order
// unchanged, for a molecule whose records cannot be reordered (a mini molecule).
bool KxPDBOrderAtoms(KxMolBase& mol);

}  // namespace KxChem
