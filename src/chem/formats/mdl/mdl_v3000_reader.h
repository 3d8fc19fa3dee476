// The MDL V3000 connection table read: "M  V30 BEGIN CTAB" up to "M  END", with the atom and bond
// blocks, stereo collections and the perception the V2000 reader runs too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace KxChem {

class KxMDLIndexMap;
class KxMolBase;
class kxmolistream;
struct KxMDLAtomRecord;
struct KxMDLTableFlags;

// Reads the table after a V3000 counts line into the molecule, which is not cleared. False,
// with a warning where the input says what went wrong, for a damaged table; the molecule then
// keeps what was built.
bool KxReadMDLV3000(kxmolistream& in, KxMolBase& mol);

// The blocks, each from its "BEGIN" line to its "END" line: records receive the atoms of the
// lines in order, atomMap the file's numbers. No more is allocated than the lines read hold.
bool KxReadMDLV3000Atoms(kxmolistream& in, KxMolBase& mol, uint32_t atomCount, KxMDLIndexMap& atomMap,
                         std::vector<KxMDLAtomRecord>& records, KxMDLTableFlags& flags);
// cisTrans is set, by bond index, for the double bonds whose geometry decides their stereo.
bool KxReadMDLV3000Bonds(kxmolistream& in, KxMolBase& mol, const KxMDLIndexMap& atomMap,
                         const std::vector<KxMDLAtomRecord>& records, uint32_t bondCount, KxMDLIndexMap& bondMap,
                         std::vector<bool>& cisTrans, KxMDLTableFlags& flags);

}  // namespace KxChem
