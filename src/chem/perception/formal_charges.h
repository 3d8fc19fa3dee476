// Formal charges from valences, element by element, and the net charge of a molecule.
#pragma once

#include <vector>

namespace KxChem {

class KxAtomBase;
class KxMolBase;

// Sets the charge of one uncharged atom from its valence, element, stored partial charge and,
// for some metals, its residue name. Trivalent carbons are appended to carbons.
void KxAssignAtomFormalCharge(KxAtomBase* atom, std::vector<KxAtomBase*>& carbons);

// Charges every atom, then joins each negative trivalent carbon to its first negative carbon
// neighbour by a double bond and neutralises both.
void KxAssignFormalCharges(KxMolBase& mol);

bool KxHasPartialCharges(const KxMolBase& mol);

// The rounded sum of the partial charges (halves away from zero) when any is set, else the
// sum of the formal charges.
int KxGetNetCharge(const KxMolBase& mol);

}  // namespace KxChem
