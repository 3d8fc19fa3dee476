/*
 * Settles the ties the ranking left by trying neighbour orders and keeping one ordering for each
 * component. SearchStereoOrder runs a depth-first walk from the start atoms of a component; the
 * walk fills a working ordering and, where tied neighbours allow no direct choice, goes through
 * their permutations. KxOrderingComparer decides which ordering to keep, and the same comparison
 * then puts the components in sequence. The result becomes the total order only if it holds each
 * ranked atom once; otherwise the ranking stays as it was.
 */
#include "chem/notation/canon/stereo_order_search.h"

#include <algorithm>

#include "chem/model/chem_predicates.h"
#include "chem/model/model_tags.h"
#include "chem/model/mol_base.h"
#include "chem/notation/canon/smi_canon_ranker.h"
#include "chem/perception/components.h"
#include "chem/perception/hydrogen_suppression.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

// The state of one search from one start atom.
struct KxOrderingSearch {
  // One placement to take back: the slot, what it held before, and the atom put there.
  struct Undo {
    uint32_t pos, previous, atom;
  };
  std::vector<uint8_t> unavailable;  // by atom index: placed, or outside the component searched
  KxOrdering working, best;
  std::vector<uint32_t> position;  // by atom index: position in the ranked array
  unsigned placed = 0;
  unsigned size = 0;
  // Counts placements over all start atoms of a component, so the limit is shared between them.
  uint64_t counter = 0;
  uint64_t limit = 0;
  uint64_t permutations = 0;
  // What placements changed since the outermost permutation group began: undoing it restores
  // the availability and the working ordering saved at any group's start, stale entries included.
  std::vector<Undo> log;
  // How many permutation groups are open, one inside another; placements are logged only while
  // this is above 0.
  unsigned permuting = 0;
};

namespace {

// The limit is looked at between permutations and between start atoms, so a pass under way is
// finished even when it goes past the number.
constexpr uint64_t kPlacementLimit = 200000;

// Stable, safe for any comparator, and for the few groups of one atom what a small sort does.
template <class T, class Less>
void InsertionSort(std::vector<T>& v, const Less& less) {
  for (size_t i = 1; i < v.size(); ++i)
    for (size_t j = i; j > 0 && less(v[j], v[j - 1]); --j) std::swap(v[j], v[j - 1]);
}

// A stable merge sort that stays in bounds whatever the comparator answers.
template <class T, class Less>
void StableMergeSort(std::vector<T>& v, const Less& less) {
  std::vector<T> tmp(v.size());
  for (size_t width = 1; width < v.size(); width *= 2) {
    for (size_t lo = 0; lo < v.size(); lo += 2 * width) {
      size_t mid = std::min(lo + width, v.size()), hi = std::min(lo + 2 * width, v.size());
      size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) tmp[k++] = less(v[j], v[i]) ? std::move(v[j++]) : std::move(v[i++]);
      while (i < mid) tmp[k++] = std::move(v[i++]);
      while (j < hi) tmp[k++] = std::move(v[j++]);
    }
    v.swap(tmp);
  }
}

}  // namespace

// ---- KxOrderingComparer ----

void KxOrderingComparer::Positions::Build(const KxOrdering& order, unsigned numAtoms) {
  // `first` is filled only when it has to grow. Otherwise it must already be all KxNoAtom, so each
  // Build needs a Clear before the next one.
  if (first.size() < numAtoms) first.assign(numAtoms, KxNoAtom);
  next.assign(order.size(), KxNoAtom);
  length = 0;
  while (length < order.size() && order[length] != KxNoAtom) ++length;
  // Walked backwards so that each atom's chain runs in ascending positions.
  for (uint32_t p = length; p-- > 0;) {
    // For the ordering {4, 7, 4} this gives first[4] = 0, next[0] = 2 and first[7] = 1, and atom 4
    // enters `used` once.
    uint32_t atom = order[p];
    if (first[atom] == KxNoAtom) used.push_back(atom);
    next[p] = first[atom];
    first[atom] = p;
  }
}

// Resets just the entries that Build touched, so the cost follows the ordering's length and not
// the size of the molecule.
void KxOrderingComparer::Positions::Clear() {
  for (uint32_t atom : used) first[atom] = KxNoAtom;
  used.clear();
}

