// KxRotor: one rotatable bond of a rotor offset compressed molecule, and the rotor list read
// from the bonds' "__rotorTag__" marks.
#pragma once

#include <cstdint>
#include <vector>

namespace KxChem {
class KxMCMolBase;
}

namespace KxSystem {

struct KxRotor {
  // Turns the moving atoms right-handed by angle (radians) about the axis from the anchor
  // atom to the moving-side bond atom, in an array of 3 doubles per atom index, so that each
  // dihedral (X, anchor, moving, Y) with Y on the moving side grows by angle. 0, NaN and a
  // zero-length axis change nothing.
  void Apply(double* coords, double angle) const;

  std::uint32_t anchor = 0;
  std::uint32_t moving = 0;
  std::vector<std::uint32_t> movingAtoms;
};

// Appends one rotor per marked bond, in the molecule's bond order, and returns the size of
// rotors. A mark that does not name, in either order, the two atoms of its own bond gives a
// rotor that moves nothing and clears *marksValid (when given); a mark of another type warns
// "data type mismatch found when using generic data" and counts as such a mark.
unsigned KxGetRotors(std::vector<KxRotor>& rotors, KxChem::KxMCMolBase& mol,
                     bool* marksValid = nullptr);

}  // namespace KxSystem
