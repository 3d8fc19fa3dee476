// Ring flags from the bridges of the bond graph, ring sizes and the rings through one atom.
#pragma once

#include <vector>

namespace KxChem {

class KxAtomBase;
class KxBondBase;
class KxMolBase;

// Sets the ring flag of every atom and bond lying on a cycle and clears all others; cached
// under perception bit 1.
void KxPerceiveRings(KxMolBase& mol);

// Size of the smallest ring through the atom (bond), 0 when it is not flagged as a ring
// member. These read the ring flags as they stand.
unsigned KxAtomGetSmallestRingSize(const KxAtomBase& atom);
unsigned KxBondGetSmallestRingSize(const KxBondBase& bond);
// KxBondGetSmallestRingSize(bond) <= size, without searching for rings larger than size.
bool KxBondSmallestRingAtMost(const KxBondBase& bond, unsigned size);

// The atom (bond) lies on a simple cycle of exactly size ring bonds.
bool KxAtomIsInRingSize(const KxAtomBase& atom, unsigned size);
bool KxBondIsInRingSize(const KxBondBase& bond, unsigned size);

// One cycle of exactly size atoms through the atom, the atom first and the rest in cycle
// order; false with ring emptied when there is none.
bool KxAtomGetRing(const KxAtomBase* atom, unsigned size, std::vector<KxAtomBase*>& ring);

}  // namespace KxChem
