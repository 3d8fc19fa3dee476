// The SMILES writer's ranking: the canonical ranking refined by cis/trans and tetrahedral stereo
// so that stereoisomers get a canonical order, with an exhaustive ordering search where stereo
// leaves ties that refinement cannot settle.
#pragma once

#include <cstdint>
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

 private:
  void ExploreOrderings(unsigned start, KxOrderingSearch& search, KxOrderingComparer& comparer);

  bool m_hasAtomStereo;
  bool m_hasBondStereo;
  // One byte per rank for CompareAtomStereo, and the ranks it set.
  std::vector<uint8_t> m_stereoSeen;
  std::vector<KxAtomBase*> m_stereoList;
  std::vector<KxOrderingSearchStats> m_searchStats;
};

}  // namespace KxChem
