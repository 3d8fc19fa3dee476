// The small rings of a ring system as the 2D layout draws them, and how two of them are fused.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace KxChem {

class KxAtomBase;
class KxBondBase;
class KxMolBase;

// One ring, its atoms in cyclic order from the lowest atom index towards that atom's
// lower-indexed ring neighbour.
struct KxLayout2DRing {
  std::vector<KxAtomBase*> atoms;
  int size = 0;
  bool placed = false;  // slots assigned, or passed over
};

using KxLayout2DRingList = std::vector<std::unique_ptr<KxLayout2DRing>>;

// The parent table of the breadth-first ring search, kept between searches so that a ring
// system with many rings does not clear a table of the whole molecule for every closure.
class KxLayout2DRingScratch {
 public:
  explicit KxLayout2DRingScratch(unsigned maxAtomIdx) : m_parent(maxAtomIdx, nullptr), m_mark(maxAtomIdx, 0) {}
  KxAtomBase*& Parent(unsigned idx) { return m_parent[idx]; }
  std::uint8_t& Mark(unsigned idx) { return m_mark[idx]; }
  void Touch(unsigned idx) { m_touched.push_back(idx); }
  void Reset() {
    for (unsigned idx : m_touched) m_parent[idx] = nullptr;
    m_touched.clear();
  }
  const std::vector<KxAtomBase*>& Parents() const { return m_parent; }

 private:
  std::vector<KxAtomBase*> m_parent;
  std::vector<std::uint8_t> m_mark;
  std::vector<unsigned> m_touched;
};

// Adds to rings the smallest rings through a ring-closure bond: a breadth-first search from its
// begin atom over ring bonds, level by level, until the search runs dry or a ring was added and
// more than one candidate seen. A candidate that repeats a listed ring, or holds every atom of a
// listed ring no larger, is dropped. Without scratch a table of the molecule's size is made.
void KxLayout2DSmallestRings(const KxMolBase& mol, const KxBondBase& bond, KxLayout2DRingList& rings,
                             KxLayout2DRingScratch* scratch = nullptr);

// The ring of n atoms u, parent(u), ... in its cyclic order; parent is indexed by atom index.
std::unique_ptr<KxLayout2DRing> KxLayout2DNewRing(int n, KxAtomBase* start, const std::vector<KxAtomBase*>& parent);

// The bonds of the atom that are ring bonds.
int KxLayout2DRingBondCount(const KxAtomBase& atom);
// The i for which bond joins atoms[i] and atoms[i + 1] cyclically, -1 when it is not in ring.
int KxLayout2DRingBondPosition(const KxLayout2DRing& ring, const KxBondBase& bond);

// The first bond of a (in its ring order) whose two ends both have three or four ring bonds,
// that lies in b, and whose ends with four ring bonds are not bridgeheads of a and b; null when
// none.
KxBondBase* KxLayout2DFusionBond(const KxLayout2DRing& a, const KxLayout2DRing& b, const KxLayout2DRingList& rings);
// False when a ring bond of atom other than bond belongs to both a and b.
bool KxLayout2DFusionBondAllowed(const KxAtomBase& atom, const KxBondBase& bond, const KxLayout2DRing& a,
                                 const KxLayout2DRing& b, const KxLayout2DRingList& rings);
// The first atom of placed (ring order) with four ring bonds that is in ring as well, with no
// ring bond of placed at it among ring's two bonds there; null when none.
KxAtomBase* KxLayout2DSpiroAtom(const KxLayout2DRing& placed, const KxLayout2DRing& ring);

// Whether bond is the fusion bond of exactly two of the small rings around its two ends.
bool KxLayout2DIsFusionBond(const KxMolBase& mol, const KxBondBase& bond);

}  // namespace KxChem
