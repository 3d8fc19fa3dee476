/*
 * Looks for a small labelled path, ring or branched centre in a molecule or query. Paths and rings
 * are found by backtracking walks, branches by greedy placement. The public functions at the end
 * choose the route: a molecule test first asks ScopedGraph for an array graph and runs the Graph
 * walks on it, else it walks atom and bond objects, as the query tests do. Side classes tell the
 * object walks how to read elements and bond codes. Atoms stay distinct through VisitMarks on
 * objects and through a list of placed atoms on graphs. Both routes must give the same answer, so
 * a rule changed in one must change in the other.
 */
#include "chem/search/screen_fragment_tests.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "chem/model/query_mol.h"
#include "chem/search/expr_analysis.h"
#include "chem/search/match_target.h"
#include "chem/search/screen_graph_shape.h"
#include "chem/search/screen_plain_graph.h"
#include "chem/search/screen_query_parts.h"
#include "platform/temp_array.h"
#include "system/iter_handle.h"

namespace KxChem {
namespace {

using KxSystem::KxIter;

// One byte per atom index, cleared: on the stack for molecules of up to 4080 atom indices.
class VisitMarks {
 public:
  // m_size is read to size m_scratch, which works because the fields are initialised in the order
  // they are declared.
  explicit VisitMarks(const KxMolBase& mol) : m_size(mol.GetMaxAtomIdx()), m_scratch(m_size) {
    m_marks = static_cast<unsigned char*>(m_scratch.data());
    Clear();
  }
  void Clear() { std::memset(m_marks, 0, m_size); }
  // An atom beyond the marks counts as visited: it can take no part.
  bool Visited(const KxAtomBase& atom) const { return atom.GetIdx() >= m_size || m_marks[atom.GetIdx()]; }
  // A write for an atom beyond the marks is dropped, which keeps the array in bounds and agrees
  // with Visited reporting such an atom as taken.
  void Set(const KxAtomBase& atom, bool on) {
    if (atom.GetIdx() < m_size) m_marks[atom.GetIdx()] = on ? 1 : 0;
  }

 private:
  unsigned m_size;
  KxPlatform::KxTempArray m_scratch;
  unsigned char* m_marks;
};

// The analysis must answer True, not merely name a possible element. For [O,N] asked for element 8
// this returns false, since a match may be nitrogen.
bool AtomFixesElement(const KxAtomBase& atom, int element) {
  if (!atom.IsA(KxQAtomBase::KxClassId)) return false;
  int32_t z = 0;
  return KxExprAnalyzeElement(static_cast<const KxQAtomBase&>(atom).GetExpr(), z) == KxExprTriState::True &&
         z == element;
}

const KxQBondBase* AsQueryBond(const KxBondBase* bond) {
  return bond && bond->IsA(KxQBondBase::KxClassId) ? static_cast<const KxQBondBase*>(bond) : nullptr;
}

// With the allowance, an aromatic bond stored with order 2 passes code 1. Without it the stored
// order must equal the code.
bool MoleculeBondHasCode(const KxBondBase& bond, int code, bool allowance) {
  return code == 0 || bond.GetOrder() == static_cast<unsigned>(code) || (allowance && bond.IsAromatic());
}

// The two sides differ only in how an atom shows its element and a bond its code.
struct MoleculeSide {
  static bool Is(const KxAtomBase& atom, int element) { return atom.GetAtomicNum() == static_cast<unsigned>(element); }
  static bool Has(const KxBondBase* bond, int code, bool allowance) {
    return bond && MoleculeBondHasCode(*bond, code, allowance);
  }
  // The molecule ring's first bond takes an aromatic bond whatever the allowance.
  static bool HasFirst(const KxBondBase* bond, int code, bool) { return Has(bond, code, true); }
};

struct QuerySide {
  static bool Is(const KxAtomBase& atom, int element) { return AtomFixesElement(atom, element); }
  static bool Has(const KxBondBase* bond, int code, bool allowance) {
    return KxScreenQueryBondHasCode(AsQueryBond(bond), code, allowance);
  }
  // Unlike the molecule side, the first query bond gets no extra leniency: it is held to the same
  // allowance as the rest of the ring.
  static bool HasFirst(const KxBondBase* bond, int code, bool allowance) { return Has(bond, code, allowance); }
};

// Depth-first search for a path from each atom of its first element. It keeps references to the
// molecule and the fragment, so both must outlive the search. Five numbers e0, c1, e1, c2, e2 give
// m_steps = 5 / 2 = 2 bonds to walk.
template <class Side>
class PathSearch {
 public:
  PathSearch(const KxMolBase& mol, const std::vector<int>& path)
      : m_mol(mol), m_path(path), m_steps(unsigned(path.size() / 2)), m_allowance(KxScreenAromaticAllowance(path)),
        m_marks(mol), m_view(KxFindMatchTargetView(mol)) {}

