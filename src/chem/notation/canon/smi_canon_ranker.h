// The SMILES writer's state: the canonical ranking refined by cis/trans and tetrahedral stereo
// so that stereoisomers get a canonical order, with an exhaustive ordering search where stereo
// leaves ties that refinement cannot settle; the depth-first walk that fixes the written order;
// the stereo marks for that order; and the text being written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chem/perception/canon_ranker.h"

namespace KxChem {

class KxOrderingComparer;
struct KxOrderingSearch;

// What the last ordering search did in one component.
struct KxOrderingSearchStats {
  uint64_t limit = 0;         // the placement limit
  uint64_t placements = 0;    // atoms placed, over all start atoms
  unsigned startAtoms = 0;    // start atoms tried
  uint64_t permutations = 0;  // permutations of tied groups explored, over all start atoms
};

// A KxCanonRanker over a molecule to write as SMILES, with the same ownership and lifetime.
// Stereo values read here: tetrahedral (kind 57) 2 and 3, cis/trans (kind 64) 3 and 4, each for
// a list of reference atoms; 0 means none.
class KxSmiCanonRanker : public KxCanonRanker {
 public:
  // flavour: the SMILES output flavour. Atom stereo counts with bit 0x8 when an atom carries
  // stereo, bond stereo with bit 0x10 when a bond does.
  KxSmiCanonRanker(const KxMolBase& mol, unsigned flavour);

  bool HasAtomStereo() const { return m_hasAtomStereo; }
  bool HasBondStereo() const { return m_hasBondStereo; }

  // Ranks the atoms to write, once the hydrogens are folded: every atom but the folded
  // hydrogens, ranked with stereo, ties settled by the ordering search or else broken.
  // Afterwards every atom has a rank of its own.
  void Rank(unsigned flavour);

  // Invariants, refinement and stereo refinement; true when no stereo tie is left that needs
  // the ordering search.
  bool RankWithStereo(unsigned flavour);
  // A stereo double bond whose ends or substituents cannot be told apart by rank.
  bool HasBondStereoTies() const;
  // Marks tetrahedral centres whose neighbours tie, or that have two unranked hydrogens, with
  // KxCanonStereoTie; returns their number.
  unsigned MarkAtomStereoTies();

  // Refinement comparators: neighbours first, then the atoms' own stereo values for their
  // rank-ordered neighbours (tetrahedral value 2 first) or reference atoms (Trans first).
  int CompareAtomStereo(const KxAtomBase& a, const KxAtomBase& b);
  int CompareBondStereo(const KxAtomBase& a, const KxAtomBase& b);

  // Appends the atom's neighbours to list; false when two non-hydrogen neighbours share a rank.
  // seen has one byte per rank and comes back with the bytes it set still set.
  bool CollectStereoNeighbours(const KxAtomBase& atom, std::vector<KxAtomBase*>& list,
                               std::vector<uint8_t>& seen) const;
  // The highest-ranked non-hydrogen substituent at each end of a double bond, (begin end's,
  // end end's); false when an end has none or two share the highest rank seen first.
  bool DoubleBondReferenceAtoms(const KxBondBase& bond, std::vector<KxAtomBase*>& list) const;
  // Neighbour order for tetrahedral values: non-hydrogens before hydrogens, then higher rank.
  bool NeighbourOrderLess(const KxAtomBase& x, const KxAtomBase& y) const;

  // Per connected component, the best of the depth-first orderings the tied ranks allow. On
  // success the ranked array holds the best orderings one after another, every atom is a class
  // of its own ranked by its position, and the stereo-tie marks are cleared; on failure nothing
  // changes.
  bool SearchStereoOrder();
  // Per component of the last SearchStereoOrder, in component order; empty before one ran.
  const std::vector<KxOrderingSearchStats>& GetSearchStats() const { return m_searchStats; }

  // ---- Traversal: which bonds are chain, branch and ring-closure bonds, in written order ----

