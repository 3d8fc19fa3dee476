// Copying the part of a molecule whose atoms pass a predicate into another molecule.
#pragma once

#include "chem/model/mol_base.h"

namespace KxChem {

// Clears dst and fills it with src's passing atoms and the bonds among them, src's molecule
// data, title, reaction flag, dimension, coordinates, stereo and groups. With adjustHydrogens
// each cut bond adds its order to the kept end's implicit hydrogens; else with attachments each
// cut bond ends in a new atom of atomic number 0 with map indices 1, 2, ... The maps, when
// given, have src.GetMaxAtomIdx() and src.GetMaxBondIdx() entries. dst must not be src: that
// is refused with false.
bool KxSubsetMol(KxMolBase& dst, const KxMolBase& src, const KxUnaryPredicate<KxAtomBase>& pred,
                 bool adjustHydrogens = false, bool attachments = false, KxAtomBase** atomMap = nullptr,
                 KxBondBase** bondMap = nullptr);

}  // namespace KxChem
