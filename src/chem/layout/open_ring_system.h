// Coordinates for a ring system that regular polygons would draw folded onto itself (rings
// that share more than one bond, a ring left undrawn, closures that do not meet) or with a
// large ring's cis/trans bond drawn straight or on the wrong side: the best of
// a stress drawing from the graph, the same refined from the polygons, and, for a system with a
// large ring, the hexagon-outline drawing. The bonds that leave the system are drawn with it, one
// stand-in atom per bond (two at most per atom), so that the drawing leaves its substituents room;
// hydrogens turn the substituents beside them but may come close.
#pragma once

#include <vector>

namespace KxChem {

class KxMolBase;

// The most atoms a system may have for this to be tried: every pair of atoms is looked at.
constexpr unsigned KxOpenRingSystemAtoms = 200;

// What lies beyond a ring-system copy, by atom index of the copy: each atom's bonds to heavier
// atoms and to drawn hydrogens outside the system, and the atoms of the heavier branches.
struct KxRingSystemBeyond {
  std::vector<unsigned> heavy, hydrogens, branchAtoms;
};

// The best drawing of the system's graph, written into every atom of system (z = 0, bonds about
// 1.0 long), with room for what lies beyond it (may be null). False, with nothing written,
// beyond KxOpenRingSystemAtoms atoms.
bool KxDrawRingSystemGraph(KxMolBase& system, const KxRingSystemBeyond* beyond = nullptr);

// When the regular-polygon drawing of the ring-system copy `system` (its rings, nothing beyond)
// is not open or hides a cis/trans bond of a large ring, and a better drawing exists, writes it
// as KxDrawRingSystemGraph does and returns true; drawings that show more of those bonds are
// better before any other measure. False for an open polygon drawing, none better, or more than
// KxOpenRingSystemAtoms atoms; system's coordinates are then left meaningless.
bool KxLayoutOpenRingSystem(KxMolBase& system, const KxRingSystemBeyond* beyond = nullptr);

}  // namespace KxChem