  bool Run() {
    if (m_path.empty()) return false;
    for (KxIter<KxAtomBase> a(m_mol.GetAtoms()); a; ++a) {
      if (!Side::Is(**a, m_path[0]) || m_marks.Visited(**a)) continue;
      // The start is marked before the walk so that the path cannot come back through it, and
      // unmarked afterwards so that paths from other starts may use it.
      m_marks.Set(**a, true);
      const bool found = From(**a, 0);
      m_marks.Set(**a, false);
      if (found) return true;
    }
    return false;
  }

 private:
  // Depth is bounded by the fragment's length, a constant of the caller.
  bool From(const KxAtomBase& atom, unsigned depth) {
    // The step from depth to depth + 1 reads its code at 2 * depth + 1 and its element at 2 *
    // depth + 2. With two steps the last read is index 4, the end of a five-number path.
    if (depth == m_steps) return true;
    const int code = m_path[2 * depth + 1], element = m_path[2 * depth + 2];
    // The callback returns true to go on to the next neighbour and false to stop, so a visit that
    // was cut short means the path was completed; hence the negation.
    return !KxVisitNeighbours(m_view, atom, [&](const KxAtomBase& b) {
      if (m_marks.Visited(b) || !Side::Is(b, element)) return true;
      if (!Side::Has(m_mol.GetBond(&atom, &b), code, m_allowance)) return true;
      m_marks.Set(b, true);
      const bool found = From(b, depth + 1);
      // The mark is taken back whether or not the walk succeeded, since another branch of the
      // search may need this atom at a different depth.
      m_marks.Set(b, false);
      return !found;
    });
  }

  const KxMolBase& m_mol;
  const std::vector<int>& m_path;
  unsigned m_steps;
  bool m_allowance;
  VisitMarks m_marks;
  const KxMatchTargetView* m_view;
};

// Depth-first search for a closed walk over ring bonds. Atoms outside the set are marked as
// visited at construction and stay so: Run and Close test Visited before they mark an atom, so
// they unmark none but their own.
template <class Side>
class RingSearch {
 public:
  RingSearch(const KxMolBase& mol, const std::vector<int>& ring, const std::vector<bool>& atomSet)
      : m_mol(mol), m_ring(ring), m_size(unsigned(ring.size() / 2)), m_allowance(KxScreenAromaticAllowance(ring)),
        m_marks(mol), m_view(KxFindMatchTargetView(mol)) {
    for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a)
      if (a->GetIdx() >= atomSet.size() || !atomSet[a->GetIdx()]) m_marks.Set(**a, true);
  }

  bool Run() {
    // No simple cycle has fewer than three atoms (two would run out and back over one bond).
    if (m_size < 3 || m_size > m_mol.NumAtoms()) return false;
    // Each atom of the first element is tried as the start, and Close then follows the codes in
    // one direction. Trying both neighbours of a start covers both ways round a ring.
    for (KxIter<KxAtomBase> s(m_mol.GetAtoms()); s; ++s) {
      if (m_marks.Visited(**s) || !Side::Is(**s, m_ring[0])) continue;
      for (KxIter<KxBondBase> b(s->GetBonds()); b; ++b) {
        // The first bond is taken here rather than in Close because it has its own rule. On Kekulé
        // benzene, codes 1, 1, 2, 1, 2, 1 have no allowance, yet they match: a double aromatic
        // bond passes as the first 1, and the remaining 1, 2, 1, 2, 1 fit the stored orders.
        if (!b->IsInRing() || !Side::HasFirst(*b, m_ring[1], m_allowance)) continue;
        const KxAtomBase* next = b->GetNbr(*s);
        if (!next) continue;
        m_start = *s;
        m_marks.Set(**s, true);
        const bool found = Close(*next, 1);
        m_marks.Set(**s, false);
        if (found) return true;
      }
    }
    return false;
  }

