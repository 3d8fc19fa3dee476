// The exhaustive ordering search for stereo ties: depth-first atom orderings that the tied ranks
// allow, compared by ranks, the stereo values seen along them and their back-connections.
#pragma once

#include <cstdint>
#include <vector>

namespace KxChem {

class KxAtomBase;
class KxMolBase;
class KxSmiCanonRanker;

// An ordering: atom indices by position; positions not written hold KxNoAtom.
constexpr uint32_t KxNoAtom = UINT32_MAX;
using KxOrdering = std::vector<uint32_t>;

// The comparison context of one search; it reads the ranker's ranks, stereo-tie marks and
// stereo bytes. Scratch only: one instance per thread.
class KxOrderingComparer {
 public:
  explicit KxOrderingComparer(const KxSmiCanonRanker& ranker);

  // True when q is preferred to p: over the positions where both have an atom, lower ranks
  // first, then tetrahedral value 2 at the first tied stereo centre where they differ, then Cis
  // at the first double bond where they differ, then more and later back-connections.
  bool IsBetter(const KxOrdering& p, const KxOrdering& q);

 private:
  // Positions of each atom in one ordering's written prefix, several for an atom that stale
  // entries repeat.
  struct Positions {
    std::vector<uint32_t> first;  // by atom index
    std::vector<uint32_t> next;   // by position: the atom's next position
    std::vector<uint32_t> used;   // atoms whose first entry is set
    uint32_t length = 0;          // the prefix before the first empty entry
    void Build(const KxOrdering& order, unsigned numAtoms);
    void Clear();
  };

  unsigned TetrahedralValue(const KxOrdering& order, const Positions& at, uint32_t atom);
  unsigned BondValue(const KxOrdering& order, const Positions& at, uint32_t bgn, uint32_t end);
  void BackConnections(const Positions& at, uint32_t atom, uint32_t before, std::vector<uint32_t>& out) const;
  uint32_t FirstBondedTo(const Positions& at, uint32_t atom, uint32_t except) const;

  const KxSmiCanonRanker& m_ranker;
  Positions m_p, m_q;
  std::vector<uint32_t> m_listP, m_listQ;
  std::vector<KxAtomBase*> m_refs;
};

// One group of an atom's available neighbours that share a rank (and, unless the atom is
// aromatic, the order of their bond to it), in the order met.
struct KxNeighbourGroup {
  int32_t rank;
  std::vector<uint32_t> members;
};

// The order in which an atom x explores its groups: non-hydrogens first, higher bond codes
// first, ring bonds first, for two single ring neighbours the one with fewer and earlier
// back-connections first, then the higher rank.
class KxNeighbourGroupLess {
 public:
  KxNeighbourGroupLess(const KxSmiCanonRanker& ranker, uint32_t x, const KxOrdering& working)
      : m_ranker(ranker), m_x(x), m_working(working) {}
  bool operator()(const KxNeighbourGroup& g1, const KxNeighbourGroup& g2) const;

 private:
  void PlacedNbrPositions(uint32_t atom, std::vector<uint32_t>& out) const;

  const KxSmiCanonRanker& m_ranker;
  uint32_t m_x;
  const KxOrdering& m_working;
};

// An atom with stereo of any kind lies in component j of the 1-based labels (by atom index), or
// a bond with stereo of any kind has both atoms in it.
bool KxComponentHasStereo(const KxMolBase& mol, unsigned j, const unsigned* labels);
// The same answer for every component 1 to count at once, indexed by component number.
std::vector<bool> KxComponentsWithStereo(const KxMolBase& mol, unsigned count, const unsigned* labels);

}  // namespace KxChem
