// Ring questions of the macrocycle layout asked of one ring-system copy: rings of an exact size
// through an atom or bond, one such ring in order, branch sizes and close contacts.
//
// Every path search of one layout draws on one step budget, since the number of simple paths in
// a system of fused rings grows exponentially with its size: once the budget is spent, no
// further ring is found and Exhausted() tells the layout to give up.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace KxChem {

class KxAtomBase;
class KxBondBase;
class KxMolBase;

// Coordinates under construction, by atom index.
using KxMacrocycleCoords = std::map<unsigned, std::pair<float, float>>;

class KxRingPathSearch {
 public:
  static constexpr std::uint64_t kDefaultBudget = 1000000;
  explicit KxRingPathSearch(std::uint64_t budget = kDefaultBudget) : m_budget(budget) {}

  // Whether the bond (atom) lies on a simple cycle of exactly n ring bonds; answers for bonds are
  // remembered.
  bool BondInRingSize(const KxBondBase& bond, unsigned n);
  bool AtomInRingSize(const KxAtomBase& atom, unsigned n);
  // One ring of exactly n atoms through atom, in ring order from it: a depth-first search over
  // the bonds that lie in rings of n atoms, in each atom's bond order, without revisiting an
  // atom. False for a null atom, n < 3 or when there is none.
  bool FindRingPath(const KxAtomBase* atom, unsigned n, std::vector<KxAtomBase*>& path);

  bool Exhausted() const { return m_exhausted; }

 private:
  bool Spend();
  // The atom's ring bonds, listed once per atom of the molecule the search first meets.
  const std::vector<KxBondBase*>& RingBonds(const KxAtomBase& atom);
  // Ring-bond distances from `to` without `skip`, up to limit, into m_dist (others unset).
  void Distances(const KxAtomBase* to, const KxBondBase* skip, unsigned limit);
  // A simple path of `length` bonds from `from` to `to` over ring bonds other than `skip`, each
  // bond accepted by `usable`.
  template <class Usable>
  bool PathOfLength(const KxAtomBase* from, const KxAtomBase* to, const KxBondBase* skip, unsigned length,
                    Usable usable, std::vector<KxAtomBase*>* path);

  std::uint64_t m_budget;
  bool m_exhausted = false;
  std::map<std::pair<unsigned, unsigned>, bool> m_bondAnswers;  // (bond index, n)
  const KxMolBase* m_mol = nullptr;
  std::vector<std::vector<KxBondBase*>> m_ringBonds;  // by atom index
  std::vector<std::uint8_t> m_listed;
  std::vector<unsigned> m_dist;     // by atom index
  std::vector<unsigned> m_touched;  // atom indices whose m_dist is set
  unsigned m_generation = 0;        // counts the distance tables made
};

// The smallest n from 9 up to min(atom count, 64) such that some atom lies in a ring of exactly
// n atoms, else 0 (the layout handles no larger ring).
unsigned KxSmallestMacrocycleSize(const KxMolBase& mol, KxRingPathSearch& search);
// The atom's bonds that lie in a ring of exactly n atoms.
unsigned KxCountBondsInRingSize(const KxAtomBase& atom, unsigned n, KxRingPathSearch& search);
// The atoms reachable from start without passing ringAtom, start included, counted up to cap.
unsigned KxBranchSize(const KxAtomBase& start, const KxAtomBase& ringAtom, unsigned cap = ~0u);
// Pairs of atoms in coords, not bonded to each other, closer than 0.6.
unsigned KxCountCloseContacts(const KxMacrocycleCoords& coords, const KxMolBase& mol);

// Draws the ring as a regular polygon from its first two consecutive atoms that are both in
// coords, side equal to their distance, adding the atoms not yet in coords; atoms already there
// keep their place and the walk turns towards them. Mode 1 turns counter-clockwise, mode 2
// clockwise, mode 0 the way with fewer atoms of other rings closer than 0.6 to the new points,
// on a tie the one whose first new point lies farther from (cx, cy). False below 3 atoms, without
// two consecutive placed atoms, or when they coincide.
bool KxPlaceRingOnPolygon(const std::vector<KxAtomBase*>& ring, float cx, float cy, KxMacrocycleCoords& coords,
                          int mode);

}  // namespace KxChem
