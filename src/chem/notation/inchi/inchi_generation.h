// The InChI and InChIKey of a molecule, made by the InChI library from the molecule's atom
// table and stereo. Any thread may call; the library runs under KxInChILibraryMutex.
#pragma once

#include <memory>
#include <string>

#include "chem/notation/inchi/inchi_options.h"

namespace KxChem {

class KxMolBase;

// The InChI text, or the key when options.ProduceKey is set; the empty text on any failure,
// with a warning saying why. The molecule is never changed: the work is done on a copy where
// stereo centres' implicit hydrogens become atoms.
std::string KxCreateInChI(const KxMolBase& mol, const KxInChIOptions& options);
std::string KxCreateInChI(const KxMolBase& mol, const std::unique_ptr<KxInChIOptions>& options);

// KxCreateInChI with a copy of the options that asks for the key.
std::string KxCreateInChIKey(const KxMolBase& mol, const std::unique_ptr<KxInChIOptions>& options);

}  // namespace KxChem