 private:
  // Depth is bounded by the fragment's length, a constant of the caller.
  bool Close(const KxAtomBase& atom, unsigned depth) {
    // This must come before the Visited test: the start is still marked, so the closing step would
    // otherwise be refused. For a three-atom ring, Close places atoms at depths 1 and 2, and at
    // depth 3 it accepts nothing but the start.
    if (depth == m_size) return &atom == m_start;
    if (m_marks.Visited(atom) || !Side::Is(atom, m_ring[2 * depth])) return false;
    const int code = m_ring[2 * depth + 1];
    const auto step = [&](const KxBondBase* b, const KxAtomBase* next) {
      if (!b->IsInRing() || !Side::Has(b, code, m_allowance) || !next) return false;
      m_marks.Set(atom, true);
      const bool found = Close(*next, depth + 1);
      m_marks.Set(atom, false);
      return found;
    };
    if (m_view) {
      // The view's arcs are the atom's bonds in their own order, each with its far atom.
      const KxMatchArc *arc, *end;
      m_view->Arcs(atom.GetIdx(), arc, end);
      for (; arc != end; ++arc)
        if (step(arc->bond, arc->nbr)) return true;
      return false;
    }
    for (KxIter<KxBondBase> b(atom.GetBonds()); b; ++b)
      if (step(*b, b->GetNbr(&atom))) return true;
    return false;
  }

