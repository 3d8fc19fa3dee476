// Tripos atom names: element symbol and a per-element count over the whole molecule.
#pragma once

namespace KxChem {

class KxMolBase;

// Names every atom in atom order C1, C2, ..., N1, ..., H1, ...; atoms of atomic number 0 (or
// beyond the table) are Lp1, Lp2, ... when they are lone pairs by KxTriposAtomType, else Du1,
// Du2, ...
void KxTriposAtomNames(KxMolBase& mol);

}  // namespace KxChem
