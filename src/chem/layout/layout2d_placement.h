// The placement walk of a 2D part layout: angle slots and bond lengths turned into positions,
// depth-first in bond order from a root, each atom in the frame of the atom it was reached from.
//
// Frames: the neighbour in slot i lies along the frame's reference direction turned by
// angles[i], clockwise when the mirror flag is set. A child's frame points its slot for the
// parent back at the parent; its mirror flag is the parent's, inverted across a flipped bond.
#pragma once

#include <vector>

#include "chem/layout/layout2d_tables.h"

namespace KxChem {

struct KxLayout2DFrame {
  double dx, dy;
  bool mirror;
};

// What one walk learned: the frame of every placed atom and the tree it followed, kept so that
// a change to one bond or one atom's slots re-places only the atoms beyond it. The tree depends
// on the bonds alone, so every walk of a part follows the same one.
struct KxLayout2DWalk {
  static constexpr unsigned None = ~0u;
  std::vector<KxLayout2DFrame> frame;  // by atom index
  std::vector<unsigned> parent;        // tree parent by atom index, None for the root
  std::vector<unsigned> parentSlot;    // the parent's slot leading to the atom
  std::vector<unsigned> preorder;      // atom indices in the order they were placed
  std::vector<unsigned> position;      // atom index -> place in preorder
  std::vector<unsigned> subtreeEnd;    // atom index -> one past the last preorder place of its subtree
};

// Clears placed of every atom and visited of every bond, marks root placed and walks from it
// with the frame (dx, dy), mirror set. The root keeps its x and y. Atoms not connected to the
// root are not moved. straighten as for KxLayout2DPlaceFrom.
void KxLayout2DPlaceAll(const KxMolBase& mol, KxLayout2DTables& t, unsigned root, double dx, double dy,
                        KxLayout2DWalk* walk = nullptr, bool straighten = false);

// The walk from an already placed atom with its frame; an explicit stack, so chains of any
// length are placed. Records into walk when given (its tables sized for the atom table).
// With straighten, the walk adds up along each path the turns it makes at acyclic atoms of
// degree 3 or less. Where an acyclic atom of degree 2 would take the sum past a full turn either
// way (a chain of units closing into a loop, each unit landing on the one six before it), the
// flip of the flippable bond into it is inverted so that it turns back, and from there on each
// such atom on the path turns against the turn before it. The flips stay set: a later walk
// draws the same.
void KxLayout2DPlaceFrom(KxLayout2DTables& t, unsigned atom, double dx, double dy, bool mirror,
                         KxLayout2DWalk* walk = nullptr, bool straighten = false);

// Places again atom and every atom beyond it in walk's tree, from the stored frame of its
// parent (or, for the root, its own stored frame): the same floats a whole walk would give.
// Returns the preorder range [first, last) that moved.
std::pair<unsigned, unsigned> KxLayout2DReplaceSubtree(KxLayout2DTables& t, KxLayout2DWalk& walk, unsigned atom);

// For every atom, (x, y, 0) as its coordinates.
void KxLayout2DWriteCoords(KxMolBase& mol, const KxLayout2DTables& t);

}  // namespace KxChem
