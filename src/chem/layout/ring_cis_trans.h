// Cis/trans double bonds inside large rings, which a drawing can only show when the ring turns
// at the bond as a zig-zag does: which bonds those are, and whether coordinates show them.
#pragma once

namespace KxChem {

class KxBondBase;
class KxMolBase;

// Rings from this size up are drawn round unless their cis/trans bonds are seen to.
constexpr unsigned KxLargeRingCisTransSize = 12;

// Whether the bond has cis/trans stereo specified and its smallest ring has at least
// KxLargeRingCisTransSize atoms.
bool KxIsLargeRingCisTrans(const KxBondBase& bond);
// Whether some bond of mol is one (rings perceived).
bool KxHasLargeRingCisTrans(const KxMolBase& mol);

enum class KxCisTransShown {
  Yes,     // as below
  Angles,  // on the right sides, but some neighbour outside 100 to 150 degrees from the bond
  Side,    // a first neighbour on the wrong side, on the bond's line, or missing
};
// How mol's coordinates show the bond's cis/trans value; a bond without a value needs only
// the angles.
KxCisTransShown KxCisTransDrawing(const KxMolBase& mol, const KxBondBase& bond);
// Whether mol's coordinates show the bond's cis/trans value: every other neighbour of each end
// between 100 and 150 degrees from the bond, and the first of each end on one side of it for
// cis, on opposite sides for trans. True for a bond without a value.
bool KxCisTransDrawn(const KxMolBase& mol, const KxBondBase& bond);
// The same for every large-ring cis/trans bond of mol.
bool KxLargeRingCisTransDrawn(const KxMolBase& mol);

}  // namespace KxChem