KxOrderingComparer::KxOrderingComparer(const KxSmiCanonRanker& ranker) : m_ranker(ranker) {}

uint32_t KxOrderingComparer::FirstBondedTo(const Positions& at, uint32_t atom, uint32_t except) const {
  uint32_t best = KxNoAtom;
  for (const KxCanonNbr* n = m_ranker.NbrsBegin(atom); n != m_ranker.NbrsEnd(atom); ++n)
    if (n->atom != except && at.first[n->atom] < best) best = at.first[n->atom];
  return best;
}

// Collects the positions below `before` that hold a neighbour of the atom, in ascending order. An
// atom that stands twice in the ordering counts twice. Chains ascend, so each scan can stop at the
// first position that is too high.
void KxOrderingComparer::BackConnections(const Positions& at, uint32_t atom, uint32_t before,
                                         std::vector<uint32_t>& out) const {
  out.clear();
  for (const KxCanonNbr* n = m_ranker.NbrsBegin(atom); n != m_ranker.NbrsEnd(atom); ++n)
    for (uint32_t p = at.first[n->atom]; p != KxNoAtom && p < before; p = at.next[p]) out.push_back(p);
  std::sort(out.begin(), out.end());
}

// Takes the neighbours from the whole ordering, before and after the atom, in the order they stand
// there.
unsigned KxOrderingComparer::TetrahedralValue(const KxOrdering& order, const Positions& at, uint32_t atom) {
  BackConnections(at, atom, at.length, m_listP);
  m_refs.clear();
  for (uint32_t p : m_listP) m_refs.push_back(m_ranker.AtomAt(order[p]));
  const KxAtomBase* centre = m_ranker.AtomAt(atom);
  unsigned heavy = centre->GetHvyDegree();
  // When the ordering lacks one neighbour, the heavy atoms not listed are added at the end. With
  // four heavy neighbours of which three are listed, the fourth goes last.
  if (heavy > 2 && m_refs.size() == heavy - 1) {
    for (const KxCanonNbr* n = m_ranker.NbrsBegin(atom); n != m_ranker.NbrsEnd(atom); ++n) {
      KxAtomBase* nbr = m_ranker.AtomAt(n->atom);
      if (!nbr->IsHydrogen() && std::find(m_refs.begin(), m_refs.end(), nbr) == m_refs.end()) m_refs.push_back(nbr);
    }
  }
  return centre->GetStereo(m_refs, KxStereoTetra);
}

// The earliest placed neighbour on each end is the reference for cis or trans. An end with no
// other neighbour in the ordering gives 0, which decides nothing.
unsigned KxOrderingComparer::BondValue(const KxOrdering& order, const Positions& at, uint32_t bgn, uint32_t end) {
  uint32_t pb = FirstBondedTo(at, bgn, end), pe = FirstBondedTo(at, end, bgn);
  if (pb == KxNoAtom || pe == KxNoAtom) return 0;
  const KxBondBase* bond = m_ranker.GetMol().GetBond(m_ranker.AtomAt(bgn), m_ranker.AtomAt(end));
  if (!bond) return 0;
  m_refs = {m_ranker.AtomAt(order[pb]), m_ranker.AtomAt(order[pe])};
  return bond->GetStereo(m_refs, KxStereoCisTrans);
}

