// What the V2000 and V3000 readers do once a connection table's atoms and bonds are in: Kekulé
// orders, implicit hydrogens, dimension, rings, atom stereo from marks or parities, MDL
// aromaticity and cis/trans stereo.
#pragma once

#include <vector>

namespace KxChem {

class KxMolBase;
class kxmolistream;
struct KxMDLAtomRecord;

// What the blocks of one table found that the steps after them need.
struct KxMDLTableFlags {
  bool aromaticBond = false;  // a bond of type 4: Kekulé orders are to be found
  bool wedges = false;        // a single bond with a wedge or hash mark
  bool parities = false;      // an atom with parity 1 or 2
};

// cisTrans holds, by bond index, the double bonds whose geometry decides their stereo; bonds
// beyond its end count as not set. aromaticRingLimit is the largest ring the MDL aromaticity
// model looks at (0: any).
void KxPerceiveMDLTable(kxmolistream& in, KxMolBase& mol, std::vector<KxMDLAtomRecord>& records,
                        const std::vector<bool>& cisTrans, const KxMDLTableFlags& flags, unsigned aromaticRingLimit);

}  // namespace KxChem
