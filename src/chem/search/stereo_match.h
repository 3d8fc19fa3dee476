// The stereo tests of the matcher: a pattern's tetrahedral and cis/trans stereo nodes decided on
// the images of the neighbours as the mapping grows, and cis/trans in rings without coordinates.
#pragma once

#include <vector>

#include "chem/model/query_expr.h"

namespace KxChem {

class KxAtomBase;
class KxBondBase;

// The expression of pattern atom a under the current images (by pattern atom index; null for an
// unplaced atom): And, Or and Not with the full three-valued combinators; other nodes test the
// image (Unknown without one); a stereo node compares the image's tetrahedral stereo over the
// images of a's neighbours once three of them are placed (a lone pair of placed neighbours is
// completed by the image's first unlisted hydrogen), True before.
const KxExprTriState& KxEvalAtomStereoExpr(const KxExprBase* expr, const KxAtomBase& a, KxAtomBase* const* atomImages);
// The expression of pattern bond b on a complete mapping: a stereo node compares the image's
// cis/trans value for the images of the first non-hydrogen neighbour at each end: stored stereo,
// else (no coordinates) the ring path, else the torsion (below 30 degrees cis, above 150 trans).
const KxExprTriState& KxEvalBondStereoExpr(const KxExprBase* expr, const KxBondBase& b, KxAtomBase* const* atomImages,
                                           KxBondBase* const* bondImages);

// The atom that a cis/trans value refers to at one end of a double bond: the first neighbour of
// end, in its order, that is neither the bond's other atom nor a hydrogen; null when none.
KxAtomBase* KxBondReferenceAtom(const KxAtomBase& end, const KxAtomBase* partner);

// Cis (3) or trans (4) of x and y about a ring bond, from the shortest ring path of at most 7
// atoms between its ends that avoids it: trans when exactly one of x and y lies on the path.
// 0 for a chain bond or without such a path.
unsigned KxRingBondCisTrans(const KxBondBase& bond, const KxAtomBase* x, const KxAtomBase* y);
// Depth-first over ring bonds not yet on the path (usedBonds by bond index) from start towards
// goal; records in best a path shorter than bound atoms and lowers bound to its length. True
// when one was found below the bound it started with.
bool KxFindShortestRingPath(const KxAtomBase* start, const KxAtomBase* goal, std::vector<const KxAtomBase*>& path,
                            std::vector<bool>& usedBonds, unsigned depth, std::vector<const KxAtomBase*>& best,
                            unsigned& bound);

}  // namespace KxChem
