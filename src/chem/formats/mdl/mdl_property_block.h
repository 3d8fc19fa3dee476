// The property block of an MDL V2000 connection table: the "M  " lines up to "M  END", atom
// aliases and group abbreviations.
#pragma once

#include <string>

namespace KxChem {

struct KxMDLAtomRecord;
class kxmolistream;

// Applies the lines up to "M  END" or the end of input to the working records of the table's
// atoms. False when an "A  " or "G  " line lacks the text line that follows it, or the record
// is cut at the stream's record limit. An entry list
// of a charge, radical or isotope line that the table cannot hold (fewer pairs than its count,
// an atom beyond the table, a charge or mass no atom has) leaves in fault the reason, the first
// one only; the block is still read to its end.
bool KxReadMDLPropertyBlock(kxmolistream& in, KxMDLAtomRecord* records, unsigned count,
                            std::string& fault);

}  // namespace KxChem
