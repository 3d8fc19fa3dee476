// The stereo values molecule documents carry, relative to reference atoms that the writer and
// the reader pick the same way, so that "Right", "Left", "Cis" and "Trans" mean one thing.
#pragma once

#include <vector>

namespace KxChem {

class KxAtomBase;
class KxBondBase;

// All neighbours of the atom, hydrogens included, by ascending atom index: the order tetrahedral
// values are written and read against.
std::vector<KxAtomBase*> KxJSONSortedNbrs(const KxAtomBase& atom);

// At each end of the bond, the first of the end atom's other neighbours, non-hydrogens before
// hydrogens, then by ascending atom index; null where an end has no other neighbour.
void KxJSONBondStereoRefs(const KxBondBase& bond, KxAtomBase*& bgnRef, KxAtomBase*& endRef);

// The atom's tetrahedral value against KxJSONSortedNbrs, 0 without tetrahedral stereo.
unsigned KxJSONAtomStereoValue(const KxAtomBase& atom);

// A non-zero display mark kept on the bond (tag 55) as it is stored; else its cis/trans value
// (3 or 4) against KxJSONBondStereoRefs, 0 when an end has no reference; else 0.
unsigned KxJSONBondStereoValue(const KxBondBase& bond);

}  // namespace KxChem
