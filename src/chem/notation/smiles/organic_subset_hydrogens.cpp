#include "chem/notation/smiles/organic_subset_hydrogens.h"

namespace KxChem {

namespace {

// No hydrogens whatever the valence.
constexpr unsigned kNone = 0xFF;

// The target valence t of the element at valence v (the doubled valence s halved); kNone
// where the element gets none.
unsigned TargetValence(unsigned num, bool aromatic, unsigned s, unsigned v) {
  switch (num) {
    case 5:  // B
      return 3;
    case 6:  // C
      return 4;
    case 7: case 15: case 33:  // N, P, As
      if (!aromatic) return v < 4 ? 3 : 5;
      if (s == 0 || s == 2 || s == 3) return 2;
      return s == 4 ? 3 : kNone;
    case 8:  // O
      return aromatic ? 0 : 2;
    case 9: case 17: case 35: case 53:  // F, Cl, Br, I
      return 1;
    case 16: case 34: case 52:  // S, Se, Te
      if (aromatic) return kNone;
      return v < 3 ? 2 : (v < 5 ? 4 : 6);
    default:
      return kNone;
  }
}

// An aromatic carbon counts its aromatic bonds as one and a half, so its valence is read
// from the doubled sum; a lone double bond out of the ring counts as one bond.
unsigned AromaticCarbonValence(unsigned s, unsigned degree) {
  switch (s) {
    case 0: return 1;
    case 2: case 3: return 2;
    case 4: return degree != 1 ? 3 : 2;
    case 5: return 3;
    default: return s / 2;
  }
}

}  // namespace

unsigned KxOrganicSubsetHydrogens(unsigned atomicNum, bool aromatic, unsigned doubledValence,
                                  unsigned degree) {
  const unsigned s = doubledValence;
  if (s > 11) return 0;
  unsigned v = s / 2;
  if (atomicNum == 6 && aromatic) v = AromaticCarbonValence(s, degree);
  const unsigned t = TargetValence(atomicNum, aromatic, s, v);
  return t != kNone && t > v ? t - v : 0;
}

}  // namespace KxChem
