// Screen patterns of simple ring shapes, counted on a molecule from its kept rings
// (KxScreenRingIterator) instead of searched: one ring, bare or with single atoms hanging off
// it, such as the ring-substitution kinds' "*1~*~*(~*)~*(~*)~*~1", or with one chain off it,
// such as the ring-exo "*1~*~*~*~*~1~*~*~[#7]", and two rings fused on one bond, such as
// "*1~*~*~*2~*~1~*~*~*~*~2".
//
// A match puts each pattern ring on an n-cycle of the molecule, read from one of its atoms in one
// direction; a hanging atom goes on a neighbour of its ring atom's image that lies off the cycle
// and apart from the other hanging atoms, a chain on a path from such a neighbour that keeps off
// the cycle, and two fused rings go on two cycles that share just the images of the fused bond's
// atoms. The count is of distinct atom sets, as the search's unique count
// (KxScreenPatternBase::CountUniqueMatches), with the pattern's own atom and bond expressions
// asked as the search asks them. The kept list holds each cycle's atom set once in one order,
// which covers every cycle when no cycle has a chord (screen_ring_fragments.h).
//
// The counter lays out every placement once per shape (the ring sizes, and the ring atoms that
// carry hanging atoms), without asking any expression; each pattern of that shape then asks its
// expressions of the placed atoms and bonds, those that fix an element other than carbon first,
// until one refuses. A bare ring needs no layout: its placements on a cycle are the cycle's
// readings, which share one atom set, and each expression is asked once per cycle atom that a
// reading still passing puts under it. A chain is walked per pattern from the atoms its end
// allows, back to the cycles beside its first atom. The counter does not answer for a size whose
// list was cut or has a chord, on a molecule whose bonds are not plain (two bonds on one pair of
// atoms, a bond to itself or to no atom), nor for a shape with more than 65536 placements or
// chain matches. It reads the molecule's bonds from the innermost match target view open on it
// (match_target.h), else from its iterators.
//
// A description only reads its pattern, which must outlive it; several threads may count with
// one at once. A counter serves one molecule on one thread; the molecule must not change while
// it lives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace KxChem {

class KxAtomBase;
class KxBondBase;
class KxExprBase;
class KxMatchTargetView;
class KxMolBase;
class KxQMolBase;

class KxScreenRingShape {
 public:
  static constexpr size_t kMostAtoms = 16;

  // Describes pattern, compiled from text as a screen pattern (KxScreenPatternBase::GetPattern);
  // false when it is neither one ring with single atoms on it (or none) or with one chain of two
  // or more atoms, nor two rings fused on one bond (rings of 3 to 30 atoms, kMostAtoms atoms at
  // most), or when its text or expressions ask more than plain atom and bond properties.
  bool Describe(const std::string& text, const KxQMolBase& pattern);

 private:
  friend class KxScreenRingShapeCounter;

  // The expressions by slot. One ring of n: its atoms in cycle order, then the hanging atoms;
  // bond i (i < n) joins ring atoms i and i + 1 (mod n), bond n + j holds hanging atom j. Two
  // rings of a and b atoms (a <= b) fused on atoms 0 and 1: the first ring's atoms in cycle
  // order from 0 to 1, then the second's others from the one beside 0 round to the one beside 1;
  // the first ring's a bonds as for one ring, then the second's b - 1 others in the same order.
  std::vector<const KxExprBase*> m_atoms, m_bonds;
  // One ring: n, then per hanging atom the ring atom it hangs on; a chain's atoms follow the
  // ring, the first on ring atom 0 and each next on the one before, its bonds in the same order.
  // Two rings: 0, a, b.
  std::vector<unsigned> m_shape;
  // The atoms of the chain, 0 for none, and the element its end fixes, -1 for none.
  unsigned m_chain = 0;
  int32_t m_chainEnd = -1;
  // The atom slots in the order a placement asks them, and the bond slots, leaving out those
  // that pass anything; inline rather than on the heap, as every count reads them.
  struct Slots {
    uint8_t slot[kMostAtoms + 1];
    uint8_t count = 0;
    size_t size() const { return count; }
    uint8_t operator[](size_t i) const { return slot[i]; }
    const uint8_t* begin() const { return slot; }
    const uint8_t* end() const { return slot + count; }
    void clear() { count = 0; }
    void push_back(uint8_t s) { slot[count++] = s; }
  };
  Slots m_order, m_bondOrder;
  // Per atom slot the table of the labels its expression passes (KxScreenWalkPattern's, the
  // slot's bonds in the pattern standing for its least degree), word w of slot s at w * slots + s
  // so that the common elements' words of all slots lie on one or two lines; and per bond slot
  // its table. A slot whose expression makes none (its bit of m_atomTabled or m_bondTabled 0) is
  // asked of the atom or bond itself.
  std::vector<uint64_t> m_atomTables;
  std::vector<uint32_t> m_bondTables;
  uint32_t m_slots = 0;
  uint32_t m_atomTabled = 0, m_bondTabled = 0;
  static_assert(kMostAtoms + 1 <= 32, "a bit per atom and bond slot");

  void OrderSlots();
  // The tables, from the pattern's atom expressions by position and each position's bonds.
  void MakeTables(const std::vector<const KxExprBase*>& atoms, const std::vector<size_t>& bonds);
};

class KxScreenRingShapeCounter {
 public:
  explicit KxScreenRingShapeCounter(const KxMolBase& mol);
  KxScreenRingShapeCounter(const KxScreenRingShapeCounter&) = delete;
  // A counter of mol, as a new one, its arrays keeping their room: screening one molecule after
  // another would otherwise take and give back the same room each time.
  KxScreenRingShapeCounter& operator=(const KxScreenRingShapeCounter&) = delete;
  void Reset(const KxMolBase& mol);

