// The line the InChI (20) and InChIKey (21) formats write for one molecule. The write dispatch
// prepares the molecule first (aromaticity; chirality and stereo from 3D as the options'
// GetPerceiveStereo and GetStereo ask) and registers this as the text of both formats.
#pragma once

#include <string>

namespace KxChem {

class KxMolBase;

// The InChI, or the key, with the options of the output flavour; with flavour bit 0x80 (Title)
// a blank and the title follow when the title is not empty. Empty when none could be made.
std::string KxInChIFormatText(const KxMolBase& mol, unsigned flavor, bool key);

}  // namespace KxChem