// True means that q is to be taken over p: callers replace their first argument by the second when
// this holds. The tests run in order: lower rank at the first difference, Right over Left at tied
// centres, Cis over Trans, then more and later back connections. Ranks 0, 3 for p against 0, 2 for
// q give true. Equal orderings give false both ways.
bool KxOrderingComparer::IsBetter(const KxOrdering& p, const KxOrdering& q) {
  if (p == q) return false;
  size_t length = 0;
  while (length < p.size() && length < q.size() && p[length] != KxNoAtom && q[length] != KxNoAtom) ++length;
  for (size_t i = 0; i < length; ++i) {
    int32_t rp = m_ranker.GetRank(*m_ranker.AtomAt(p[i])), rq = m_ranker.GetRank(*m_ranker.AtomAt(q[i]));
    if (rp != rq) return rq < rp;
  }
  const unsigned numAtoms = m_ranker.NumAtomRecords();
  m_p.Build(p, numAtoms);
  m_q.Build(q, numAtoms);
  // Clears both position tables on each way out, as the next Build relies on it.
  struct ClearOnExit {
    Positions& a;
    Positions& b;
    ~ClearOnExit() {
      a.Clear();
      b.Clear();
    }
  } clear{m_p, m_q};
  if (m_ranker.HasAtomStereo()) {
    for (size_t i = 0; i < length; ++i) {
      // Centres that are tied in neither ordering are passed over.
      if (m_ranker.AtomRecord(p[i]).stereoMark != KxCanonStereoTie &&
          m_ranker.AtomRecord(q[i]).stereoMark != KxCanonStereoTie)
        continue;
      unsigned a = TetrahedralValue(p, m_p, p[i]);
      unsigned b = TetrahedralValue(q, m_q, q[i]);
      // Only a Left against a Right decides; equal or undefined values move on to the next
      // position.
      if (a == KxStereoLeft && b == KxStereoRight) return true;
      if (a == KxStereoRight && b == KxStereoLeft) return false;
    }
  }
  if (m_ranker.HasBondStereo()) {
    // Pairs n < g in lexicographic order, found through the atoms bonded to p's atom at n.
    std::vector<uint32_t> later;
    for (size_t n = 0; n < length; ++n) {
      later.clear();
      for (const KxCanonNbr* nb = m_ranker.NbrsBegin(p[n]); nb != m_ranker.NbrsEnd(p[n]); ++nb) {
        if (m_ranker.BondAt(nb->bond)->GetOrder() != 2) continue;
        for (uint32_t g = m_p.first[nb->atom]; g != KxNoAtom; g = m_p.next[g])
          if (g > n && g < length) later.push_back(g);
      }
      std::sort(later.begin(), later.end());
      for (uint32_t g : later) {
        // The same two positions must hold a double bond in both orderings, or there is nothing to
        // compare.
        if (!m_ranker.AreBonded(q[n], q[g])) continue;
        const KxBondBase* qb = m_ranker.GetMol().GetBond(m_ranker.AtomAt(q[n]), m_ranker.AtomAt(q[g]));
        if (!qb || qb->GetOrder() != 2) continue;
        const KxBondBase* pb = m_ranker.GetMol().GetBond(m_ranker.AtomAt(p[n]), m_ranker.AtomAt(p[g]));
        unsigned a = BondValue(p, m_p, pb->GetBgnIdx(), pb->GetEndIdx());
        unsigned b = BondValue(q, m_q, qb->GetBgnIdx(), qb->GetEndIdx());
        if (a == KxStereoTrans && b == KxStereoCis) return true;
        if (a == KxStereoCis && b == KxStereoTrans) return false;
      }
    }
  }
  // The last test looks at how each atom is joined to those before it. Back connections {0} for p
  // against {0, 2} for q give true, and so do {0, 2} against {1, 2}.
  for (size_t i = 0; i < length; ++i) {
    BackConnections(m_p, p[i], static_cast<uint32_t>(i), m_listP);
    BackConnections(m_q, q[i], static_cast<uint32_t>(i), m_listQ);
    if (m_listP.size() != m_listQ.size()) return m_listP.size() < m_listQ.size();
    for (size_t k = 0; k < m_listP.size(); ++k)
      if (m_listP[k] != m_listQ[k]) return m_listP[k] < m_listQ[k];
  }
  return false;
}

// ---- KxNeighbourGroupLess ----

void KxNeighbourGroupLess::PlacedNbrPositions(uint32_t atom, std::vector<uint32_t>& out) const {
  out.clear();
  for (uint32_t p = 0; p < m_working.size() && m_working[p] != KxNoAtom; ++p)
    if (m_ranker.AreBonded(atom, m_working[p])) out.push_back(p);
}

