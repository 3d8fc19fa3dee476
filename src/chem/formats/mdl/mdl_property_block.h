// The property block of an MDL V2000 connection table: the "M  " lines up to "M  END", atom
// aliases and group abbreviations.
#pragma once

namespace KxPlatform {
class kxistream;
}

namespace KxChem {

struct KxMDLAtomRecord;

// Applies the lines up to "M  END" or the end of input to the working records of the table's
// atoms. False when an "A  " or "G  " line lacks the text line that follows it.
bool KxReadMDLPropertyBlock(KxPlatform::kxistream& in, KxMDLAtomRecord* records, unsigned count);

}  // namespace KxChem
