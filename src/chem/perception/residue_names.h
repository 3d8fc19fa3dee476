// Residue index: a small number per known residue name, with names and one-letter codes.
#pragma once

namespace KxChem {

class KxAtomBase;
class KxResidue;

// 0 for an unknown name. Only the first four characters count; a fourth character that
// is not a blank makes the name unknown. Case-sensitive.
unsigned KxGetResidueIndex(const char* name);
unsigned KxGetResidueIndex(const KxResidue& residue);
// The index of the atom's residue name; 97 ("UNL") for an atom without a record.
unsigned KxGetResidueIndex(const KxAtomBase& atom);
constexpr unsigned KxResidueIndexUNL = 97;

// The canonical three-character name of an index, or null when the index has none.
const char* KxGetResidueName(unsigned index);

// The one-letter code of indices 1 to 33, else NUL.
char KxGetAminoAcidCode(unsigned index);

// Indices 1 to 20 and 22 to 31.
bool KxIsAminoAcidIndex(unsigned index);

}  // namespace KxChem
