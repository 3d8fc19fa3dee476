// Whether a 2D layout depicts the stored tetrahedral and cis/trans stereo readably, and a fresh
// layout with local repairs of what it depicts wrongly. Stereo values are never changed; atoms
// move, and the wedge/hash marks are removed so that a writer perceives them again.
#pragma once

#include <vector>

namespace KxChem {

class KxAtomBase;
class KxBondBase;
class KxMolBase;

// The 2D layout sits above perception and registers itself at start-up: it gives every atom 2D
// coordinates (z 0), sets dimension 2 and returns true, or false when a part cannot be laid out.
// Returns the function it replaces.
using KxGenerate2DCoordinatesFxn = bool (*)(KxMolBase& mol, bool flag);
KxGenerate2DCoordinatesFxn KxRegisterGenerate2DCoordinates(KxGenerate2DCoordinatesFxn fxn);

// Every atom with tetrahedral stereo passes the atom check. True without atoms; a molecule that
// is not 2D fails with a warning.
bool KxHasCorrectAtomStereoDepiction(const KxMolBase& mol);
// No explicit hydrogen on the centre (squared distance below 0.01) and no two neighbours in one
// direction (below 0.01 degrees) when the atom has tetrahedral stereo; an atom without passes.
bool KxHasCorrectAtomStereoDepiction(const KxAtomBase& atom);

// Every bond with cis/trans stereo passes the bond check; true without atoms, a molecule that is
// not 2D fails with a warning.
bool KxHasCorrectBondStereoDepiction(const KxMolBase& mol);
// Every pair of substituents, one per end, passes KxHasCorrectCisTransDepiction; false for null.
bool KxHasCorrectBondStereoDepiction(const KxBondBase* bond);
// refs: a neighbour of the begin atom, then one of the end atom. Cis needs the drawn torsion
// within 1 degree of 0, trans within 1 degree of 180; other values pass. False for other refs
// and for a torsion that is not finite.
bool KxHasCorrectCisTransDepiction(const KxBondBase& bond, const std::vector<KxAtomBase*>& refs);

// A fresh 2D layout, then the atom and the bond depiction repaired where they fail; marks are
// removed. False when no layout is registered or it fails (marks then kept), or a repair fails.
bool KxGenerate2DStereoLayout(KxMolBase& mol);

// Turns overlapping neighbours of each wrongly drawn centre apart (20, 30, ... degrees
// counter-clockwise; a ring neighbour alone, else the branch beyond it). The molecule check.
bool KxFixAtomStereoDepiction(KxMolBase& mol);
// Turns one substituent of each wrongly drawn double bond about its end until the bond passes.
// The molecule check.
bool KxFixBondStereoDepiction(KxMolBase& mol);
// Turns moved alone about pivot by 30, -30, 60, ..., -120 degrees until it stays 5 to 175 degrees
// off the line to otherEnd and the bond passes; false, with moved back in place, when none does.
bool KxRotateAtomForBondDepiction(KxMolBase& mol, const KxBondBase& bond, KxAtomBase& moved, const KxAtomBase& pivot,
                                  const KxAtomBase& otherEnd);

}  // namespace KxChem
