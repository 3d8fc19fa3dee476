// A molecule from one InChI line: the InChI, optionally a title after a blank, and the InChI
// AuxInfo. The InChI library's parser runs in a child process (KxInChIParseWorker), so that
// malformed text it crashes on ends only that child.
#pragma once

#include <string>

namespace KxChem {

class KxMolBase;

// Appends the molecule to mol (the title and "InChIAuxInfo" generic data are set first). True
// when the library read the InChI into at least one atom and no unsupported stereo was met;
// false, with warnings, when it refused the text, could not be run, or allene or cumulene stereo
// was left out (the molecule is built then).
bool KxParseInChI(KxMolBase& mol, const std::string& line);

}  // namespace KxChem