// Decides which group is walked first: heavy atoms before hydrogens, then higher bond code, then
// ring bonds, then higher rank. The first member speaks for its group.
bool KxNeighbourGroupLess::operator()(const KxNeighbourGroup& g1, const KxNeighbourGroup& g2) const {
  const KxAtomBase* x = m_ranker.AtomAt(m_x);
  const KxAtomBase* a1 = m_ranker.AtomAt(g1.members[0]);
  const KxAtomBase* a2 = m_ranker.AtomAt(g2.members[0]);
  bool h1 = a1->IsHydrogen(), h2 = a2->IsHydrogen();
  if (h1 != h2) return h2;
  const KxBondBase* b1 = x->GetBond(a1);
  const KxBondBase* b2 = x->GetBond(a2);
  if (b1 && b2) {
    unsigned c1 = KxSmiBondCode(*b1), c2 = KxSmiBondCode(*b2);
    if (c1 != c2) return c1 > c2;
    if (b1->IsInRing() != b2->IsInRing()) return b1->IsInRing();
    // Two single ring neighbours are told apart by their links to atoms already placed, fewer or
    // earlier ones first. This reads the working ordering, so the groups have to be sorted when
    // their atom is entered, not before.
    if (g1.members.size() == 1 && g2.members.size() == 1 && b1->IsInRing()) {
      std::vector<uint32_t> l1, l2;
      PlacedNbrPositions(g1.members[0], l1);
      PlacedNbrPositions(g2.members[0], l2);
      if (l1.size() != l2.size()) return l1.size() < l2.size();
      if (l1 != l2) return l1 < l2;
    }
  }
  return g1.rank > g2.rank;
}

// ---- components ----

std::vector<bool> KxComponentsWithStereo(const KxMolBase& mol, unsigned count, const unsigned* labels) {
  // Labels count from 1, so entry 0 stays unused.
  std::vector<bool> out(static_cast<size_t>(count) + 1, false);
  // Labels above `count` are skipped, which lets KxComponentHasStereo pass its own component as
  // the count.
  for (KxIter<KxAtomBase> it(mol.GetAtoms(KxHasAtomStereoSpecified(KxStereoAny))); it; ++it)
    if (labels[it->GetIdx()] <= count) out[labels[it->GetIdx()]] = true;
  for (KxIter<KxBondBase> it(mol.GetBonds(KxHasBondStereoSpecified(KxStereoAny))); it; ++it) {
    unsigned j = labels[it->GetBgnIdx()];
    if (j <= count && labels[it->GetEndIdx()] == j) out[j] = true;
  }
  return out;
}

bool KxComponentHasStereo(const KxMolBase& mol, unsigned j, const unsigned* labels) {
  return KxComponentsWithStereo(mol, j, labels)[j];
}

// ---- the search ----

namespace {

// A node of the depth-first walk: an atom placed, its groups and where it is among them.
struct Frame {
  // `logMark` and `savedPlaced` hold the state at the start of a permutation group, to which each
  // further permutation returns.
  uint32_t x, parent;
  std::vector<KxNeighbourGroup> groups;
  size_t group = 0;
  std::vector<uint32_t> sequence;  // the members to explore for the current group, in order
  size_t next = 0;
  bool permuting = false;
  std::vector<uint32_t> perm;
  size_t logMark = 0;
  unsigned savedPlaced = 0;
};

// Replaces recursion by a stack of frames. Enter places an atom and pushes a frame with its
// neighbour groups; Run takes the next atom of the top frame's sequence, and when that is used up
// moves to the next permutation or the next group. The search state is shared with the caller,
// which resets it before each start.
class Explorer {
 public:
  Explorer(const KxSmiCanonRanker& ranker, KxOrderingSearch& s, KxOrderingComparer& comparer)
      : m_ranker(ranker), m_s(s), m_comparer(comparer) {}

  void Run(uint32_t start) {
    Enter(start, KxNoAtom);
    while (!m_stack.empty()) {
      Frame& f = m_stack.back();
      if (f.next < f.sequence.size()) {
        uint32_t atom = f.sequence[f.next++];
        Enter(atom, f.x);  // may push a frame: f is not used again here
        continue;
      }
      // True means that the same group goes round again with a new sequence, so the group index
      // must not move.
      if (f.permuting && FinishPermutation(f)) continue;
      ++f.group;
      if (!SetUpGroup(f)) m_stack.pop_back();
    }
  }

 private:
  const KxAtomBase& Atom(uint32_t idx) const { return *m_ranker.AtomAt(idx); }

