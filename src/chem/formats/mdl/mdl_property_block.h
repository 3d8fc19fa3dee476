// The property block of an MDL V2000 connection table: the "M  " lines up to "M  END", atom
// aliases and group abbreviations.
#pragma once

#include <string>

namespace KxPlatform {
class kxistream;
}

namespace KxChem {

struct KxMDLAtomRecord;

// Applies the lines up to "M  END" or the end of input to the working records of the table's
// atoms. False when an "A  " or "G  " line lacks the text line that follows it. An entry list
// of a charge, radical or isotope line that the table cannot hold (fewer pairs than its count,
// an atom beyond the table, a charge or mass no atom has) leaves in fault the reason, the first
// one only; the block is still read to its end.
bool KxReadMDLPropertyBlock(KxPlatform::kxistream& in, KxMDLAtomRecord* records, unsigned count,
                            std::string& fault);

}  // namespace KxChem