  const KxMolBase& m_mol;
  const std::vector<int>& m_ring;
  unsigned m_size;
  bool m_allowance;
  VisitMarks m_marks;
  const KxMatchTargetView* m_view;
  // Set by Run before it calls Close, which compares against it by address.
  const KxAtomBase* m_start = nullptr;
};

// Stricter than KxScreenQueryBondHasCode, as branches have no aromatic allowance. The default
// SMARTS bond, single or aromatic, therefore fails code 1, while an explicit "-" passes.
bool QueryFixesOrder(const KxBondBase* bond, int code) {
  const KxQBondBase* q = AsQueryBond(bond);
  int32_t order = 0;
  return q && KxExprAnalyzeBondOrder(q->GetExpr(), order) == KxExprTriState::True && order == code;
}

// An aromatic bond counts here by its stored order alone.
struct MoleculeBranches {
  static bool Is(const KxAtomBase& atom, int element) { return MoleculeSide::Is(atom, element); }
  static bool Has(const KxBondBase* bond, int code) { return bond && bond->GetOrder() == static_cast<unsigned>(code); }
};

struct QueryBranches {
  static bool Is(const KxAtomBase& atom, int element) { return AtomFixesElement(atom, element); }
  static bool Has(const KxBondBase* bond, int code) { return QueryFixesOrder(bond, code); }
};

// One greedy pass over the branches of one kind (non-zero codes, or code 0): each takes the
// first free neighbour that fits, for good.
template <class Side>
bool PlaceBranches(const KxAtomBase& centre, const std::vector<int>& branches, bool ringOnly, bool coded,
                   VisitMarks& marks, const KxMatchTargetView* view) {
  // An empty list places nothing and succeeds, so the centre's own conditions then decide. The
  // bound i + 1 keeps the element read inside the vector.
  for (size_t i = 0; i + 1 < branches.size(); i += 2) {
    const int code = branches[i], element = branches[i + 1];
    if ((code != 0) != coded) continue;
    const bool placed = !KxVisitNeighbours(view, centre, [&](const KxAtomBase& n) {
      if (marks.Visited(n) || !Side::Is(n, element) || (ringOnly && !n.IsInRing())) return true;
      if (code != 0 && !Side::Has(centre.GetBond(&n), code)) return true;
      // This mark is not undone: it keeps later branches, including those of the second pass, off
      // the same neighbour.
      marks.Set(n, true);
      return false;
    });
    if (!placed) return false;
  }
  return true;
}

template <class Side>
bool CarriesBranches(const KxAtomBase& centre, const std::vector<int>& branches, bool ringOnly, VisitMarks& marks,
                     const KxMatchTargetView* view) {
  // Marks left by the previous centre would hide neighbours that the two centres share.
  marks.Clear();
  // Coded branches go first because they are harder to please. On NC(=O)O with branches {0, 8, 2,
  // 8, 1, 7}, the any-bond oxygen placed first could take the double-bonded one, leaving nothing
  // for 2, 8.
  return PlaceBranches<Side>(centre, branches, ringOnly, true, marks, view) &&
         PlaceBranches<Side>(centre, branches, ringOnly, false, marks, view);
}

// The most atoms of a fragment walked on a plain graph, whose placed atoms live on the stack.
constexpr size_t kGraphFragmentAtoms = 32;

// The molecule's plain graph when a target scope holds one and the fragment (of 2n + 1 or 2n
// numbers) is short enough for it.
const KxScreenPlainGraph* ScopedGraph(const KxMolBase& mol, const std::vector<int>& fragment) {
  // A path of 63 numbers has 31 steps and 32 atoms, just filling the stack array; 65 numbers give
  // 32 and are turned away. Rings and branches of up to 31 entries fit as well.
  if (fragment.size() / 2 >= kGraphFragmentAtoms) return nullptr;
  const KxScreenTargetScope::Facts* facts = KxFindScreenTargetFacts(mol);
  return facts && facts->graph.IsPlain() ? &facts->graph : nullptr;
}

bool GraphBondHasCode(const KxScreenPlainGraph& g, uint32_t bond, int code, bool allowance) {
  return code == 0 || g.BondOrder(bond) == static_cast<unsigned>(code) || (allowance && g.BondAromatic(bond));
}

// Just the first n entries are looked at; those beyond may be unset or left over from an abandoned
// try.
bool Placed(const uint32_t* images, uint32_t n, uint32_t atom) {
  return std::find(images, images + n, atom) != images + n;
}

// The path walk on a plain graph: the same atoms and bonds as the molecule's, read from arrays.
// Depth is bounded by the fragment's length, a constant of the caller.
bool GraphPathFrom(const KxScreenPlainGraph& g, const std::vector<int>& path, bool allowance, uint32_t* images,
                   uint32_t depth) {
  const uint32_t steps = uint32_t(path.size() / 2);
  if (depth == steps) return true;
  const int code = path[2 * depth + 1], element = path[2 * depth + 2];
  // The caller must have filled images[0] to images[depth]. No unmarking is needed on the way
  // back, because the next candidate overwrites images[depth + 1] and Placed reads no further than
  // the current depth.
  const uint32_t atom = images[depth];
  for (uint32_t i = 0; i < g.Degree(atom); ++i) {
    const uint32_t b = g.NbrsBegin(atom)[i];
    if (g.Element(b) != static_cast<unsigned>(element) || Placed(images, depth + 1, b)) continue;
    // Neighbours and arc bonds are parallel arrays, so the same i gives the bond that leads to b.
    if (!GraphBondHasCode(g, g.ArcBondsBegin(atom)[i], code, allowance)) continue;
    images[depth + 1] = b;
    if (GraphPathFrom(g, path, allowance, images, depth + 1)) return true;
  }
  return false;
}

bool GraphHasPath(const KxScreenPlainGraph& g, const std::vector<int>& path) {
  // Guards the read of path[0] below.
  if (path.empty()) return false;
  const bool allowance = KxScreenAromaticAllowance(path);
  uint32_t images[kGraphFragmentAtoms];
  for (uint32_t a = 0; a < g.NumAtoms(); ++a) {
    if (g.Element(a) != static_cast<unsigned>(path[0])) continue;
    images[0] = a;
    if (GraphPathFrom(g, path, allowance, images, 0)) return true;
  }
  return false;
}

// The ring walk on a plain graph, over ring bonds among the atoms of the set; the first bond takes
// an aromatic bond whatever the allowance. Depth is bounded by the fragment's length.
bool GraphRingClose(const KxScreenPlainGraph& g, const std::vector<int>& ring, bool allowance,
                    const std::vector<bool>& atomSet, uint32_t* images, uint32_t atom, uint32_t depth) {
  const uint32_t size = uint32_t(ring.size() / 2);
  // Tested before Placed for the same reason as in RingSearch: the start is already among the
  // images.
  if (depth == size) return atom == images[0];
  // atomSet is indexed by the molecule's atom index, not by the graph's own atom number, so g.Idx
  // translates. An index past the end of the set counts as outside it.
  if (Placed(images, depth, atom) || g.Idx(atom) >= atomSet.size() || !atomSet[g.Idx(atom)] ||
      g.Element(atom) != static_cast<unsigned>(ring[2 * depth]))
    return false;
  images[depth] = atom;
  const int code = ring[2 * depth + 1];
  for (uint32_t i = 0; i < g.Degree(atom); ++i) {
    const uint32_t bond = g.ArcBondsBegin(atom)[i];
    if (!g.BondInRing(bond) || !GraphBondHasCode(g, bond, code, allowance)) continue;
    if (GraphRingClose(g, ring, allowance, atomSet, images, g.NbrsBegin(atom)[i], depth + 1)) return true;
  }
  return false;
}

bool GraphHasRing(const KxScreenPlainGraph& g, const std::vector<int>& ring, const std::vector<bool>& atomSet) {
  const uint32_t size = uint32_t(ring.size() / 2);
  // The lower bound also covers an empty ring, whose first element and code are read below.
  if (size < 3 || size > g.NumAtoms()) return false;
  const bool allowance = KxScreenAromaticAllowance(ring);
  uint32_t images[kGraphFragmentAtoms];
  for (uint32_t s = 0; s < g.NumAtoms(); ++s) {
    if (g.Idx(s) >= atomSet.size() || !atomSet[g.Idx(s)] || g.Element(s) != static_cast<unsigned>(ring[0])) continue;
    images[0] = s;
    for (uint32_t i = 0; i < g.Degree(s); ++i) {
      const uint32_t bond = g.ArcBondsBegin(s)[i];
      if (!g.BondInRing(bond) || !GraphBondHasCode(g, bond, ring[1], true)) continue;
      if (GraphRingClose(g, ring, allowance, atomSet, images, g.NbrsBegin(s)[i], 1)) return true;
    }
  }
  return false;
}

// The greedy branch placement on a plain graph: each branch takes the first free neighbour, in
// arc order, that fits.
bool GraphCarriesBranches(const KxScreenPlainGraph& g, uint32_t centre, const std::vector<int>& branches,
                          bool ringOnly) {
  uint32_t taken[kGraphFragmentAtoms];
  uint32_t n = 0;
  // The two passes of PlaceBranches in one loop: true places the coded branches, false those of
  // code 0.
  for (const bool coded : {true, false})
    for (size_t i = 0; i + 1 < branches.size(); i += 2) {
      const int code = branches[i], element = branches[i + 1];
      if ((code != 0) != coded) continue;
      uint32_t a = 0;
      for (; a < g.Degree(centre); ++a) {
        const uint32_t nbr = g.NbrsBegin(centre)[a];
        if (Placed(taken, n, nbr) || g.Element(nbr) != static_cast<unsigned>(element) ||
            (ringOnly && !g.AtomInRing(nbr)))
          continue;
        if (code != 0 && g.BondOrder(g.ArcBondsBegin(centre)[a]) != static_cast<unsigned>(code)) continue;
        break;
      }
      // The scan ran through all neighbours without a fit. As earlier choices are never revisited,
      // the centre fails at once.
      if (a == g.Degree(centre)) return false;
      taken[n++] = g.NbrsBegin(centre)[a];
    }
  return true;
}

// The conditions on the centre must match those of the object walk in KxScreenHasBranchedFragment.
// With ringOnly the centre itself is not tested for being in a ring, only its neighbours are.
bool GraphHasBranches(const KxScreenPlainGraph& g, int centre, const std::vector<int>& branches, bool ringOnly) {
  for (uint32_t a = 0; a < g.NumAtoms(); ++a)
    if (g.Element(a) == static_cast<unsigned>(centre) && g.HvyDegree(a) > 2 &&
        GraphCarriesBranches(g, a, branches, ringOnly))
      return true;
  return false;
}

// A one-atom query of recursive SMARTS alternatives holds a fragment when each alternative does.
template <class Test>
bool ForEveryAlternative(const KxQMolBase& query, bool& answer, Test test) {
  // The return value says whether the query was split, and answer has a meaning only when it was.
  // After the first alternative that fails, the remaining ones are not tested.
  std::vector<const KxQMolBase*> alternatives;
  if (!KxSplitQueryRecursiveOr(alternatives, query)) return false;
  answer = true;
  for (const KxQMolBase* p : alternatives) answer = answer && test(*p);
  return true;
}

}  // namespace

