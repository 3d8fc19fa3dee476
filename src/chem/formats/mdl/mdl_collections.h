// MDL V3000 stereo collections: the "MDLV30/STEABS", "STEREL" and "STERAC" lines of a collection
// block, read into and written from the molecule's "abs", "or" and "and" groups; and the wrapped
// writing of one logical V30 line.
#pragma once

#include <string>
#include <vector>

namespace KxChem {

class KxMDLIndexMap;
class KxMolBase;
class kxmolistream;
struct KxMDLAtomRecord;

// Reads the lines after "M  V30 BEGIN COLLECTION" up to and including "END COLLECTION" into
// groups of the molecule. atomMap takes the file's atom numbers to line positions, records the
// positions to atoms. False when the block is damaged (its end missing, an unknown stereo type,
// a malformed list); groups made before stay.
bool KxReadMDLV3000Collections(kxmolistream& in, KxMolBase& mol, const KxMDLIndexMap& atomMap,
                               const std::vector<KxMDLAtomRecord>& records);

// Appends the collection block of the molecule's stereo groups, atoms given by fileNumbers (by
// atom index); with writeUngrouped one more collection holds the stereocentres outside every
// group. Nothing when no collection line would be written.
void KxWriteMDLV3000Collections(std::string& text, const KxMolBase& mol, const std::vector<unsigned>& fileNumbers,
                                bool writeUngrouped);

// Appends prefix and line, wrapped at blanks into lines of at most 80 characters of which all
// but the last end in "-". False, with nothing appended, for an empty line.
bool KxWriteMDLV30Line(std::string& text, const char* prefix, const std::string& line);

}  // namespace KxChem
