// New 2D positions for the explicit hydrogens of a laid-out molecule, keeping the heavy atoms
// where they are, so that a writer can draw stereo hydrogens with wedges.
#pragma once

namespace KxChem {

class KxAtomBase;
class KxMolBase;

// Places the hydrogens of every heavy atom at 0.75 times the mean bond length between
// non-hydrogen atoms (1 without such bonds), then removes the wedge/hash marks. False, with
// nothing moved and the marks kept, for a molecule that is not 2D; false too when the hydrogens
// of some atom could not be placed (they keep their positions, the other atoms are done).
bool KxAssign2DHydrogenCoords(KxMolBase& mol);

// The same for one heavy atom; an atom without explicit hydrogens passes untouched.
bool KxAssign2DAtomHydrogenCoords(KxMolBase& mol, KxAtomBase& atom);

}  // namespace KxChem
