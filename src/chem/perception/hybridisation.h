// Hybridisation codes of atoms from element, charge, valence, degree and aromaticity.
#pragma once

namespace KxChem {

class KxAtomBase;
class KxMolBase;

// Codes stored with KxAtomBase::SetHyb.
constexpr unsigned KxHybNone = 0;
constexpr unsigned KxHybSP = 1;
constexpr unsigned KxHybSP2 = 2;
constexpr unsigned KxHybSP3 = 3;
constexpr unsigned KxHybSP3D = 4;
constexpr unsigned KxHybSP3D2 = 5;

// The code of one atom, 0 to 5; reads the atom only (aromatic flags as they stand).
unsigned KxGetHybridization(const KxAtomBase& atom);

// Stores every atom's code, perceiving aromaticity first (model 2) when it is not current;
// cached under perception bit 128. Always true.
bool KxAssignHybridization(KxMolBase& mol);

// A neighbour sits in a conjugated system: a carbocation, a multiple bond to N, O or S, or
// at least two multiple or aromatic neighbour bonds beyond the atom.
bool KxHasConjugatedNbrs(const KxAtomBase& atom);

}  // namespace KxChem
