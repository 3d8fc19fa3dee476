// The Hückel ring search behind the aromaticity models: electron values, marks and search states.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace KxChem {

class KxAtomBase;
class KxBondBase;
class KxMolBase;

// One run over one molecule whose ring flags are current. Values are 0, 1 or 2 electrons, or
// 3 for an atom that cannot be aromatic. Every walk keeps its own stack, so no recursion
// grows with the molecule.
class KxAromaticRingSearch {
 public:
  KxAromaticRingSearch(const KxMolBase& mol, unsigned model);

  // Excludes chain atoms and dead ends hanging off ring systems.
  void PruneCandidates();
  // Marks the atoms and bonds of every ring of up to limit atoms obeying the 4n+2 rule.
  void FindRings(unsigned limit);
  // Excludes unmarked atoms and marked atoms with an unmarked double bond; true when one of
  // the latter was found.
  bool ExcludeExocyclicDoubleBonds();
  void ApplyMarks(KxMolBase& mol, bool replace) const;

  unsigned Value(unsigned atomIdx) const { return m_value[atomIdx]; }
  bool AtomMarked(unsigned atomIdx) const { return m_atomMark[atomIdx] != 0; }
  bool BondMarked(unsigned bondIdx) const { return m_bondMark[bondIdx] != 0; }

 private:
  struct Edge {
    const KxBondBase* bond;
    unsigned bondIdx;
    unsigned nbr;
  };

  // A walk frame of HuckelWalk.
  struct WalkFrame {
    unsigned atom;
    unsigned inBond;
    unsigned sum;
    unsigned steps;
    size_t pos;
    bool result;
    unsigned char saved;
  };

  bool Excluded(unsigned a) const { return m_value[a] == 3; }
  const Edge* RingBegin(unsigned a) const { return m_edges.data() + m_ringRange[a].first; }
  const Edge* RingEnd(unsigned a) const { return m_edges.data() + m_ringRange[a].second; }
  size_t RingCount(unsigned a) const { return m_ringRange[a].second - m_ringRange[a].first; }
  void MarkRingClosures();
  // From start through its ring bond e; with firstOnly the first success ends each atom's
  // loop, otherwise every bond is tried. pathState marks the atoms on the current path.
  bool HuckelWalk(unsigned start, const Edge& e, unsigned steps, unsigned char pathState, bool firstOnly);
  bool SelectStarts();
  bool SearchFrom(unsigned start, unsigned steps);
  // The passes over selected start atoms with the given steps; false when a pass selected
  // nothing (the search is over), true when a pass found no new ring.
  bool StartPasses(unsigned steps);

  std::vector<unsigned> m_order;                 // atom indices in molecule order
  std::vector<const KxBondBase*> m_bondOrder;    // bonds in molecule order
  std::vector<Edge> m_edges;                     // ring bonds of each atom in bond order
  std::vector<std::pair<unsigned, unsigned>> m_ringRange;  // by atom index: its run of m_edges
  std::vector<unsigned char> m_value;
  std::vector<unsigned char> m_state;
  std::vector<unsigned char> m_atomMark;
  std::vector<unsigned char> m_bondMark;
  std::vector<const KxAtomBase*> m_atoms;        // by atom index
  std::vector<WalkFrame> m_walk;                 // HuckelWalk's stack, kept for its capacity
};

}  // namespace KxChem