  void Place(uint32_t atom) {
    KxOrderingSearch& s = m_s;
    if (s.permuting) s.log.push_back({s.placed, s.working[s.placed], atom});
    s.working[s.placed] = atom;
    // Fills `best` only where it is empty, so the first pass becomes the ordering that later
    // permutations are compared with. Restore does not touch it.
    if (s.best[s.placed] == KxNoAtom) s.best[s.placed] = atom;
    ++s.placed;
    ++s.counter;
    s.unavailable[atom] = 1;
  }

  void Restore(size_t mark, unsigned placed) {
    KxOrderingSearch& s = m_s;
    // Undone newest first, so a slot written several times ends with its oldest value.
    while (s.log.size() > mark) {
      const KxOrderingSearch::Undo& u = s.log.back();
      s.working[u.pos] = u.previous;
      s.unavailable[u.atom] = 0;
      s.log.pop_back();
    }
    s.placed = placed;
  }

  void Enter(uint32_t atom, uint32_t parent) {
    // A sibling can already have been placed through a ring by an earlier branch.
    if (m_s.unavailable[atom]) return;
    Place(atom);
    // Once the last atom is placed there is nothing below it to explore; frames further down the
    // stack still go on with their permutations.
    if (m_s.placed == m_s.size) return;
    Frame f;
    f.x = atom;
    f.parent = parent;
    const KxAtomBase& x = Atom(atom);
    const bool aromatic = x.IsAromatic();
    for (const KxCanonNbr* n = m_ranker.NbrsBegin(atom); n != m_ranker.NbrsEnd(atom); ++n) {
      // Covers atoms already placed and atoms that are not ranked, which SearchStereoOrder does
      // not make available.
      if (m_s.unavailable[n->atom]) continue;
      int32_t rank = m_ranker.RankOf(n->atom);
      unsigned order = m_ranker.BondAt(n->bond)->GetOrder();
      KxNeighbourGroup* into = nullptr;
      for (KxNeighbourGroup& g : f.groups) {
        if (g.rank != rank) continue;
        // Tied neighbours share a group only if their bonds have the same order too. Around an
        // aromatic atom rank alone counts, since alternating single and double orders there do not
        // set equivalent neighbours apart.
        if (!aromatic && BondOrderTo(atom, g.members[0]) != order) continue;
        into = &g;
        break;
      }
      if (into)
        into->members.push_back(n->atom);
      else
        f.groups.push_back({rank, {n->atom}});
    }
    if (f.groups.size() > 1) InsertionSort(f.groups, KxNeighbourGroupLess(m_ranker, atom, m_s.working));
    f.group = 0;
    m_stack.push_back(std::move(f));
    if (!SetUpGroup(m_stack.back())) m_stack.pop_back();
  }

  unsigned BondOrderTo(uint32_t atom, uint32_t nbr) const {
    for (const KxCanonNbr* n = m_ranker.NbrsBegin(atom); n != m_ranker.NbrsEnd(atom); ++n)
      if (n->atom == nbr) return m_ranker.BondAt(n->bond)->GetOrder();
    return 0;
  }

  // Sets up the sequence of the frame's current group, moving past groups that explore
  // nothing; false when no group is left.
  bool SetUpGroup(Frame& f) {
    for (; f.group < f.groups.size(); ++f.group) {
      const std::vector<uint32_t>& members = f.groups[f.group].members;
      f.next = 0;
      f.permuting = false;
      if (members.size() == 1) {
        f.sequence = members;
        return true;
      }
      // A rule that fixes the order of two members saves trying both.
      if (members.size() == 2 && PairOrder(f, members[0], members[1], f.sequence)) return true;
      // Leaves with equal rank can be taken in any order, so one sequence is enough.
      if (TerminalGroup(f.x, members)) {
        f.sequence = members;
        return true;
      }
      f.perm = members;
      // next_permutation has to start from the sorted order to reach every arrangement, 6 for
      // three members.
      std::sort(f.perm.begin(), f.perm.end());
      f.logMark = m_s.log.size();
      f.savedPlaced = m_s.placed;
      // Raised before the group's first placement, because Place logs only while this is above 0.
      ++m_s.permuting;
      if (BeginPermutation(f)) return true;
      EndPermuting();
    }
    return false;
  }

