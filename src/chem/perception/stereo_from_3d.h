// Tetrahedral and cis/trans stereo read from atom coordinates, for the centres and double bonds
// that chirality perception marks.
#pragma once

namespace KxChem {

class KxMolBase;

// Kind-57 stereo of every chiral atom (and of ring stereo candidates that already carry some)
// from the torsion of its first two neighbours (heavy atoms first, then by index) against the
// third, else the fourth; every other atom's is cleared. False for a molecule that is not 3D
// (nothing changed) and when a centre is flat (|torsion| of at least 165 degrees, or no finite
// torsion) and not an invertible or conjugated nitrogen: that centre loses its stereo with a
// warning and the others are still done. Cached under perception bit 4, which is set before the
// work, so a repeat call returns true.
bool Kx3DToAtomStereo(KxMolBase& mol);

// Kind-64 stereo of every chiral double bond from the torsion of the first usable neighbour of
// each end (more than 1e-6 squared from its end, 5 to 175 degrees off the bond): cis below 30
// degrees, trans above 150, none between or for a torsion that is not finite. 2D coordinates
// serve. bondMask, when not null, holds one flag per bond index and leaves the bonds whose flag
// is false untouched. False only for a molecule of dimension 0; cached under perception bit 8.
bool Kx3DToBondStereo(KxMolBase& mol, const bool* bondMask = nullptr);

}  // namespace KxChem
