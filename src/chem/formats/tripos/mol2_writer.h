// The Tripos MOL2 writer (formats 4 and 7): one record of MOLECULE, ATOM, BOND and, for more
// than one residue run, SUBSTRUCTURE sections, laid out for the MOL2 reader to take back.
#pragma once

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
// The record is read back before it is written: through the reader's own steps from the fields
// its lines are written from where its text holds exactly those fields (tokens the reader keeps
// whole, lines within its line buffer, finite coordinates), else from the text itself, as a
// stream of the default input flavour reads it. An atom that would come back with another
// charge or hydrogen count is written so that it does where another column can say it: typed
// by its bare element symbol when the record holds no hydrogen atom and the atom has none (the
// reader rebuilds no hydrogens for a type that is no Tripos type), and, in a molecule without
// partial charges, an ion with no bonds and no hydrogens gets its formal charge in the charge
// column (which the reader takes as the charge of such an ion). The atoms that still come back
// otherwise are named in one warning, "Tripos MOL2 cannot hold every atom of ..." (a radical,
// whose hydrogens and charge the types cannot tell apart from an ion's, for one).
//
// Columns never shift: an atom name is trimmed, and an empty one or one holding white space
// is written as symbol and serial ("Du" for atomic number 0); an empty type as the symbol or
// "Du"; an empty bond type as KxTriposBondType gives it. Line ends in the title or comment
// are written as blanks, and a comment beginning with "@" gets a blank in front.
bool KxWriteMOL2File(kxmolostream& out, const KxMolBase& mol, bool hydrogens, bool substructures);

}  // namespace KxChem
