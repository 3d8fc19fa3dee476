// Large rings drawn on the outline of a cluster of hexagons, so that they zig-zag like ordinary
// ring drawings with heteroatoms inside and substituents and fused rings outside.
#pragma once

#include <vector>

namespace KxChem {

class KxMolBase;

// Lays out one ring-system copy whose smallest ring of 9 or more atoms has at most 64: that ring
// on the best outline found, the other rings as polygons hung on it, then a short relaxation.
// True when every atom got 2D coordinates (z = 0). False, without a message, for 8 atoms or
// fewer, no ring of 9 to 64 atoms, a macrocycle joined to another, no outline that fits, an atom
// left without coordinates (the others are still written), or a ring search over its budget.
// beyond, by atom index (may be null), counts the atoms of the branches a ring-system copy has
// lost, which the outline puts outside as it does the copy's own.
bool KxLayoutMacrocycle(KxMolBase& mol, const std::vector<unsigned>* beyond = nullptr);

}  // namespace KxChem

namespace KxChem {

// Whether the ring system mol holds a ring of at least n atoms worth the macrocycle layout:
// under aromaticity model 2, some ring system of n or more atoms has four single non-aromatic
// bonds, or one aromatic bond, whose smallest ring has n or more atoms.
bool KxHasMacrocycle(const KxMolBase& mol, unsigned n);

}  // namespace KxChem
