// The ISIS sketch reader (format 19): a binary stream of typed drawing records, whose atom and
// bond objects become one molecule, with one reaction arrow giving reaction roles.
#pragma once

#include <cstdint>

namespace KxPlatform {
class kxistream;
}

namespace KxChem {

class KxMolBase;
class kxmolistream;

// Reads the whole rest of the stream into one molecule. A 4-byte header (1, then 3 as 16 bits
// in the file's byte order) is followed by records: a type byte (0xFF: 255 plus a second byte),
// a 16-bit length that counts itself, and the body. True when the input ended after whole
// records (or right after a type byte) and every bond that named an object later in the file
// found its atom.
//
// False, without a message, for a bad header, a length below 2, a record of an object-specific
// type (atom, bond, arrow, fragment, header-only) met in another object, a wrong length for a
// fixed-size record or a text, a body cut short by the end of input, a bond that still names a
// bond object or no object at the end; a bond joining a position to itself warns "SKC file
// contains a bond to the same atom index!". The molecule then keeps the atoms made and the bonds
// whose both ends were known; no bond with a missing end is ever made, and no hydrogens, stereo
// or reaction roles are added. A failed read consumes the rest of the stream. A bond between two
// atoms already bonded is not made ("Ignored SKC bond repeating an earlier bond").
//
// Records inside groups nested two deep or more are passed over. Atom int types keep the radical
// (-1 doublet, -2 singlet or triplet) or total valence code (15: no hydrogens added), bond int
// types the stereo code (1 wedge, 6 hash, 3 either double bond).
bool KxReadSKCFile(kxmolistream& in, KxMolBase& mol);

// An unsigned 16-bit number in the file's byte order; -1 when the input ends first.
int ReadSKCUInt16(KxPlatform::kxistream& in, bool littleEndian);

// A 32-bit IEEE float, its bytes most significant first when swap is set (a big-endian file);
// false, with value untouched, when the input ends first.
bool ReadSKCFloat(KxPlatform::kxistream& in, float& value, bool swap);

// Wedge (code 1) and hash (code 6) marks from the bond int types, tetrahedral stereo from them
// and the 2D drawing, and cis/trans stereo of the double bonds not coded 3 from the coordinates.
// Nothing for a molecule without atoms.
void SetSKCStereo(KxMolBase& mol);

// A point of the sketch's drawing space, in the units of its arrow records.
struct KxSKCPoint {
  std::uint16_t x, y;
};

// Atoms not nearer the head than the tail (ties included) become reactants (role 1), the others
// products (3), and the molecule a reaction. False, with nothing set, when a bond joins a
// reactant to a product.
bool SetSKCReactionRoles(KxMolBase& mol, KxSKCPoint tail, KxSKCPoint head);

// The sketch's drawing units (1/240 inch) as molecule coordinates, in single precision.
float KxSKCToX(float x);
float KxSKCToY(float y);

}  // namespace KxChem
