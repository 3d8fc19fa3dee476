// Bond lengths, flip and stretch marks, and rigid units of a 2D part layout.
#pragma once

#include "chem/layout/layout2d_tables.h"

namespace KxChem {

class KxAtomBase;

// For every bond: length 0.75 to a single hydrogen (unless the other end has stereo specified),
// 1.2 at a crowded bridge, else 1.0; flippable when acyclic with both ends of degree 2 or more;
// stretchable when acyclic with an end in a ring or crowded; visited and flip cleared. Returns
// the neighbours it looked at to tell crowded atoms, which tests hold to the number of bonds.
unsigned KxLayout2DInitBonds(const KxMolBase& mol, KxLayout2DTables& t);

// Degree 4 or more with more than two neighbours of degree 4 or more, or exactly two and some
// other neighbour of degree 2 or 3.
bool KxLayout2DIsCrowdedAtom(const KxAtomBase& atom);
// An acyclic, non-linear atom of degree 2 between two neighbours of degree 4 or more.
bool KxLayout2DIsCrowdedBridge(const KxAtomBase& atom);

// Labels the rigid units reached from atom (an atom index) without crossing fromBond (a bond
// index, or KxLayout2DNoBond): atoms joined by ring bonds share a label, every acyclic bond
// opens a new one. atom gets `label` unless already labelled; returns the next free label.
// Depth-first in bond order, with its own stack, so chains of any length are labelled.
constexpr unsigned KxLayout2DNoBond = ~0u;
unsigned KxLayout2DLabelUnits(KxLayout2DTables& t, unsigned atom, unsigned fromBond, unsigned label, unsigned next);

}  // namespace KxChem
