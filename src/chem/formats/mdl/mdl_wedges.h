// Wedge and hash marks drawn from one stereocentre's tetrahedral stereo and 2D coordinates.
#pragma once

namespace KxChem {

class KxAtomBase;
class KxBondBase;

// How well the bond from the centre to nbr carries the centre's mark: 0 never (not single, or
// already marked from nbr when nbr has stereo), else higher is better: non-stereo neighbours,
// bonds out of rings and terminal neighbours (hydrogen first) are preferred.
unsigned KxMDLWedgeBondScore(const KxBondBase& bond, const KxAtomBase& nbr);

// Marks the bonds of a centre with tetrahedral stereo and three or four bonds so that the drawing
// shows its stereo, each mark stored on a single bond that begins at the centre (ends swapped
// where needed). With restore, the centre's own marks and unmarked bonds are cleared first and
// put back when nothing can be drawn. True when marks were set or, with restore, bonds cleared.
// name is used in messages (null for the function's own name).
bool KxMDLPerceiveBondStereoOfStereocenter(KxAtomBase& centre, bool restore, const char* name);

}  // namespace KxChem
