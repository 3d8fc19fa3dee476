// The MacroModel writer (format 15): the header line, then one fixed-column atom line per
// atom, laid out for the MacroModel reader to take back.
#pragma once

namespace KxChem {

class KxMolBase;
class kxmolostream;

// Writes one molecule: the atom count and title (70 characters at most, line ends written as
// blanks), then per atom its int type, its first six bonds (neighbour number and order), its
// coordinates, residue number, code letter and chain, partial charge (twice), residue name and
// atom name; atoms without residue data are written as residue 1 "MOL" of chain "A", named by
// their element.
//
// Columns never shift: a seventh bond warns "Atom %d has more than six bonds; bonds beyond the
// sixth are not written"; a coordinate, partial charge or residue number too wide for its field
// is clamped to the field with a warning ("Coordinate of atom %d does not fit the MacroModel
// field and was clamped", and the same for "Partial charge" and "Residue number"); a type
// number outside -99 to 999 is written 0. A molecule of more than 99999 atoms cannot be
// numbered: it warns and nothing is written. False then, and when the stream failed.
//
// The reader takes each atom's element, charge and hydrogens from its type (the sp3 types'
// hydrogens made up to their valence): atoms whose type does not give back what they hold (an
// element or charge without a type, a hydrogen count no type states) are named in one warning,
// "MacroModel cannot hold every atom of ...".
bool KxWriteMacroModelFile(kxmolostream& out, const KxMolBase& mol);

}  // namespace KxChem
