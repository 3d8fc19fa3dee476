// Mirrors the far side of each acyclic double bond whose angle slots would draw its specified
// cis/trans stereo the wrong way round.
#pragma once

#include "chem/layout/layout2d_tables.h"

namespace KxChem {

// For every acyclic bond with cis/trans stereo: the first other neighbour at each end decides
// what the slots draw; where it differs from the stored value the bond's flip is set. Every such
// bond with a stored value loses its flippable mark, so the overlap search keeps the stereo.
void KxLayout2DCisTransFlips(const KxMolBase& mol, KxLayout2DTables& t);

}  // namespace KxChem
