// The MacroModel reader (format 15): a header line with the atom count and title, then one
// fixed-column line per atom with its type number, up to six connections, coordinates,
// residue fields, partial charge and name.
#pragma once

#include <vector>

namespace KxChem {

class KxAtomBase;
class KxMolBase;
class kxmolistream;

// Reads one molecule, titled by the header from column 8 on (trimmed); false at the end of input, for a header shorter than 6 characters or a
// negative count, and for a counted atom line that is missing or shorter than 4 characters
// (the atoms read so far stay, without bonds). A header count of 0 reads atom lines up to the
// first short line or the end of input. A record longer than the stream's record limit fails,
// said once, and is passed over to the next record.
//
// Each bond is made from the lower-numbered atom's line; a connection repeated there is one
// bond, and one whose order character is not a digit 1 to 9 warns "Invalid MacroModel bond
// order '%c' ignored on atom %d" and makes none. Type numbers the format does not define warn
// "unknown macromodel atomtype #%d" and give atomic number 0. Atoms with a residue name get
// residue records whose serial numbers follow residue order; the atoms stay in file order.
bool KxReadMacroModelFile(kxmolistream& in, KxMolBase& mol);

// The atom lines and what follows from them; count as the header gave it (0: up to a short
// line). The atoms made are appended to atoms in line order.
bool KxReadMacroModelAtoms(kxmolistream& in, KxMolBase& mol, std::vector<KxAtomBase*>& atoms, int count);

// The integer of a fixed-width field: its digits in order (every other character skipped), made
// negative by a minus sign anywhere; the field ends early at a NUL. Saturates at INT_MAX.
int ParseMacroModelInt(const char* text, int width);

}  // namespace KxChem