  // Rank() of the folded molecule, then a walk from each unvisited atom in rank order.
  void RankAndTraverse(unsigned flavour);
  // The start list in input order (reactions by role), each atom ranked by its position, and a
  // walk from each unvisited atom.
  void OrderInputAtoms();
  // Walks depth first from an atom already marked visited and numbered: each bond taken gets
  // its traversal number and the index of the atom it was taken from as state. Iterative, so
  // the depth of the molecule costs heap, not stack.
  void Traverse(KxAtomBase& atom, unsigned idx);
  // At the walk's atom, whether candidate bond c beats the current choice b.
  bool PreferBond(unsigned atom, unsigned c, unsigned b) const;
  unsigned CountVisitedNeighbours(unsigned atom) const;

  // ---- Stereo marks for the written order ----

  // "@" (3) or "@@" (2) per tetrahedral centre for its neighbours as the text lists them.
  void AssignAtomStereoMarks();
  // No neighbour is visited before the atom: it starts its component.
  bool IsComponentStart(unsigned atom) const;
  // Direction marks on the single bonds around each cis/trans double bond.
  void AssignBondDirections();
  // At an end of a double bond: the marked bond to the highest-ranked neighbour (-1 when none);
  // the first end's reference bond and its partner; the other marks from a reference.
  int FindMarkedBond(unsigned end, unsigned dbl) const;
  int MarkFirstEnd(unsigned dbl, unsigned end);
  void MarkSecondEnd(unsigned ref, unsigned dbl, unsigned end);
  void MarkSameEnd(unsigned ref, unsigned dbl, unsigned end);

  // ---- Text (written by the SMILES writer) ----

  // Atoms of atomic number 0 with map index 1 to 99 and one bond become "&" labels on their
  // neighbour: mark 4, bond state -3; at most one per neighbour and map index.
  void MarkAttachmentAtoms();
  // Writes the component reached from start; false when more than 99 ring closures are open.
  bool WriteComponent(KxAtomBase& start);
  // -1, 1 or 2: the bond's direction mark as seen from the atom it is written from.
  int BondDirection(unsigned from, unsigned bond) const;
  // The written-atom list, kept only when the CXSMILES block is wanted: the atoms in text order.
  void KeepWrittenAtoms() { m_keepWritten = true; }
  const std::vector<KxAtomBase*>& WrittenAtoms() const { return m_written; }
  std::string& Text() { return m_text; }

 private:
  void TraverseStartList();
  // out(bond, end) := "\\" (back) or "/" (!back), stored as the mark that reads so.
  void SetOut(unsigned bond, unsigned end, bool back);
  bool OutIsBack(unsigned bond, unsigned end) const;
  bool QualifiesForDirections(const KxBondBase& bond) const;
  // The bond-direction pass from one atom, depth first in traversal order, with an explicit
  // stack; a double bond whose stereo cannot be written ends the work at its atom.
  void AssignBondDirectionsFrom(unsigned atom, std::vector<uint8_t>& atomFlags, std::vector<uint8_t>& bondFlags);
  // Marks the double bond dbl; false when its stereo cannot be written.
  bool MarkDoubleBond(unsigned dbl);
  unsigned NewRingLabel();
  void WriteAtomText(unsigned atom);
  void WriteRingLabel(unsigned label);

  void ExploreOrderings(unsigned start, KxOrderingSearch& search, KxOrderingComparer& comparer);

  bool m_hasAtomStereo;
  bool m_hasBondStereo;
  // One byte per rank for CompareAtomStereo, and the ranks it set.
  std::vector<uint8_t> m_stereoSeen;
  std::vector<KxAtomBase*> m_stereoList;
  std::vector<KxOrderingSearchStats> m_searchStats;

  // Ring-closure labels 1 to 99: -1 free, else the index of the bond held open under it.
  int32_t m_labels[100] = {};
  int32_t m_highestLabel = 0;  // of the current component
  std::string m_text;
  bool m_keepWritten = false;
  std::vector<KxAtomBase*> m_written;
};

// 3 for an aromatic bond, else twice the order: triple, double, aromatic, single.
unsigned KxSmiBondCode(const KxBondBase& bond);

}  // namespace KxChem
