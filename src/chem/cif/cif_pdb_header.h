// PDB header records made from the CIF data a molecule carries.
#pragma once

namespace KxChem {

class KxMolBase;

// Builds a structure from the first block of the stored CIF text and adds its PDB header
// lines as PDB data pairs, after those already there: the record name is the first six
// characters (trailing blanks kept), the value the rest of the line. False when there is no
// block, when the text or structure cannot be read, or at a line shorter than six characters;
// pairs added before a failure stay.
bool KxCIFDataToPDBHeader(KxMolBase& mol);

}  // namespace KxChem
