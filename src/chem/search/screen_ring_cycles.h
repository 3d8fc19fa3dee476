// The rings the cycle searches of screen_ring_search.h keep on one molecule, found by a walk over
// its cycle bonds instead of the search: the same rings in the same order, each with its atoms
// and bonds in the same order, wherever the search is proven to stop uncut.
//
// The search "*1~*~...~*~1" of n atoms places pattern atom 0 on each target atom in GetAtoms
// order, then grows two arms from it, each atom's bonds taken in GetBonds order: pattern atom 1,
// then n-1, then 2, n-2, and so on, and last checks the bond closing the ring. Its unique mode
// keeps the first match of each atom set. A match holding an atom earlier than its root repeats
// an atom set met from that earlier atom, so what it keeps is, root by root, the first match of
// each set whose earliest atom is the root. The walk here makes the same moves from each root
// over later atoms only, along bonds on some cycle (no bridge), and drops an arm pair whose ends
// lie further apart than the atoms still to place can span, nor enters a ring system that has no
// n-cycle (as its cycle space tells where its rank is small): it meets the kept matches in the
// same order and keeps the first of each atom set.
//
// The ring searches compile "*" and "~" with the parser's ring and minimum-degree passes, so
// their atoms and bonds ask ring flags and degrees: the walk keeps to the atoms and bonds that
// pass the same tests, read from the search.
//
// The bound. Each candidate the search places extends its partial match, which is a simple path
// of target atoms (one arm read backwards, the root, the other arm), and each such path of j
// atoms is placed once: the search of n atoms places at most the sum over j <= n of the
// non-backtracking walks of j atoms, none of more atoms than a connected part of the searched
// graph holds. Where that sum stays within KxScreenRingPlacementCap the
// search stops uncut and the walk answers; elsewhere (and on a target the search reads otherwise:
// two bonds between one pair of atoms, an atom index beyond GetMaxAtomIdx, a grid-shaped
// molecule, whose ring searches are skipped with a warning) the caller keeps the search.
//
// Reads a molecule, not a query's graph. The molecule and the view must outlive the walk and not
// change; one walk serves one thread (it counts the bound's levels as they are asked).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace KxChem {

class KxAtomBondSet;
class KxExprBase;
class KxMatchTargetView;

class KxScreenCycleWalk {
 public:
  // Over the atoms and bonds of the view that pass the tests (null passes all), as the search's
  // pattern atoms and bonds test them: the ring searches' tests are alike on every atom and bond
  // of every size (KxScreenRingSearchTests).
  KxScreenCycleWalk(const KxMatchTargetView& view, const KxExprBase* atomTest, const KxExprBase* bondTest);
  ~KxScreenCycleWalk();
  KxScreenCycleWalk(const KxScreenCycleWalk&) = delete;
  KxScreenCycleWalk& operator=(const KxScreenCycleWalk&) = delete;

  // Whether the walk answers for the search of n atoms (3 to 30).
  bool Answers(int n) const;
  // The rings that search keeps, in its order, with its cut flag: cut when it stops at most
  // rings (the first most of them kept, as the search's match limit keeps them). oncePerSet (when
  // given) tells whether the list is uncut and no ring's atom set holds another n-cycle, so that
  // the rings are every n-cycle of the molecule once. Answers(n) first.
  void Collect(int n, unsigned most, std::vector<std::unique_ptr<KxAtomBondSet>>& rings, bool& cut,
               bool* oncePerSet = nullptr) const;
  // Whether the molecule has a cycle of n atoms. Answers(n) first.
  bool HasCycle(int n) const;

  // The bound of the search's placements for n atoms, as defined above (saturating).
  double PlacementBound(int n) const;

  // Whether the walk reads the target as the searches do (see above); the questions below are
  // answered only then.
  bool Regular() const;
  // Whether the graph walked is every bond flagged as a ring bond (not to the atom itself) with its
  // atoms: both atoms of each such bond pass the atom test, as the ring searches' tests do on a
  // molecule whose flags were perceived. Regular() included.
  bool WalksFlaggedRingBonds() const;
  // Whether two atoms are joined by three paths along cycle bonds that share no atom but the two
  // and each pass through one at least (a subdivided K(2,3), as in a bridged bicycle). A graph
  // holding such a pair maps into a target only onto such a pair of the target's. Answers true,
  // without looking, for a ring system with more than 64 atoms of three or more cycle bonds.
  bool HasThreePathPair() const;

  struct Graph;

 private:
  std::unique_ptr<Graph> m_graph;
};

}  // namespace KxChem