  void EndPermuting() {
    // Below the outermost permutation group nothing is ever restored.
    if (--m_s.permuting == 0) m_s.log.clear();
  }

  // The next permutation to explore, from the current one on; false when none is left.
  bool BeginPermutation(Frame& f) {
    for (;;) {
      // If each permutation is skipped, or the limit is reached first, the group is left without a
      // sequence and SetUpGroup moves on.
      if (!SkippedPermutation(f.x, f.perm)) {
        ++m_s.permutations;
        // Takes back what the previous permutation placed; before the first one there is nothing
        // to undo.
        Restore(f.logMark, f.savedPlaced);
        f.sequence = f.perm;
        f.next = 0;
        f.permuting = true;
        return true;
      }
      if (!std::next_permutation(f.perm.begin(), f.perm.end()) || m_s.counter >= m_s.limit) return false;
    }
  }

  // After a permutation was explored; true when another one is under way.
  bool FinishPermutation(Frame& f) {
    // `best` is the first argument, so true means that the working ordering is the one to keep.
    if (m_comparer.IsBetter(m_s.best, m_s.working)) m_s.best = m_s.working;
    if (std::next_permutation(f.perm.begin(), f.perm.end()) && m_s.counter < m_s.limit && BeginPermutation(f))
      return true;
    f.permuting = false;
    EndPermuting();
    return false;
  }

  // At a tied centre whose permutation covers all heavy neighbours but one, the value is known
  // before walking. A defined value other than Right is dropped, in line with IsBetter taking
  // Right over Left. Swapping two neighbours reverses the value, so with three members 3 of the 6
  // permutations remain when all values are defined.
  bool SkippedPermutation(uint32_t x, const std::vector<uint32_t>& perm) const {
    const KxAtomBase& centre = Atom(x);
    if (m_ranker.AtomRecord(x).stereoMark != KxCanonStereoTie || perm.size() + 1 != centre.GetHvyDegree())
      return false;
    unsigned value = centre.GetStereo(Atoms(perm), KxStereoTetra);
    return value != 0 && value != KxStereoRight;
  }

  std::vector<KxAtomBase*> Atoms(const std::vector<uint32_t>& idx) const {
    std::vector<KxAtomBase*> out;
    for (uint32_t i : idx) out.push_back(m_ranker.AtomAt(i));
    return out;
  }

  // Equivalent terminal atoms around an atom that carries no stereo tie and no double bond.
  bool TerminalGroup(uint32_t x, const std::vector<uint32_t>& members) const {
    if (m_ranker.AtomRecord(x).stereoMark != 0) return false;
    for (uint32_t m : members)
      if (Atom(m).GetHvyDegree() != 1) return false;
    KxIter<KxBondBase> doubles(Atom(x).GetBonds(KxHasOrder(2)));
    return !doubles;
  }

