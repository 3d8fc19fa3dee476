// Angle slots that draw every ring system not laid out otherwise as regular polygons with unit
// edges: the smallest ring first, the rings fused to it on alternating sides of the shared
// bonds, then rings that meet the drawn ones in one spiro atom.
#pragma once

#include "chem/layout/layout2d_rings.h"
#include "chem/layout/layout2d_tables.h"

namespace KxChem {

// For every ring atom whose placed mark is clear, in atom order: its ring system's slots. A
// system in which no ring is found warns "Problem initializing ring information" and ends the
// step; the chain step then fills what is left.
void KxLayout2DRingAngles(const KxMolBase& mol, KxLayout2DTables& t);

// The depth-first ring walk from atom over unvisited ring bonds, marking atoms placed and bonds
// visited; every bond that meets a placed atom closes rings, which are added to rings. An
// explicit stack, so ring systems of any size are walked.
void KxLayout2DCollectRings(const KxMolBase& mol, KxLayout2DTables& t, unsigned atom, KxLayout2DRingList& rings,
                            KxLayout2DRingScratch& scratch);

// The slots of a regular polygon at every ring atom, interior angle π − 2π/n with orientation 1,
// π + 2π/n with 0. Slots already assigned are kept, so later rings fit the shared atoms.
void KxLayout2DPolygonAngles(KxLayout2DRing& ring, KxLayout2DTables& t, int orientation);

// Opens ring at spiroAtom symmetrically about the middle of the atom's widest free gap, then
// draws it; a ring whose slots at the atom are taken is only marked placed.
void KxLayout2DSpiroRingAngles(KxLayout2DRing& ring, KxLayout2DTables& t, const KxAtomBase& spiroAtom);

// Draws every unplaced ring fused to ring, and on from each of them, orientations alternating
// with the running direction along the fusion bonds. An explicit stack.
void KxLayout2DPropagateFused(KxLayout2DRing& ring, KxLayout2DTables& t, KxLayout2DRingList& rings, int orientation);

// Points the substituents of a fusion atom of degree 4 or more away from its fusion partner:
// substituentAngle = slot towards other + π; degree exactly 4 also becomes kind 1.
void KxLayout2DSetFusionDirection(KxLayout2DTables& t, unsigned atom, unsigned other);

}  // namespace KxChem
