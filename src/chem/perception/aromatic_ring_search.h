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
// grows with the molecule. Only ring atoms are searched: an atom outside rings is excluded
// under every model, so a structure read without bonds costs one pass over its atoms to set up
// and one to apply the marks.
class KxAromaticRingSearch {
 public:
  KxAromaticRingSearch(KxMolBase& mol, unsigned model);

  // The atoms flagged as in a ring.
  unsigned RingAtomCount() const { return m_ringAtomCount; }

  // Excludes chain atoms and dead ends hanging off ring systems.
  void PruneCandidates();
  // Marks the atoms and bonds of every ring of up to limit atoms obeying the 4n+2 rule.
  void FindRings(unsigned limit);
  // Excludes unmarked atoms and marked atoms with an unmarked double bond; true when one of
  // the latter was found.
  bool ExcludeExocyclicDoubleBonds();
  // Sets the flags of the molecule's atoms and bonds to the marks; without replace only the
  // marked ones.
  void ApplyMarks(bool replace) const;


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

  KxMolBase& m_mol;
  std::vector<KxAtomBase*> m_molAtoms;           // every atom in molecule order, with ring atoms
  std::vector<unsigned> m_order;                 // ring atom indices in molecule order
  std::vector<KxBondBase*> m_bondOrder;          // every bond in molecule order, with ring atoms
  std::vector<Edge> m_edges;                     // ring bonds of each atom in bond order
  std::vector<std::pair<unsigned, unsigned>> m_ringRange;  // by atom index: its run of m_edges
  std::vector<unsigned char> m_value;
  std::vector<unsigned char> m_state;
  std::vector<unsigned char> m_atomMark;
  std::vector<unsigned char> m_bondMark;
  std::vector<const KxAtomBase*> m_atoms;        // ring atoms by atom index
  std::vector<WalkFrame> m_walk;                 // HuckelWalk's stack, kept for its capacity
  unsigned m_ringAtomCount = 0;
};

}  // namespace KxChem