  // The two-member rules: the parent's cis/trans bond, an aromatic chain atom, a tetrahedral
  // centre. True with the order when one applies.
  bool PairOrder(const Frame& f, uint32_t g0, uint32_t g1, std::vector<uint32_t>& out) const {
    const KxAtomBase& x = Atom(f.x);
    if (f.parent != KxNoAtom) {
      const KxAtomBase& y = Atom(f.parent);
      const KxBondBase* bond = y.GetBond(&x);
      // The parent has just one other neighbour, which serves as the reference for cis and trans.
      if (bond && bond->HasStereoSpecified(KxStereoCisTrans) && y.GetDegree() == 2) {
        const bool anyNbr = KxHasCisTransHydrogenNbr(y);
        KxAtomBase* ref = nullptr;
        for (const KxCanonNbr* n = m_ranker.NbrsBegin(f.parent); n != m_ranker.NbrsEnd(f.parent); ++n)
          if (n->atom != f.x && (anyNbr || !m_ranker.AtomAt(n->atom)->IsHydrogen())) ref = m_ranker.AtomAt(n->atom);
        unsigned s = 0, t = 0;
        if (ref) {
          s = bond->GetStereo({ref, m_ranker.AtomAt(g0)}, KxStereoCisTrans);
          t = bond->GetStereo({ref, m_ranker.AtomAt(g1)}, KxStereoCisTrans);
        }
        // The cis member goes first. If g0 is not cis with g1 trans, the order is {g1, g0}, also
        // when there is no reference.
        out = s == KxStereoCis && t == KxStereoTrans ? std::vector<uint32_t>{g0, g1} : std::vector<uint32_t>{g1, g0};
        return true;
      }
    }
    // Going round a plain aromatic ring one way or the other is not tried twice; the given order
    // is kept. An atom with three ring bonds, as at a ring fusion, is left to the rules below.
    if (x.IsAromatic() && !x.HasStereoSpecified(KxStereoAny) && Atom(g0).IsAromatic() && Atom(g1).IsAromatic()) {
      unsigned ringBonds = 0;
      for (const KxCanonNbr* n = m_ranker.NbrsBegin(f.x); n != m_ranker.NbrsEnd(f.x); ++n)
        ringBonds += m_ranker.BondAt(n->bond)->IsInRing();
      if (ringBonds < 3) {
        out = {g0, g1};
        return true;
      }
    }
    if (!x.HasStereoSpecified(KxStereoTetra)) return false;
    std::vector<KxAtomBase*> placed, others;
    for (uint32_t p = 0; p < m_s.working.size() && m_s.working[p] != KxNoAtom; ++p)
      if (m_ranker.AreBonded(f.x, m_s.working[p])) placed.push_back(m_ranker.AtomAt(m_s.working[p]));
    std::vector<uint32_t> rest;
    for (const KxCanonNbr* n = m_ranker.NbrsBegin(f.x); n != m_ranker.NbrsEnd(f.x); ++n)
      if (m_ranker.IsRanked(n->atom) && !m_s.unavailable[n->atom] && n->atom != g0 && n->atom != g1)
        rest.push_back(n->atom);
    // Sorted by place in the ranked array, so the value does not depend on the order in which
    // neighbours are stored.
    std::sort(rest.begin(), rest.end(), [this](uint32_t a, uint32_t b) { return m_s.position[a] < m_s.position[b]; });
    if ((placed.empty() && rest.empty()) || rest.size() > 2) return false;
    // Two remaining neighbours of equal rank have no settled order, so no value can be formed and
    // the pair is left to permutation.
    if (rest.size() == 2 && m_ranker.RankOf(rest[0]) == m_ranker.RankOf(rest[1])) return false;
    for (uint32_t a : rest) others.push_back(m_ranker.AtomAt(a));
    // Asks for the value with the neighbours in the order placed, then the pair, then the rest.
    auto value = [&](uint32_t first, uint32_t second) {
      std::vector<KxAtomBase*> list = placed;
      list.push_back(m_ranker.AtomAt(first));
      list.push_back(m_ranker.AtomAt(second));
      list.insert(list.end(), others.begin(), others.end());
      return x.GetStereo(list, KxStereoTetra);
    };
    // Both orders are valued, and the rule applies only if they come out opposite; the one giving
    // Right is chosen. With Left for (g0, g1) and Right for (g1, g0) the result is {g1, g0}.
    unsigned s = value(g0, g1), t = value(g1, g0);
    if (s == KxStereoRight && t == KxStereoLeft) {
      out = {g0, g1};
      return true;
    }
    if (s == KxStereoLeft && t == KxStereoRight) {
      out = {g1, g0};
      return true;
    }
    return false;
  }

  const KxSmiCanonRanker& m_ranker;
  KxOrderingSearch& m_s;
  KxOrderingComparer& m_comparer;
  std::vector<Frame> m_stack;
};

}  // namespace

// The walk recurses once per placed atom; it runs on an explicit stack in the same visiting
// order, so a long chain with a stereo tie fits any thread's stack.
void KxSmiCanonRanker::ExploreOrderings(unsigned start, KxOrderingSearch& search, KxOrderingComparer& comparer) {
  Explorer(*this, search, comparer).Run(start);
}

