// Cis/trans stereo that rings of up to six atoms cannot carry, cleared after reading it.
#pragma once

#include <vector>

namespace KxChem {

class KxAtomBase;
class KxBondBase;
class KxMolBase;

// Clears the cis/trans stereo of every ring bond whose smallest ring has fewer than 7 atoms
// and whose ends each have a further neighbour. Stereo written on a bond in a 7-membered ring
// survives, though chirality perception never finds such a bond stereogenic. Returns true.
bool KxClearSmallRingBondStereo(KxMolBase& mol);

// The first neighbour of the bond's begin atom other than its end, then the first neighbour
// of its end other than its begin; true when both exist. False, with nbrs untouched, for a
// null bond.
bool KxGetBondEndNeighbours(std::vector<KxAtomBase*>& nbrs, const KxBondBase* bond);

}  // namespace KxChem
