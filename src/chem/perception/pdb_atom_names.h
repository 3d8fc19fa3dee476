// PDB atom-name index: a small number per known four-character PDB atom name.
#pragma once

namespace KxChem {

class KxAtomBase;

// 0 for an unknown name. Looks at the first four characters; a shorter name is read as
// if NUL characters followed it. Case-sensitive.
unsigned KxGetPDBAtomIndex(const char* name);
// The index of the atom's name.
unsigned KxGetPDBAtomIndex(const KxAtomBase& atom);

// The canonical four-character name of an index, or null.
const char* KxGetPDBAtomName(unsigned index);

}  // namespace KxChem
