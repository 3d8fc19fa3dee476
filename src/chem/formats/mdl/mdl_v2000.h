// The MDL molfile V2000 connection table: counts line, atom and bond blocks, atom lists and the
// property block, into a molecule, with its valences, rings, stereo and MDL aromaticity.
#pragma once

namespace KxChem {

class KxMolBase;
class kxmolistream;

// Input flavour bits of the MDL formats (2, 8, 17).
constexpr unsigned KxMDLCorrectStereo = 0x1;          // check and redraw wedge drawings
constexpr unsigned KxMDLNoImplicitStereoGroup = 0x2;  // V3000: no group of ungrouped centres
constexpr unsigned KxMDLReadEmpty = 0x4;              // a record without atoms is a molecule
constexpr unsigned KxMDLImplicitStereoGroup = 0x8;    // V2000: group the ungrouped centres

// Reads the table whose counts line is given (a writable buffer of at least 81 bytes: it is
// tab-expanded in place and reused for the atom and bond lines) into the molecule, which is
// not cleared. True when the table was read through the bond block and the atom-list lines.
bool KxReadMDLV2000(kxmolistream& in, char* countsLine, KxMolBase& mol);

}  // namespace KxChem
