// Atom names of CIF files put into the four-column form of PDB atom names.
#pragma once

#include <string>

namespace KxChem {

class KxAtomBase;

// A one-letter element starts in the second column unless the name has four characters
// already; a two-letter (or empty) symbol starts in the first. Padded with blanks to four
// characters; longer names are kept as they are. " CA ", "FE  ", "HG21".
std::string KxPDBAtomNameFromCIF(const KxAtomBase& atom, const std::string& name);

void KxSetAtomNameFromCIF(KxAtomBase& atom, const std::string& name);

// The atom's name is exactly the PDB form of name, blanks included.
bool KxAtomNameMatchesCIF(const KxAtomBase& atom, const std::string& name);

}  // namespace KxChem
