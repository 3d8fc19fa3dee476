// PDB names for atoms without a template name and for hydrogens named after their heavy atom.
#pragma once

namespace KxChem {

class KxAtomBase;
class KxMolBase;

// Writes a four-character name plus NUL from the atom's element symbol and the number
// (the atom's index plus 1 when the number is 0): " C5 ", " C12", "C123", "FE1 ", "CL12";
// " UNK" for an atom without an element symbol.
void KxAtomNameFromElement(const KxAtomBase& atom, char name[5], unsigned number);

// Gives every hydrogen bonded to the heavy atom the heavy atom's residue record and a PDB
// name derived from the heavy atom's name; count (the hydrogens the caller found on the
// heavy atom) decides the numbering. More than nine hydrogens to number is reported as a
// warning and stops the naming of that heavy atom's hydrogens.
void KxNameResidueHydrogensAlt(KxAtomBase& heavy, unsigned count);

// Names every hydrogen of the molecule after the heavy atom that is its first neighbour.
void KxPDBNameHydrogens(KxMolBase& mol);

// Names the hydrogens of one heavy atom, numbered by its total hydrogen count.
void KxPDBNameAtomHydrogens(KxAtomBase& atom);

}  // namespace KxChem
