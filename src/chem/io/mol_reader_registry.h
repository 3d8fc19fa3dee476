// The table of format readers by format id, filled at start-up by each format's own file.
#pragma once

#include <string>

namespace KxChem {

class KxMolBase;
class KxMCMolBase;
class kxmolistream;

// One record of the stream into the molecule; false for an unreadable record and at the end
// of the input. The flavour argument is what the dispatch hands that format.
using KxMolReader = bool (*)(kxmolistream& in, KxMolBase& mol, unsigned flavor);

// One record of a format whose records carry all the conformers of a molecule (JSON 23, KXB 14
// and KXZ 25) into a multi-conformer molecule; the dispatch returns its result unchanged.
using KxMCMolReader = bool (*)(kxmolistream& in, KxMCMolBase& mol, unsigned flavor);

// Turns one line of a line notation (SMILES, CXSMILES, InChI) into a molecule.
using KxLineParser = bool (*)(KxMolBase& mol, const std::string& line, unsigned flavor);

// Both return the entry they replace, null when there was none; a null entry removes one.
KxMolReader KxRegisterMolReader(unsigned format, KxMolReader reader);
KxLineParser KxRegisterLineParser(unsigned format, KxLineParser parser);
KxMCMolReader KxRegisterMCMolReader(unsigned format, KxMCMolReader reader);

// Null when no reader for the format is part of the library.
KxMolReader KxGetMolReader(unsigned format);
KxLineParser KxGetLineParser(unsigned format);
KxMCMolReader KxGetMCMolReader(unsigned format);

// Warns "No reader for the %s format is built into this library." and gives false: what a read
// does where the entry it needs is missing.
bool KxWarnNoReader(unsigned format);

}  // namespace KxChem
