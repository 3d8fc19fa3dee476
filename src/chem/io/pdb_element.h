// The element of a PDB ATOM/HETATM record from its element columns, atom name and residue name.
#pragma once

namespace KxChem {

class KxAtomBase;

// Sets the atomic number, and isotope 2 or 3 for deuterium and tritium. line is the record
// (tabs expanded, at most 80 characters); columns past its end read as blanks.
void KxInferPDBElement(const char* line, KxAtomBase& atom);

}  // namespace KxChem
