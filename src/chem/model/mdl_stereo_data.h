// MDL stereo data as the writers read and clear it: the chiral flag of molecules and of the
// active conformer of multi-conformer molecules, whether atom parities must be computed, and
// the clearing of parities and drawn marks.
#pragma once

namespace KxChem {

class KxMolBase;

// The stored "MDLParity" value when the molecule carries one or has no enhanced-stereo group
// (false when absent); otherwise false only for exactly one "or" group (type 3) beside no "abs"
// or "and" group (types 1 and 2).
bool KxGetMDLChiralFlag(const KxMolBase& mol);

// Whether a writer must compute atom parities: always without "MDLParity"; else not when some
// atom holds a non-zero parity; else when some bond carries a hash or wedge mark; else exactly
// for a 3D molecule.
bool KxMDLNeedsAtomParity(const KxMolBase& mol);

// Removes "MDLAtomParity" from every atom and "MDLParity" from the molecule.
void KxClearMDLParity(KxMolBase& mol);
// Removes the drawn mark (tag 55, "KxBondStereo") from every bond; true.
bool KxClearBondStereoData(KxMolBase& mol);

// The same questions and change for the active conformer of a multi-conformer molecule; false,
// or no change, for any other molecule and for one without an active conformer.
bool KxMCMolHasMDLParity(const KxMolBase& mol);
bool KxGetMCMolMDLChiralFlag(const KxMolBase& mol);
bool KxSetMCMolMDLParity(KxMolBase& mol, bool absolute);

}  // namespace KxChem
