// The atom order of MOL2 output grouped by residue: model, chain, residue number, insert code.
#pragma once

namespace KxChem {

class KxAtomBase;
class KxMolBase;

// Atoms with a residue record before those without (which are all equal); then the model
// number (unsigned), the chain id (the blank chain " " after every other, else byte-wise, a
// proper prefix first), the residue number and the insert code. Residue names are not compared.
bool KxTriposResidueLess(const KxAtomBase* a, const KxAtomBase* b);

// Puts the atoms in KxTriposResidueLess order by a stable sort: atoms that compare equal keep
// their order. Bonds keep theirs.
void KxTriposOrderAtomsByResidue(KxMolBase& mol);

}  // namespace KxChem