  // The unique matches of the described pattern on the molecule; false where the counter does
  // not answer.
  bool Count(const KxScreenRingShape& shape, unsigned& count);

 private:
  // The molecule's n-cycles: n atom indices each in cycle order, and the n bond indices joining
  // atom i to atom i + 1; per atom of each cycle, in the same order, the bonds leaving the cycle
  // and the atoms across them, off[offBegin[k]] to off[offBegin[k + 1]].
  struct Cycles {
    bool asked = false, answers = false;
    std::vector<uint32_t> atoms, bonds;
    std::vector<uint32_t> offBegin;
    std::vector<std::pair<uint32_t, uint32_t>> off;  // (atom index, bond index)
    // Made when a chain is counted: per atom index, the places in atoms where it lies,
    // members[memberBegin[a]] on, and how many bonds away the nearest cycle atom lies (at most
    // kMostAtoms, else 255).
    std::vector<uint32_t> memberBegin, members;
    std::vector<uint8_t> near;
  };
  // The placements of one shape: per placement the atoms and the bonds that the pattern's atom
  // and bond slots take, and the number of its atom set among all placements' distinct sets.
  struct Placements {
    bool answers = false;
    size_t atomWidth = 0, bondWidth = 0;
    std::vector<uint32_t> atoms, bonds, sets;
    uint32_t setCount = 0;
  };

  // No placements, keeping the room.
  static void ClearPlacements(Placements& placements);
  const Cycles& CyclesOf(unsigned n);
  const Placements& PlacementsOf(const KxScreenRingShape& shape);
  // Lay out one ring with hanging atoms, and two fused rings; false once the placements run past
  // the bound.
  bool PlacePendants(const KxScreenRingShape& shape, Placements& placements);
  bool PlaceFused(unsigned a, unsigned b, Placements& placements);
  // Lays out the hanging atoms from pendant on for the ring images of one cycle read one way.
  bool Hang(const KxScreenRingShape& shape, const Cycles& cycles, const unsigned* positions, size_t pendant,
            Placements& placements);
  bool CountBare(const KxScreenRingShape& shape, unsigned& count);
  // A ring with a chain, from each atom the chain's end allows back along the chain to the ring.
  bool CountChain(const KxScreenRingShape& shape, unsigned& count);
  // Fills chain slot from the atom of the slot after it, and the slots below; below the chain,
  // the cycles through a neighbour of the chain's first atom.
  bool StepChain(const KxScreenRingShape& shape, const Cycles& cycles, unsigned slot);
  // Whether slot's expression passes an atom (by index) or a bond: by the slot's table where it
  // has one and the atom's or bond's label fits the tables, else as the search asks.
  bool AtomPasses(const KxScreenRingShape& shape, size_t slot, uint32_t atom) const;
  bool BondPasses(const KxScreenRingShape& shape, size_t slot, uint32_t bond) const;
  // Notes a bond (by index) the counter has met, and its label.
  void SeeBond(uint32_t index, const KxBondBase& bond);
  // Whether the ring's expressions pass the cycle at atoms[at] on read from its atom p one way
  // round or the other.
  bool ReadsRing(const KxScreenRingShape& shape, const Cycles& cycles, uint32_t at, uint32_t p) const;
  bool MakeAdjacency();
  void Reach(Cycles& cycles);
  bool Keep(Placements& placements);
  void NumberSets(Placements& placements);
  uint32_t NextMark();

  const KxMolBase* m_mol = nullptr;
  const KxMatchTargetView* m_view = nullptr;
  bool m_plain = false;
  // The atoms and bonds by index, and their labels as the plain graph's (screen_plain_graph.h),
  // kNoLabel where a label does not fit the tables; a bond is known once met.
  static constexpr uint16_t kNoLabel = 0xffff;
  std::vector<const KxAtomBase*> m_atoms;
  std::vector<const KxBondBase*> m_bonds;
  std::vector<uint16_t> m_atomLabels, m_bondLabels;
  // By ring size, the cycles once asked.
  std::vector<Cycles> m_cycles;
  // Per atom index its neighbours, adjacent[adjacentBegin[a]] on, when a chain asked for them.
  std::vector<uint32_t> m_adjacentBegin;
  bool m_adjacentPlain = false;
  std::vector<std::pair<uint32_t, uint32_t>> m_adjacent;  // (atom index, bond index)
  // The atom sets a chain has found, per atom index whether the chain being walked holds it, and
  // how many ring expressions the chain's shape asks.
  Placements m_found;
  std::vector<uint8_t> m_onChain;
  unsigned m_ringAsks = 0;
  // The shapes laid out, the first m_shapeCount (those after are room from earlier molecules).
  std::vector<std::pair<std::vector<unsigned>, Placements>> m_shapes;
  size_t m_shapeCount = 0;
  // The placement being laid out.
  uint32_t m_atomsPlaced[KxScreenRingShape::kMostAtoms], m_bondsPlaced[KxScreenRingShape::kMostAtoms + 1];
  // Per atom set of the shape being counted, whether a match took it.
  std::vector<uint8_t> m_setSeen;
  // Placements by the key of their atom set, and per atom index a mark (a cycle position, or
  // the set compared) of stamp m_mark.
  std::vector<std::pair<uint64_t, uint32_t>> m_keyed;
  std::vector<uint32_t> m_marks, m_marked;
  uint32_t m_mark = 0;
};

}  // namespace KxChem
