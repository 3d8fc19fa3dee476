// A molecule's coordinate dimension (0, 2 or 3) derived from its coordinates.
#pragma once

#include "chem/model/mol_base.h"

namespace KxChem {

// How many of the axes x, y, z have a non-zero coordinate on some atom (NaN counts as zero).
int KxCountNonZeroCoordAxes(const KxMolBase& mol);
// 3 when some z is non-zero, else 2 when some x or y is; else the stored dimension for a
// molecule of one atom and 0 for any other.
unsigned KxGetDimensionFromCoords(const KxMolBase& mol);
bool KxSetDimensionFromCoords(KxMolBase& mol);

}  // namespace KxChem
