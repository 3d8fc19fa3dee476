// The MOPAC input writer (format 13, write only): one AM1 deck per molecule, its geometry as
// Cartesian coordinates or as a Z-matrix derived from them, every value marked for optimisation.
#pragma once

namespace KxChem {

class KxMolBase;
class kxmolostream;

// Writes the keyword line ("XYZ " for Cartesian, "CHARGE=%d " for a non-zero net charge, then
// "AM1"), the comment and title lines (line ends in them written as blanks), one line per atom
// and an empty line. flavor holds the bits of KxOFlavor::MOPAC.
//
// A Z-matrix atom refers to the one, two and three atoms before it. When those references
// cannot fix a position (two coincide, or three lie on a line), the deck is written Cartesian
// instead, with the warning "KxWriteMOPACFile: collinear reference atoms, writing Cartesian
// coordinates". False when the stream failed.
bool KxWriteMOPACFile(kxmolostream& out, const KxMolBase& mol, unsigned flavor);

}  // namespace KxChem
