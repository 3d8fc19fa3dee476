// Screen patterns that are one ring with single atoms hanging off it, such as the ring
// substitution kinds' "*1~*~*(~*)~*(~*)~*~1", counted on a molecule from its kept rings
// (KxScreenRingIterator) instead of searched.
//
// A match puts the pattern's ring on an n-cycle of the molecule, read from one of its atoms in
// one direction, and each hanging atom on a neighbour of its ring atom's image that lies off the
// cycle and apart from the other hanging atoms; the count is of distinct atom sets, as the
// search's unique count (KxScreenPatternBase::CountUniqueMatches), with the pattern's own atom and
// bond expressions asked as the search asks them. The kept list holds each cycle's atom set once
// in one order, which covers every cycle when no cycle has a chord (screen_ring_fragments.h).
// The counter lays out every such placement once per shape (ring size and the ring atoms that
// carry hanging atoms), without asking any expression, and each pattern of that shape then only
// asks its expressions of the placed atoms and bonds, hanging atoms first, until one refuses.
// The counter does not answer for a size whose list was cut or has a chord, on a molecule whose
// bonds are not plain (two bonds on one pair of atoms, a bond to itself or to no atom), nor for
// a shape with more than 65536 placements. It reads the molecule's bonds from the innermost
// match target view open on it at each count (match_target.h), else from its iterators.
//
// A description only reads its pattern, which must outlive it; several threads may count with
// one at once. A counter serves one molecule on one thread; the molecule must not change while
// it lives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace KxChem {

class KxAtomBase;
class KxBondBase;
class KxExprBase;
class KxMatchTargetView;
class KxMolBase;
class KxQMolBase;

class KxScreenPendantRing {
 public:
  static constexpr size_t kMostAtoms = 16;

  // Describes pattern, compiled from text as a screen pattern (KxScreenPatternBase::GetPattern);
  // false when it is not one ring of 3 to 30 atoms with one or more single atoms on it
  // (kMostAtoms atoms at most), or its text or expressions ask more than plain atom and bond
  // properties. A bare ring is left to the search, which walks one placement per symmetric set
  // and answers it as fast.
  bool Describe(const std::string& text, const KxQMolBase& pattern);

  unsigned RingSize() const { return unsigned(m_ringAtoms.size()); }

 private:
  friend class KxScreenPendantRingCounter;

  struct Pendant {
    unsigned at;  // the ring atom it hangs on
    const KxExprBase* atom;
    const KxExprBase* bond;
  };

  // In cycle order; bond i joins ring atoms i and i + 1 (mod n).
  std::vector<const KxExprBase*> m_ringAtoms, m_ringBonds;
  std::vector<Pendant> m_pendants;
  // The ring size, then the ring atom each hanging atom hangs on.
  std::vector<unsigned> m_shape;
};

class KxScreenPendantRingCounter {
 public:
  explicit KxScreenPendantRingCounter(const KxMolBase& mol);
  KxScreenPendantRingCounter(const KxScreenPendantRingCounter&) = delete;
  KxScreenPendantRingCounter& operator=(const KxScreenPendantRingCounter&) = delete;

  // The unique matches of the described pattern on the molecule; false where the counter does
  // not answer.
  bool Count(const KxScreenPendantRing& ring, unsigned& count);

 private:
  // The molecule's n-cycles: n atom indices each in cycle order, and the n bond indices joining
  // atom i to atom i + 1; per atom of each cycle, in the same order, the bonds leaving the cycle
  // and the atoms across them, off[offBegin[k]] to off[offBegin[k + 1]].
  struct Cycles {
    bool answers = false;
    std::vector<uint32_t> atoms, bonds;
    std::vector<uint32_t> offBegin;
    std::vector<std::pair<uint32_t, uint32_t>> off;  // (atom index, bond index)
  };
  // The placements of one shape, width = ring size + hanging atoms each: the atoms that the
  // pattern's ring atoms and then its hanging atoms take, and the bonds that its ring bonds and
  // then its hanging bonds take; and per placement the number of its atom set among all
  // placements' distinct sets.
  struct Placements {
    bool answers = false;
    size_t width = 0;
    std::vector<uint32_t> atoms, bonds, sets;
    uint32_t setCount = 0;
  };

  const Cycles& CyclesOf(unsigned n);
  const Placements& PlacementsOf(const KxScreenPendantRing& ring);
  // Lays out the hanging atoms from pendant on for the ring images of one cycle read one way;
  // false once the placements run past the bound.
  bool Hang(const KxScreenPendantRing& ring, const Cycles& cycles, const unsigned* positions, size_t pendant,
            Placements& placements);
  void NumberSets(Placements& placements);

  const KxMolBase& m_mol;
  const KxMatchTargetView* m_view;
  bool m_plain;
  // The atoms and bonds by index.
  std::vector<const KxAtomBase*> m_atoms;
  std::vector<const KxBondBase*> m_bonds;
  std::map<unsigned, Cycles> m_cycles;
  std::vector<std::pair<std::vector<unsigned>, Placements>> m_shapes;
  // The placement being laid out.
  uint32_t m_atomsPlaced[KxScreenPendantRing::kMostAtoms], m_bondsPlaced[KxScreenPendantRing::kMostAtoms];
  // Per atom set of the shape being counted, whether a match took it.
  std::vector<uint8_t> m_setSeen;
  // Placements by the key of their atom set, and per atom index the mark of the set compared.
  std::vector<std::pair<uint64_t, uint32_t>> m_keyed;
  std::vector<uint32_t> m_marks;
  uint32_t m_mark = 0;
};

}  // namespace KxChem