// A 3 ends the scan even after a 0 was seen: {6, 0, 6, 3, 6} sets any at index 1 and returns false
// at index 3. Branch lists keep their codes at even positions, so this must not be asked of them.
bool KxScreenAromaticAllowance(const std::vector<int>& fragment) {
  bool any = false;
  for (size_t i = 1; i < fragment.size(); i += 2) {
    if (fragment[i] == 3) return false;
    any = any || fragment[i] == 0;
  }
  return any;
}

bool KxScreenQueryBondHasCode(const KxQBondBase* bond, int code, bool allowance) {
  // The null test precedes the code 0 shortcut, so a missing bond fails even where any bond would
  // do.
  if (!bond) return false;
  if (code == 0) return true;
  int32_t order = 0;
  const KxExprTriState answer = KxExprAnalyzeBondOrder(bond->GetExpr(), order);
  if (answer == KxExprTriState::True) return order == code;
  if (!allowance || answer == KxExprTriState::False) return false;
  bool aromatic = false;
  // An Unknown order analysis still leaves its candidate in order. For "order 1 or aromatic" both
  // analyses are Unknown, with order 1 and aromatic true, so code 1 passes under the allowance and
  // code 2 does not.
  return KxExprAnalyzeAromatic(bond->GetExpr(), aromatic) == KxExprTriState::Unknown && aromatic && order == code;
}

