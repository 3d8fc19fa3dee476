// The ring machinery of the screen counts: one cycle search per ring size from 3 to 30, the
// rings it finds as atom-bond sets (all of them, or those aromatic for a screen type), the atoms
// and bonds of the rings of one size, and the ring-system size test.
//
// A ring is every simple cycle of exactly n atoms, once per distinct atom set, whether or not it
// is a smallest ring: naphthalene has two 6-rings and a 10-ring. On a query the same searches
// run over the query's own graph.
//
// Cut answers. A cycle search collects at most KxScreenMaxRings rings and tries at most
// KxScreenRingPlacementCap candidate placements per question (the match limit alone does not
// bound an odd-cycle search on a fused carbon sheet, which would try ~10^9). A ring list that
// either bound stopped may miss rings: it is cut, and the iterators say so through their cut
// flag. The contract for everything built on the rings:
// - on a molecule a cut list saturates: counts answer KxScreenSaturated, tests answer true, so a
//   molecule screen keeps every bit a query might need;
// - on a query a cut list counts what it found, which only lowers what the query demands.
// KxScreenHasRingSystemSizes applies it itself, telling a query by its class (KxQMolBase).
//
// Threads: each search is built once, on the first call of KxScreenGetRingSearch for its size,
// under a once flag, and only read afterwards; every function here may run on several threads at
// once on different molecules.
//
// Sharing: a screen asks for the rings of one size many times (each ring count walks them
// again). A KxScreenRingScope keeps what the searches here find on its molecule, so that each is
// searched once per screen. On a molecule (not a query's graph) the scope answers a size whose
// search is proven to stop uncut from the cycle walk of screen_ring_cycles.h, with the same rings
// in the same order, instead of the search.
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "system/iter_base.h"

namespace KxChem {

class KxAtomBase;
class KxAtomBondSet;
class KxExprBase;
class KxMolBase;
class KxQMolBase;
class KxScreenCycleWalk;
class KxSubSearch;
class KxMatchTargetScope;

using KxSystem::KxIterBase;

constexpr int KxScreenMinRingSize = 3;
constexpr int KxScreenMaxRingSize = 30;
constexpr unsigned KxScreenMaxRings = 4096;
constexpr uint64_t KxScreenRingPlacementCap = 1000000;
// What a molecule count built on a cut ring list answers.
constexpr unsigned KxScreenSaturated = UINT_MAX;

// While it lives, the ring lists, ring markings and ring-size tests of this file on mol, asked on
// the thread that made the scope, are found once and then answered from memory, with the same
// rings in the same order and the same cut flags. mol must not change and must outlive the
// scope. Scopes nest (a query screen opens one inside a molecule's); each answers for its own
// molecule, and one made while the innermost is on the same molecule (not grid-shaped) uses that
// one's memory (KxScreenMoleculeScope). The iterators handed out under a scope must be deleted
// before it ends. The scope also opens a match-target scope on mol (match_target.h), so the screen
// patterns' searches walk its flat view.
class KxScreenRingScope {
 public:
  explicit KxScreenRingScope(const KxMolBase& mol);
  ~KxScreenRingScope();
  KxScreenRingScope(const KxScreenRingScope&) = delete;
  KxScreenRingScope& operator=(const KxScreenRingScope&) = delete;

  struct Memory;

