// The MDL chiral flag of a molecule: bool generic data "MDLParity", true for absolute stereo.
#pragma once

namespace KxChem {

class KxMolBase;

const char* KxGetMDLParityTagName();  // "MDLParity"
unsigned KxGetMDLParityTag();

// Whether the molecule carries the flag at all: an absent flag and a false one differ, as a
// reader may only set it when nothing stored it before.
bool KxHasMDLParity(const KxMolBase& mol);
bool KxSetMDLParity(KxMolBase& mol, bool absolute);

}  // namespace KxChem