bool KxScreenHasPathFragment(const KxMolBase& mol, const std::vector<int>& path) {
  if (const KxScreenPlainGraph* g = ScopedGraph(mol, path)) return GraphHasPath(*g, path);
  return PathSearch<MoleculeSide>(mol, path).Run();
}

bool KxScreenQueryHasPathFragment(const KxQMolBase& query, const std::vector<int>& path) {
  bool answer = false;
  if (ForEveryAlternative(query, answer, [&](const KxQMolBase& p) { return KxScreenQueryHasPathFragment(p, path); }))
    return answer;
  // A path of k bonds needs k + 1 atoms. This has to follow the split: [$(NCO)] is a single atom,
  // so a two-bond path would be refused here before its alternative was looked into.
  if (path.size() / 2 >= query.NumAtoms()) return false;
  return PathSearch<QuerySide>(query, path).Run();
}

bool KxScreenHasRingFragmentInAtomSet(const KxMolBase& mol, const std::vector<int>& ring,
                                      const std::vector<bool>& atomSet) {
  if (const KxScreenPlainGraph* g = ScopedGraph(mol, ring)) return GraphHasRing(*g, ring, atomSet);
  return RingSearch<MoleculeSide>(mol, ring, atomSet).Run();
}

// Alternatives are not split as in the path and branch twins: atomSet refers to the atoms of this
// query, not to those inside its recursive SMARTS. [$(C1CC1)] therefore holds no ring.
bool KxScreenQueryHasRingFragmentInAtomSet(const KxQMolBase& query, const std::vector<int>& ring,
                                           const std::vector<bool>& atomSet) {
  return RingSearch<QuerySide>(query, ring, atomSet).Run();
}

bool KxScreenHasBranchedFragment(const KxMolBase& mol, int centre, const std::vector<int>& branches, bool ringOnly) {
  if (const KxScreenPlainGraph* g = ScopedGraph(mol, branches)) return GraphHasBranches(*g, centre, branches, ringOnly);
  // One set of marks serves all centres, which avoids an allocation per centre; CarriesBranches
  // clears it each time.
  VisitMarks marks(mol);
  const KxMatchTargetView* view = KxFindMatchTargetView(mol);
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a)
    if (MoleculeSide::Is(**a, centre) && a->GetHvyDegree() > 2 &&
        CarriesBranches<MoleculeBranches>(**a, branches, ringOnly, marks, view))
      return true;
  return false;
}

bool KxScreenQueryHasBranchedFragment(const KxQMolBase& query, int centre, const std::vector<int>& branches,
                                      bool ringOnly) {
  bool answer = false;
  if (ForEveryAlternative(query, answer, [&](const KxQMolBase& p) {
        return KxScreenQueryHasBranchedFragment(p, centre, branches, ringOnly);
      }))
    return answer;
  VisitMarks marks(query);
  const KxMatchTargetView* view = KxFindMatchTargetView(query);
  // The ring condition on the centre is extra to the molecule test, so with ringOnly a chain
  // centre with four ring neighbours passes as a molecule but fails as a query.
  for (KxIter<KxQAtomBase> a(query.GetQAtoms()); a; ++a)
    if (a->GetHvyDegree() >= 3 && (!ringOnly || a->IsInRing()) && AtomFixesElement(**a, centre) &&
        CarriesBranches<QueryBranches>(**a, branches, ringOnly, marks, view))
      return true;
  return false;
}

}  // namespace KxChem
