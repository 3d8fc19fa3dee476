// A molecule from the structure the InChI library made of an InChI: atoms with their charges,
// isotopes and hydrogens, bonds, cis/trans bonds, atom stereo through MDL parities, and the
// relative or racemic stereo group.
#pragma once

#include "chem/notation/inchi/inchi_structure.h"

namespace KxChem {

class KxMolBase;

// Which stereo layers the InChI text held: "/s2" relative, "/s3" racemic.
struct KxInChIStereoLayers {
  bool relative = false;
  bool racemic = false;
};

// Appends the structure to mol. True when it was built and held no stereo this model cannot
// keep; false after a warning when allene or cumulene stereo was left out (the rest is built)
// or when the structure does not hang together (then nothing is added).
bool KxInChIStructToMol(KxMolBase& mol, const KxInChIStruct& structure, const KxInChIStereoLayers& layers);

}  // namespace KxChem
