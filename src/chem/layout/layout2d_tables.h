// The scratch tables of one 2D part layout: a record per atom index and per bond index, the
// angle slots of every atom, and the neighbours across each slot.
//
// The tables belong to one layout call on one thread. Atom and bond pointers are the
// molecule's and stay valid only while the molecule is not changed.
#pragma once

#include <cstdint>
#include <vector>

namespace KxChem {

class KxAtomBase;
class KxBondBase;
class KxMolBase;

// The neighbour across one slot: its atom index, the bond index, and the position of this atom
// in the neighbour's own bond order (the neighbour's slot pointing back).
struct KxLayout2DLink {
  unsigned atom;
  unsigned bond;
  unsigned back;
};

struct KxLayout2DAtom {
  // One slot per bond of the atom, in its bond order; KxLayout2DUnassigned until a rule fills it.
  // Null for an atom without bonds.
  float* angles;
  // links[i] is the neighbour across angles[i].
  const KxLayout2DLink* links;
  float x, y;
  // Preferred direction for neighbours that still need slots; -1 when there is none.
  float substituentAngle;
  unsigned unit;  // rigid-unit label, 0 while unlabelled
  // The number of slots. 32 bits, so that no degree can wrap and desynchronise the slots.
  unsigned degree;
  // 0 plain; 1 fusion atom of degree 4; 2 four-neighbour cross; 3 degree 4 with two fixed and
  // two free slots.
  std::uint8_t kind;
  std::uint8_t placed;
  std::uint8_t hydrogen;  // atomic number 1: the overlap score is milder with hydrogens
};

struct KxLayout2DBond {
  float length;
  std::uint8_t flippable;    // acyclic, both ends of degree 2 or more
  std::uint8_t stretchable;  // acyclic, an end in a ring or crowded
  std::uint8_t visited;      // ring-walk mark
  std::uint8_t flip;         // the subtree beyond the bond is drawn mirrored
};

// Atom kinds.
constexpr std::uint8_t KxLayout2DPlain = 0;
constexpr std::uint8_t KxLayout2DFusionKind = 1;
constexpr std::uint8_t KxLayout2DCrossKind = 2;
constexpr std::uint8_t KxLayout2DHalfFixedKind = 3;

struct KxLayout2DTables {
  std::vector<KxLayout2DAtom> atoms;  // by atom index, GetMaxAtomIdx entries
  std::vector<KxLayout2DBond> bonds;  // by bond index, GetMaxBondIdx entries
  std::vector<KxAtomBase*> atomOf;    // atom index -> atom, null where there is none
  std::vector<KxBondBase*> bondOf;    // bond index -> bond
  std::vector<unsigned> order;        // the atom indices in GetAtoms order
  std::vector<float> slots;           // 2 × NumBonds slot floats, shared by every atom
  std::vector<KxLayout2DLink> links;  // parallel to slots
};

// Fills the tables for mol: records zeroed, slots unassigned, substituentAngle -1, degree
// from GetDegree, each atom in GetAtoms order taking the next `degree` slots.
void KxLayout2DBuildTables(const KxMolBase& mol, KxLayout2DTables& t);

// The position of neighbour in atom's bond order, -1 when it is not a neighbour.
int KxLayout2DNeighbourSlot(const KxLayout2DTables& t, unsigned atom, unsigned neighbour);

}  // namespace KxChem
