// The clockwise order of a drawn stereocentre's neighbours, as the MDL wedge rules read it.
#pragma once

#include <vector>

namespace KxChem {

class KxAtomBase;
class KxMolBase;

// The atom's neighbours in its own order, the first kept first and the others (two or three)
// by decreasing angle from it in the x, y plane: a clockwise walk with y pointing up. The angle
// is the arc cosine of the clamped normalised dot product, 2 pi minus it when the cross product
// is negative, 0 for a zero-length direction. Equal angles keep the atom's order.
void KxMDLClockwiseNeighbours(const KxMolBase& mol, const KxAtomBase& centre, std::vector<KxAtomBase*>& nbrs);

// The angle at the centre between the directions to a and b in the x, y plane (0 to pi), in
// double precision; 0 when a direction has length 0.
double KxMDLPlaneAngle(const float* centre, const float* a, const float* b);

}  // namespace KxChem
