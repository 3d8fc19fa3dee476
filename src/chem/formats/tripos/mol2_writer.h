// The Tripos MOL2 writer (formats 4 and 7): one record of MOLECULE, ATOM, BOND and, for more
// than one residue run, SUBSTRUCTURE sections, laid out for the MOL2 reader to take back.
#pragma once

#include <cstdint>
#include <vector>

namespace KxChem {

class KxMolBase;
class kxmolostream;

// Writes one record. hydrogens (output flavour 0x10) writes every implicit hydrogen as an atom;
// otherwise they are written only when some atom is a hydrogen or some implicit count is not
// the one the reader rebuilds from the types (KxTriposImplicitHCount). substructures (0x20)
// writes the SUBSTRUCTURE section also for a single residue run. The charge decimals (0x40) and
// the Forcefield layout (0x80) are read from the stream's format 4 word. False, with nothing
// written, when the Forcefield layout finds an atom without type or name (one warning each);
// false too when the stream failed.
//
// Columns never shift: an atom name is trimmed, and an empty one or one holding white space
// is written as symbol and serial ("Du" for atomic number 0); an empty type as the symbol or
// "Du"; an empty bond type as KxTriposBondType gives it. Line ends in the title or comment
// are written as blanks, and a comment beginning with "@" gets a blank in front.
bool KxWriteMOL2File(kxmolostream& out, const KxMolBase& mol, bool hydrogens, bool substructures);

// The sections. serials is filled by the atoms writer by atom index and read by the bonds
// writer; writeHydrogens is the decision above.
void KxWriteMOL2Atoms(kxmolostream& out, const KxMolBase& mol, std::vector<uint32_t>& serials,
                      bool writeHydrogens);
void KxWriteMOL2Bonds(kxmolostream& out, const KxMolBase& mol, const std::vector<uint32_t>& serials,
                      bool writeHydrogens);
void KxWriteMOL2Substructures(kxmolostream& out, const KxMolBase& mol);

}  // namespace KxChem
