// A flat view of one target molecule for the questions of substructure searches: its atoms in
// iteration order, the atoms of each element, each atom's bonds with the neighbour across, and
// the words of atoms and bonds that compiled expression tests read.
//
// A caller that asks many searches about the same target (a screen asks hundreds of patterns
// per molecule) opens a KxMatchTargetScope on it; every question on that target on this thread
// then walks the view instead of the molecule's iterators, which costs a heap-allocated
// iterator per choice point. The view keeps the molecule's own orders, so matches come out as
// without it. The molecule must not change, nor be destroyed, while the scope is open; a scope
// is seen only by its own thread and scopes nest.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "chem/model/atom_base.h"
#include "chem/search/used_flags.h"
#include "system/iter_handle.h"

namespace KxChem {

class KxBondBase;
class KxMolBase;

// An atom and its index.
struct KxMatchSlot {
  KxAtomBase* atom;
  uint32_t idx;
};

// A bond of an atom, the neighbour it leads to (GetNbr of the atom; may be null), the
// neighbour's index (~0u without neighbour) and atomic number (0 without neighbour), and the
// bond's word (match_words.h).
struct KxMatchArc {
  KxBondBase* bond;
  KxAtomBase* nbr;
  uint32_t nbrIdx;
  uint32_t nbrElement;
  uint64_t bondWord;
};

class KxMatchTargetView {
 public:
  explicit KxMatchTargetView(const KxMolBase& mol);

  const KxMolBase& GetMol() const { return m_mol; }
  // The atoms in GetAtoms order.
  const std::vector<KxMatchSlot>& Atoms() const { return m_atoms; }
  // The atoms of element z in GetAtoms order, false when z is not indexed (out of the table, or
  // the molecule has an atomic number beyond it).
  bool ElementAtoms(int32_t z, const KxMatchSlot*& begin, const KxMatchSlot*& end) const;
  // Whether ElementAtoms answers for every atomic number below 128, and then how many atoms
  // element z (below 128) has.
  bool IndexesElements() const { return !m_elementStart.empty(); }
  uint32_t NumElementAtoms(uint32_t z) const { return m_elementStart[z + 1] - m_elementStart[z]; }
  // The arcs of the atom of index idx in GetBonds order; empty for an index without atom.
  void Arcs(unsigned idx, const KxMatchArc*& begin, const KxMatchArc*& end) const {
    begin = end = m_arcs.data();
    if (idx >= m_arcRanges.size()) return;
    begin = m_arcs.data() + m_arcRanges[idx].begin;
    end = m_arcs.data() + m_arcRanges[idx].end;
  }
  // The positions of each atom's arcs in ArcData, by atom index: at least GetMaxAtomIdx of
  // the molecule of them, so that a walk over indices below it reads them unchecked.
  struct ArcRange {
    uint32_t begin, end;
  };
  const ArcRange* ArcRanges() const { return m_arcRanges.data(); }
  const KxMatchArc* ArcData() const { return m_arcs.data(); }
  // The atoms' words (match_words.h) by atom index, as many as ArcRanges; 0 for an index
  // without atom.
  const uint64_t* AtomWords() const { return m_atomWords.data(); }
  // Whether the molecule is grid-shaped (KxIsGridShapedMolecule), read once.
  bool IsGridShaped() const { return m_gridShaped; }
  // The used flags of the questions on the molecule: the view is seen only by its own thread,
  // so its questions lease them without looking up the thread's.
  KxUsedFlagsStack& UsedFlags() const { return m_usedFlags; }

 private:
  const KxMolBase& m_mol;
  std::vector<KxMatchSlot> m_atoms;
  std::vector<uint32_t> m_elementStart;  // by atomic number, one past the table at the end
  std::vector<KxMatchSlot> m_byElement;
  std::vector<ArcRange> m_arcRanges;  // by atom index
  std::vector<uint64_t> m_atomWords;  // by atom index
  bool m_gridShaped = false;
  mutable KxUsedFlagsStack m_usedFlags;
  std::vector<KxMatchArc> m_arcs;
};

class KxMatchTargetScope {
 public:
  explicit KxMatchTargetScope(const KxMolBase& mol);
  ~KxMatchTargetScope();
  KxMatchTargetScope(const KxMatchTargetScope&) = delete;
  KxMatchTargetScope& operator=(const KxMatchTargetScope&) = delete;

  struct Link;

 private:
  std::unique_ptr<Link> m_link;
};

// The view of the innermost scope open on mol on this thread, else null.
const KxMatchTargetView* KxFindMatchTargetView(const KxMolBase& mol);

// Calls visit(neighbour) for the neighbours of atom in the order of its own neighbour iterator,
// read from view (a view of atom's molecule, or null) without allocating an iterator, while
// visit answers true; answers false when a visit stopped the walk. A bond without an atom across
// gives no neighbour.
template <class Visit>
bool KxVisitNeighbours(const KxMatchTargetView* view, const KxAtomBase& atom, Visit visit) {
  if (view) {
    const KxMatchArc *arc, *end;
    view->Arcs(atom.GetIdx(), arc, end);
    for (; arc != end; ++arc)
      if (arc->nbr && !visit(*arc->nbr)) return false;
    return true;
  }
  for (KxSystem::KxIter<KxAtomBase> n(atom.GetAtoms()); n; ++n)
    if (*n && !visit(**n)) return false;
  return true;
}

}  // namespace KxChem