 private:
  std::unique_ptr<Memory> m_memory;
  std::unique_ptr<KxMatchTargetScope> m_targets;
};

// Under a scope on mol (made on this thread), the answer kept for key, found by answer on the
// first ask; without one, answer() each time. For other facts of mol's rings that the counts of
// a screen ask again and again; key must hold everything the answer depends on besides mol.
bool KxScreenRingScopeAnswer(const KxMolBase& mol, const std::vector<unsigned>& key,
                             const std::function<bool()>& answer);

// Under a scope on mol (made on this thread), the n-rings of KxScreenRingIterator when they are
// known to be every n-cycle of mol once: found by the cycle walk, uncut, and no ring's atom set
// holding another n-cycle. Else null (without a scope, on a query's graph, where the search ran).
const std::vector<std::unique_ptr<KxAtomBondSet>>* KxScreenEveryCycleOnce(const KxMolBase& mol, int n);

// The atoms of mol flagged as ring atoms, counted once under a scope on mol (made on this thread).
unsigned KxScreenCountRingAtoms(const KxMolBase& mol);

// The cycle walk (screen_ring_cycles.h) a scope on mol made on this thread keeps for it, made on
// the first ask; null without a scope and on a query's graph.
const KxScreenCycleWalk* KxScreenFindCycleWalk(const KxMolBase& mol);

// KxAtomIsInRingSize, kept under a scope on the atom's molecule (made on this thread): the
// screen patterns' ring-size primitives ask it for the same atoms over and over.
bool KxScreenAtomIsInRingSize(const KxAtomBase& atom, unsigned size);

// The cycle search "*1~*~...~*~1" of n atoms, owned by the process; null for n outside 3 to 30.
const KxSubSearch* KxScreenGetRingSearch(int n);

// The expressions every atom and every bond of the cycle searches carry (the parser's ring and
// minimum-degree tests of "*" and "~"), read from the search of three atoms.
void KxScreenRingSearchTests(const KxExprBase*& atomTest, const KxExprBase*& bondTest);

// New iterators (the caller deletes them) over the n-membered rings of mol, in the order the
// search finds them; each set holds the n atoms and the n bonds in cycle order. Empty for a size
// without search. cut (when given) tells whether the list may miss rings.
KxIterBase<KxAtomBondSet>* KxScreenRingIterator(const KxMolBase& mol, int n, bool* cut = nullptr);
// The rings aromatic for the screen type (1 Molecule, 2 MDL, 3 SMARTS): every atom aromatic;
// for the MDL type a 6-ring also when its bond orders alternate 1 and 2, or when it has an
// aromatic bond, an aromatic-or-double bond and at least three aromatic-or-single bonds.
KxIterBase<KxAtomBondSet>* KxScreenAromaticRingIterator(const KxMolBase& mol, int n, int screenType,
                                                        bool* cut = nullptr);
// The query rings the trees make aromatic for the type: for types 1 and 3 every atom fixes
// aromatic; for type 2 all bonds but at most one fix aromatic, or (6-rings) every bond fixes it
// or leaves aromatic open. No ring for another type.
KxIterBase<KxAtomBondSet>* KxScreenQueryAromaticRingIterator(const KxQMolBase& query, int n, int screenType,
                                                             bool* cut = nullptr);

// Marks (by atom and bond index, resized to GetMaxAtomIdx and GetMaxBondIdx) every atom lying on
// an n-membered ring, going round one such ring from each ring atom not marked yet; bonds of
// rings reached only through marked atoms may stay unmarked. True when some atom is marked.
// Reads the ring flags as they stand; not bounded by the search caps (it asks the ring
// perception for one ring per atom).
bool KxScreenCollectRingsOfSize(const KxMolBase& mol, int n, std::vector<bool>& atomMarks,
                                std::vector<bool>& bondMarks);
bool KxScreenMarkRingsOfSize(const KxMolBase& mol, int n, std::vector<bool>& atomMarks);

// Whether the molecule has a cycle of one of the sizes (tried in list order, sizes 3 to 30),
// trying only sizes up to the largest ring system's atom count. systemCount and systems are what
// KxLabelRingSystems wrote (1-based by atom index, 0 for chain atoms). A cut search answers true
// on a molecule and counts as no cycle on a query graph.
bool KxScreenHasRingSystemSizes(const KxMolBase& mol, unsigned systemCount, const std::vector<unsigned>& systems,
                                const std::vector<int>& sizes);

}  // namespace KxChem
