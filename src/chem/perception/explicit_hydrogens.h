// Implicit hydrogens turned into hydrogen atoms, optionally placed in 3D.
#pragma once

namespace KxChem {

class KxAtomBase;
class KxMolBase;

// Makes the atom's implicit hydrogens atoms bonded to it, at its own position (unplaced),
// and names them when the atom has a residue record. Always true.
bool KxAddExplicitHydrogensToAtom(KxMolBase& mol, KxAtomBase& atom);

// The same for every atom (only heteroatoms with polarOnly). With setCoords, on a 3D molecule
// where something was added, the result of KxPlaceHydrogenCoords; otherwise true.
bool KxAddExplicitHydrogens(KxMolBase& mol, bool polarOnly, bool setCoords);

}  // namespace KxChem
