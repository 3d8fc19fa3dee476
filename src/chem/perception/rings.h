// Ring flags from the bridges of the bond graph, ring sizes and the rings through one atom.
#pragma once

#include <cstddef>
#include <cstdint>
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

// KxAtomIsInRingSize for every atom and every size from 3 to maxSize (at most 31) at once: by
// atom index (resized to GetMaxAtomIdx), bit n set when the atom answers true for size n. Each
// cycle of up to maxSize atoms is walked twice (once per direction, from its lowest atom), not
// once from each of its atoms per size. False, with sizes emptied, once the walk would take more
// than budget steps: a dense fused system has too many short cycles, and the caller asks per
// atom and size instead.
bool KxAtomRingSizesUpTo(const KxMolBase& mol, unsigned maxSize, size_t budget, std::vector<uint32_t>& sizes);

// One cycle of exactly size atoms through the atom, the atom first and the rest in cycle
// order; false with ring emptied when there is none.
bool KxAtomGetRing(const KxAtomBase* atom, unsigned size, std::vector<KxAtomBase*>& ring);

}  // namespace KxChem
