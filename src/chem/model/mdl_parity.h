// MDL stereo vocabulary: the chiral flag of a molecule ("MDLParity"), the parity of an atom
// ("MDLAtomParity") and atom stereo from stored parities.
#pragma once

#include <vector>

namespace KxChem {

class KxAtomBase;
class KxMolBase;

// The chiral flag: bool generic data, true for absolute stereo.
const char* KxGetMDLParityTagName();  // "MDLParity"
unsigned KxGetMDLParityTag();

// Whether the molecule carries the flag at all: an absent flag and a false one differ, as a
// reader may only set it when nothing stored it before.
bool KxHasMDLParity(const KxMolBase& mol);
bool KxSetMDLParity(KxMolBase& mol, bool absolute);

// The atom parity: unsigned generic data, 1 odd, 2 even, 3 either or unmarked, 0 none. Odd
// means right-handed (KxStereoRight) for the neighbours in parity order: ascending atom index,
// hydrogens after all other atoms, an implicit hydrogen or lone pair last.
const char* KxGetMDLAtomParityTag();  // "MDLAtomParity"
unsigned KxGetMDLAtomParityTagId();

unsigned KxGetAtomMDLParity(const KxAtomBase& atom);  // 0 when none is stored
// Stores the parity and, when that succeeds, sets the chiral flag of the atom's molecule.
bool KxSetAtomMDLParity(KxAtomBase& atom, unsigned parity);

// The name of the bond tag that keeps the bond stereo care of query bonds.
const char* KxGetMDLQueryBondStereoCareTag();  // "MDLQueryBondStereoCare"

// Sorts neighbours into parity order (stable for equal indices).
void KxSortMDLParityOrder(std::vector<KxAtomBase*>& nbrs);

// Tetrahedral stereo of every atom with parity 1 or 2 and three or four neighbours, for its
// neighbours in parity order; other atoms keep theirs. Marks atom stereo perceived.
void KxMDLAtomStereoFromParity(KxMolBase& mol);

}  // namespace KxChem
