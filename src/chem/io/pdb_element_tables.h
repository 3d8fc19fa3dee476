// Residue-name lists that PDB element inference consults (three characters, blanks kept).
#pragma once

namespace KxChem {

// R is the three characters of columns 18-20.
bool KxIsPDBAminoAcidName(const char* r);
bool KxIsPDBNucleotideName(const char* r);
bool KxIsPDBHydrogenNamedLigand(const char* r);
bool KxIsPDBElementNamedLigand(const char* r);
// Residues whose element columns are not trusted over the atom name.
bool KxIsPDBNameTrustedResidue(const char* r);
// Residues whose atom names starting in column 13 are read from column 14 first.
bool KxIsPDBSecondLetterFirstResidue(const char* r);

}  // namespace KxChem
