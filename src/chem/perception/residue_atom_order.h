// Conventional atom order within residues, as PDB files list them.
#pragma once

namespace KxChem {

// Negative when atom name a comes first within the named residue, positive when b does,
// 0 when the two have no order.
int KxComparePDBAtomNames(const char* residueName, const char* a, const char* b);

}  // namespace KxChem
