// Bringing a molecule into the one state in which every screen creator reads it: hydrogens
// folded into implicit counts, rings, model-2 aromaticity, hybridisation and stereo perceived,
// so that one structure gives one screen whatever form it was read in.
#pragma once

namespace KxChem {

class KxMolBase;

// Every hydrogen atom becomes part of its neighbours' implicit hydrogen counts: those that
// hydrogen suppression keeps (isotopes, charges, stereo, bridges) are counted in and deleted
// all the same.
void KxScreenSuppressHydrogens(KxMolBase& mol);

// Rings; aromaticity under model 2 unless the molecule was perceived under it; hybridisation;
// atom stereo (from 3D, else from wedge marks, else from MDL atom parities, else none) and
// bond stereo (from 2D or 3D coordinates, else none), each only while not yet perceived.
void KxScreenPrepareMolecule(KxMolBase& mol);

// Some atom carries an MDL atom parity of 1 or 2.
bool KxScreenHasMDLAtomParity(const KxMolBase& mol);

}  // namespace KxChem
