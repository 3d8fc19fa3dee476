// What the SMILES scan records for the steps after it: stereo marks, explicit stereo
// hydrogens and the bonds made by pairs of attachment labels.
#pragma once

#include <unordered_map>
#include <vector>

namespace KxChem {

class KxAtomBase;
class KxBondBase;

// A bracket atom such as [C@H] whose hydrogens became explicit atoms right after it.
struct KxSmilesStereoHydrogens {
  KxAtomBase* atom;
  unsigned count;
};

// "@" (value 3) or "@@" (value 2), relative to the atom's neighbours in bond-list order.
struct KxSmilesChirality {
  KxAtomBase* atom;
  unsigned value;
};

// Directions of "/" (-1) and "\" (+1) as written from the bond's begin atom towards its end.
// A mark written at a closing ring digit is stored negated; a bond made by a pair of
// attachment labels is entered with KxSmilesAttachmentMark and its marks live in the map below.
struct KxSmilesBondDirection {
  KxBondBase* bond;
  int direction;
};
constexpr int KxSmilesAttachmentMark = 99;

// The directions written at each atom of a bond made by two attachment labels, 10 for none.
constexpr int KxSmilesNoDirection = 10;
struct KxSmilesAttachmentBond {
  KxBondBase* bond;
  KxAtomBase* first;
  int firstDirection;
  KxAtomBase* second;
  int secondDirection;
};
using KxSmilesAttachmentBonds = std::unordered_map<unsigned, KxSmilesAttachmentBond>;  // by bond index

}  // namespace KxChem
