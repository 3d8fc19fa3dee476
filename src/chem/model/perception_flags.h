// Bits of a molecule's perception word: which perceived properties are currently valid.
#pragma once

namespace KxChem {

constexpr unsigned KxPerceivedRings = 1;
constexpr unsigned KxPerceivedAromaticity = 2;
constexpr unsigned KxPerceivedAtomStereo = 4;
constexpr unsigned KxPerceivedBondStereo = 8;
constexpr unsigned KxPerceivedChirality = 16;
constexpr unsigned KxPerceivedHybridisation = 128;
constexpr unsigned KxPerceivedEnergy = 256;
constexpr unsigned KxPerceivedSecondaryStructure = 512;

// The single bit a perception relies on, 0 when it relies on none.
constexpr unsigned KxPerceptionDependency(unsigned bit) {
  switch (bit) {
    case KxPerceivedAromaticity: return KxPerceivedRings;
    case KxPerceivedAtomStereo:
    case KxPerceivedBondStereo: return KxPerceivedChirality;
    case KxPerceivedChirality:
    case KxPerceivedHybridisation: return KxPerceivedAromaticity;
    default: return 0;
  }
}

}  // namespace KxChem
