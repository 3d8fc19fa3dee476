// Periodic extension of a value block in place: a map holding one cell's worth of points along an
// axis gains the plane that repeats its first.
#pragma once

namespace KxSystem {

// values holds dims[0] x dims[1] x dims[2] values, x fastest, of which the block one plane short
// along each axis of bit 1, 2 or 4 of axes has been written; each such axis's last plane becomes
// a copy of its first, so that value(i, j, k) = block(i mod bx, j mod by, k mod bz). Every count
// must be at least 1, and at least 2 along a marked axis.
void KxFillPeriodicPlanes(float* values, const unsigned dims[3], unsigned axes);

}  // namespace KxSystem