// Returns false without changing ranks or tie marks when there is nothing to order or when the
// orderings found do not make up a full set of ranked atoms. On success the tie marks are cleared
// and the ranking becomes total.
bool KxSmiCanonRanker::SearchStereoOrder() {
  const KxMolBase& mol = GetMol();
  const unsigned numAtoms = NumAtomRecords();
  std::vector<unsigned> labels(numAtoms, 0);
  const unsigned count = KxLabelComponents(mol, labels.data());
  if (count == 0 || NumRanked() == 0) return false;
  const std::vector<bool> withStereo = KxComponentsWithStereo(mol, count, labels.data());

  KxOrderingSearch s;
  // All atoms start as unavailable and only the ranked atoms of the component being searched are
  // released, which keeps unranked atoms out of the walk.
  s.unavailable.assign(numAtoms, 1);
  s.position.assign(numAtoms, KxNoAtom);
  // Each component's ranked atoms in ranked-array order; the first ones, of its lowest rank,
  // are its start atoms.
  std::vector<std::vector<uint32_t>> members(static_cast<size_t>(count) + 1);
  for (unsigned p = 0; p < NumRanked(); ++p) {
    uint32_t idx = GetRankedAtom(p)->GetIdx();
    s.position[idx] = p;
    members[labels[idx]].push_back(idx);
  }
  KxOrderingComparer comparer(*this);
  // One best ordering per component, as long as the component: past its atoms an ordering of
  // the whole ranked length would stay empty, and c of those is quadratic in the atom count.
  std::vector<KxOrdering> table(static_cast<size_t>(count) + 1);
  m_searchStats.assign(count, KxOrderingSearchStats());
  for (unsigned j = 1; j <= count; ++j) {
    const std::vector<uint32_t>& atoms = members[j];
    if (atoms.empty()) continue;
    KxOrderingSearchStats& stats = m_searchStats[j - 1];
    // Among several components, one without stereo gets only as many placements as there are atom
    // records. With 12 records, a component of four tied atoms and no permutations gets at most 3
    // start atoms, after 0, 4 and 8 placements.
    s.limit = count == 1 || withStereo[j] ? kPlacementLimit : numAtoms;
    s.counter = 0;
    s.permutations = 0;
    stats.limit = s.limit;
    bool stored = false;
    const int32_t lowest = RankOf(atoms[0]);
    for (size_t t = 0; t < atoms.size() && RankOf(atoms[t]) == lowest && s.counter < s.limit; ++t) {
      ++stats.startAtoms;
      // Each start atom begins with empty orderings and a released component; only the counters
      // run on.
      for (uint32_t idx : atoms) s.unavailable[idx] = 0;
      s.size = static_cast<unsigned>(atoms.size());
      s.working.assign(atoms.size(), KxNoAtom);
      s.best.assign(atoms.size(), KxNoAtom);
      s.placed = 0;
      s.log.clear();
      s.permuting = 0;
      ExploreOrderings(atoms[t], s, comparer);
      // The first complete ordering stays unless a later start atom gives a better one.
      if (s.placed == s.size && (!stored || comparer.IsBetter(table[j], s.best))) {
        table[j] = s.best;
        stored = true;
      }
    }
    stats.placements = s.counter;
    stats.permutations = s.permutations;
  }
  // Drops entry 0, as component labels count from 1.
  std::vector<KxOrdering> entries(table.begin() + 1, table.end());
  // The arguments are swapped so that the ordering IsBetter favours comes first: of two
  // components, the one with the lower rank at the first difference leads. Orderings of different
  // length are compared over the shorter one.
  if (entries.size() > 1)
    StableMergeSort(entries, [&comparer](const KxOrdering& a, const KxOrdering& b) { return comparer.IsBetter(b, a); });
  std::vector<uint32_t> result;
  result.reserve(NumRanked());
  for (const KxOrdering& e : entries)
    for (uint32_t idx : e)
      if (idx != KxNoAtom) result.push_back(idx);
  // A component with no complete ordering has an empty entry, which makes the result too short.
  if (result.size() != NumRanked()) return false;
  // Every ranked atom exactly once: a best ordering copied mid-walk may repeat a stale entry.
  std::vector<uint8_t> seen(numAtoms, 0);
  for (uint32_t idx : result) {
    if (!IsRanked(idx) || seen[idx]) return false;
    seen[idx] = 1;
  }
  // Done only after the checks, so that a false return leaves the tie marks in place.
  for (uint32_t idx : result)
    if (AtomRecord(idx).stereoMark == KxCanonStereoTie) AtomRecord(idx).stereoMark = 0;
  AssignTotalOrder(result);
  return true;
}

}  // namespace KxChem
