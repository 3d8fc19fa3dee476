// Single bonds from 3D coordinates: covalent-radius distance test, residue rules and clean-up.
#pragma once

namespace KxChem {

class KxMolBase;

// How candidate atom pairs are enumerated. Every strategy finds the same bonds; only the
// begin atom of a bond and the order of creation differ.
enum class KxConnectivityStrategy {
  ByAtomCount,  // all pairs below 13 atoms, the z sweep up to 100, the hash above
  AllPairs,
  ZSweep,
  SpatialHash,
};

// Bonds of order 1 between atoms whose distance fits their covalent radii plus 0.45 A, kept
// apart by model, fragment, alternate location (when altLocAware), metal and isolated-residue
// rules; then the over-valence, hydrogen/halogen and iron-sulfur clean-up passes.
void KxDetermineConnectivity(KxMolBase& mol, bool altLocAware);
void KxDetermineConnectivity(KxMolBase& mol, bool altLocAware, KxConnectivityStrategy strategy);

}  // namespace KxChem
