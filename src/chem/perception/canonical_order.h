// Reordering a molecule's atoms into canonical ranking order.
#pragma once

namespace KxChem {

class KxMolBase;

// Ranks every atom (hydrogens as atoms, isotopes and stereo not looked at), breaks the ties and
// puts the atoms in rank order, the atom of rank 0 first. Bonds keep their order. A molecule of
// fewer than two atoms is left as it is.
void KxCanonicalOrderAtoms(KxMolBase& mol);

}  // namespace KxChem
