// The MDL way of stating atom stereo for writing: atom parities from tetrahedral stereo and the
// output order, and wedge and hash marks from stereo and 2D coordinates.
#pragma once

namespace KxChem {

class KxMolBase;

// Stores "MDLAtomParity" on every atom: 1 or 2 for tetrahedral stereo that is right- or
// left-handed for the neighbours in MDL order (other atoms by output position, then
// hydrogens), 3 for a chiral atom without stereo, else 0. Sets the chiral flag true when some
// parity is not 0 and the molecule has no flag yet (a stored false stays), false when none is.
void KxMDLPerceiveAtomParity(KxMolBase& mol);

// Replaces every hash and wedge mark by the marks each stereocentre's stereo and drawing call
// for (wavy and double-either marks stay). True when some centre got marks.
bool KxMDLPerceiveBondStereo(KxMolBase& mol);

}  // namespace KxChem
