// The MDL molfile V2000 connection table: counts line, atom and bond blocks, atom lists and the
// property block, into a molecule, with its valences, rings, stereo and MDL aromaticity.
#pragma once

namespace KxChem {

class KxMolBase;
class kxmolistream;

// Reads the table whose counts line is given (a writable buffer of at least 81 bytes: it is
// tab-expanded in place and reused for the atom and bond lines) into the molecule, which is
// not cleared. True when the table was read through the bond block and the atom-list lines.
bool KxReadMDLV2000(kxmolistream& in, char* countsLine, KxMolBase& mol);

}  // namespace KxChem
