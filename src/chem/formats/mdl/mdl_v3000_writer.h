// The MDL V3000 connection table written: "M  V30 BEGIN CTAB" to "M  V30 END CTAB", with the
// atom, bond and stereo collection blocks.
#pragma once

#include <string>
#include <vector>

namespace KxChem {

class KxMolBase;

// Appends the table, lines ending with '\n'. writeUngrouped adds a collection of the
// stereocentres outside every stereo group (off for KxOFlavor::MDL::NoImplicitStereoGroup).
// A molecule without atoms gets the begin line, "M  V30 COUNTS 0 0 0 0 0" and the end line, so
// that the table reads back.
void KxWriteMDLV3000(std::string& text, const KxMolBase& mol, bool writeUngrouped);

// The atom block; fileNumbers (by atom index) receives each atom's number, 1, 2, 3 ...
void KxWriteMDLV3000Atoms(std::string& text, const KxMolBase& mol, std::vector<unsigned>& fileNumbers);
// The bond block, bonds numbered 1, 2, 3 ... in bond order.
void KxWriteMDLV3000Bonds(std::string& text, const KxMolBase& mol, const std::vector<unsigned>& fileNumbers);

}  // namespace KxChem
