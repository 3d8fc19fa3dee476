// The XYZ format (11): an atom count line, a title line, and one line per atom with its
// element, Cartesian coordinates and optionally a partial charge. Bonds are not stored; the
// read dispatch perceives them as the input flavour asks.
#pragma once

namespace KxChem {

class KxMolBase;
class kxmolistream;
class kxmolostream;

namespace KxIFlavor {
namespace XYZ {
// Steps the read dispatch runs after a record, in the order listed.
enum : unsigned {
  Connect = 0x10,            // bonds from the 3D coordinates
  Rings = 0x8,               // ring perception
  BondOrders = 0x4,          // bond orders from the 3D geometry
  ImplicitHydrogens = 0x2,   // implicit hydrogen counts
  FormalCharges = 0x1,       // formal charges from the valences
};
}  // namespace XYZ
}  // namespace KxIFlavor

namespace KxOFlavor {
namespace XYZ {
enum : unsigned {
  Charges = 0x1,            // a partial-charge column when the molecule has partial charges
  Symbols = 0x2,            // element symbols instead of atomic numbers
  SinglePrecision = 0x4,    // multi-conformer output never switches to double precision
  DoublePrecision = 0x8,    // coordinates with 18 decimals
};
}  // namespace XYZ
}  // namespace KxOFlavor

// One record into the molecule, its dimension set to 3. The element is a symbol (any case) or
// an atomic number; any other text, and a number above 118, gives an atom of atomic number 0
// named by the text. False, the molecule keeping the atoms read so far, at the end of the input
// and for a count line that is not only a number, a missing line, or an atom line without three
// numeric coordinates; a fifth piece that is no number is ignored. A record with an atom whose
// coordinates read as nan or inf, or lie beyond a float, is refused with a warning naming the
// atom line: false, its remaining lines passed over so that the next read takes the next record.
bool KxReadXYZFile(kxmolistream& in, KxMolBase& mol);

// One record: the count, the title (line breaks written as blanks), one line per atom in atom
// order: "%-3s %10.5f %10.5f %10.5f", or "%-3s %23.18f %23.18f %23.18f" with doublePrecision,
// and " %6.3f" with the partial charge when charges is set and some atom has one. The element
// is the symbol with symbols ("X" for atomic number 0, the number for one without symbol),
// else the atomic number. False when the stream failed.
bool KxWriteXYZFile(kxmolostream& out, const KxMolBase& mol, bool charges, bool symbols, bool doublePrecision);

}  // namespace KxChem
