// Bond orders, charges and ring aromaticity for molecules whose bonds came from distances.
#pragma once

namespace KxChem {

class KxMolBase;

// Raises bond orders to 2 or 3 from the geometry (bond counts, mean angles, ring planarity,
// bond lengths), functional-group rules, a Hückel count of flat 5- and 6-rings and a Kekulé
// assignment of the remaining ring bonds. Needs current ring flags (KxPerceiveRings).
void KxAssignBondOrdersFrom3D(KxMolBase& mol);

}  // namespace KxChem
