/*
 * Finds rings whose electron values add up to 4n+2 and turns them into aromatic flags. The
 * constructor lays the ring graph out in arrays by atom and bond index, PruneCandidates drops
 * atoms that cannot lie on such a ring, and FindRings picks ring-closure atoms by depth-first
 * search and walks paths from them, short ones first. These walks share one state byte per atom
 * and the mark arrays, which FindRings resets and ApplyMarks copies to the molecule.
 * ExcludeExocyclicDoubleBonds works from the marks of the last search, and pruning and searching
 * are then repeated.
 */
#include "chem/perception/aromatic_ring_search.h"

#include <algorithm>

#include "chem/model/mol_base.h"
#include "chem/perception/aromaticity.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

// Search states of atoms.
constexpr unsigned char kUnvisited = 0;
constexpr unsigned char kVisited = 1;
constexpr unsigned char kClosure = 2;
// Short walks use this for atoms on their path; the longer passes use it for chosen start atoms.
// Long walks have a path state of their own so that they can run through other starts.
constexpr unsigned char kOnPathOrStart = 3;
constexpr unsigned char kOnLongPath = 4;

constexpr unsigned kNoBond = ~0u;

}  // namespace

// Pointers and index-sized arrays are taken once here, so the molecule must not gain or lose atoms
// or bonds while the object is in use.
KxAromaticRingSearch::KxAromaticRingSearch(KxMolBase& mol, unsigned model) : m_mol(mol) {
  const unsigned na = mol.GetMaxAtomIdx();
  const unsigned nb = mol.GetMaxBondIdx();
  std::vector<KxAtomBase*> ringAtoms;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it)
    if (it->IsInRing()) ringAtoms.push_back(*it);
  m_ringAtomCount = static_cast<unsigned>(ringAtoms.size());
  // Without ring atoms the marks are applied from the molecule itself: a copy of its member
  // lists would be the largest block of a big read, held at the read's peak.
  if (ringAtoms.empty()) return;
  m_molAtoms.reserve(mol.NumAtoms());
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) m_molAtoms.push_back(*it);
  m_bondOrder.reserve(mol.NumBonds());
  for (KxIter<KxBondBase> b(mol.GetBonds()); b; ++b) m_bondOrder.push_back(*b);

  m_atoms.assign(na, nullptr);
  m_value.assign(na, 3);
  m_state.assign(na, kUnvisited);
  m_atomMark.assign(na, 0);
  m_bondMark.assign(nb, 0);
  m_ringRange.assign(na, {0, 0});
  m_order.reserve(ringAtoms.size());
  m_edges.reserve(2 * static_cast<size_t>(mol.NumBonds()));
  m_walk.reserve(16);
  for (const KxAtomBase* atom : ringAtoms) {
    const unsigned idx = atom->GetIdx();
    if (idx >= na) continue;
    m_atoms[idx] = atom;
    m_order.push_back(idx);
    m_value[idx] = static_cast<unsigned char>(KxGetAromaticElectrons(model, KxGetAromaticAtomClass(*atom)));
    m_ringRange[idx].first = static_cast<unsigned>(m_edges.size());
    for (KxIter<KxBondBase> b(atom->GetBonds()); b; ++b) {
      if (!b->IsInRing() || b->GetIdx() >= nb) continue;
      const KxAtomBase* nbr = b->GetNbr(atom);
      if (!nbr || nbr->GetIdx() >= na) continue;
      m_edges.push_back({*b, b->GetIdx(), nbr->GetIdx()});
    }
    m_ringRange[idx].second = static_cast<unsigned>(m_edges.size());
  }
}

// An atom needs two candidate neighbours to lie on a ring. One with fewer is excluded, and its
// remaining neighbour is looked at next because it may now fall short too. In a six-membered ring
// with only atom 1 excluded, the walk goes 0, 5, 4, 3, 2 and the ring is gone.
void KxAromaticRingSearch::PruneCandidates() {
  for (unsigned a : m_order) {
    unsigned cur = a;
    while (!Excluded(cur)) {
      unsigned count = 0, next = 0;
      for (const Edge* e = RingBegin(cur); e != RingEnd(cur); ++e)
        if (!Excluded(e->nbr)) {
          ++count;
          next = e->nbr;
        }
      if (count >= 2) break;
      m_value[cur] = 3;
      if (count == 0) break;
      cur = next;
    }
  }
}

// Depth-first over ring bonds; an atom met again while visited becomes a ring-closure atom.
void KxAromaticRingSearch::MarkRingClosures() {
  struct Frame {
    unsigned atom;
    unsigned inBond;
    size_t pos;
  };
  std::vector<Frame> stack;
  for (unsigned root : m_order) {
    if (m_state[root] != kUnvisited) continue;
    m_state[root] = kVisited;
    stack.push_back({root, kNoBond, 0});
    while (!stack.empty()) {
      Frame& f = stack.back();
      if (f.pos == RingCount(f.atom)) {
        stack.pop_back();
        continue;
      }
      const Edge& e = RingBegin(f.atom)[f.pos++];
      if (e.bondIdx == f.inBond) continue;
      const unsigned n = e.nbr;
      if (m_state[n] == kVisited) {
        // The test on f.atom keeps a bond seen from its other end from marking a second atom. In a
        // six-membered ring walked from atom 0, atom 5 makes 0 the closure; when 0 later looks at
        // 5, it is a closure itself and 5 stays visited.
        if (!Excluded(f.atom) && !Excluded(n) && m_state[f.atom] != kClosure) m_state[n] = kClosure;
      } else if (m_state[n] == kUnvisited) {
        m_state[n] = kVisited;
        stack.push_back({n, e.bondIdx, 0});
      }
    }
  }
}

// Sums electrons along each path from start. The steps are the atoms allowed besides start, so 5
// reaches six-membered rings. Success is handed back frame by frame, marking the path on the way;
// marking start and its first bond is left to the caller.
bool KxAromaticRingSearch::HuckelWalk(unsigned start, const Edge& first, unsigned steps, unsigned char pathState,
                                      bool firstOnly) {
  std::vector<WalkFrame>& stack = m_walk;
  stack.clear();
  // 1 a ring closed by the 4n+2 rule, 0 a dead end, 2 the atom was put on the path.
  auto enter = [&](unsigned x, unsigned inBond, unsigned sum, unsigned left) -> int {
    // Tested before the step count, so a path that has used its last step can still close. Six
    // atoms of one electron give 6, and 6 % 4 is 2; four give 4 and fail.
    if (x == start) return sum % 4 == 2 ? 1 : 0;
    if (left == 0 || Excluded(x) || m_state[x] == pathState) return 0;
    // The old state is kept in the frame and put back on leaving, so closure and start tags
    // survive the walk.
    stack.push_back({x, inBond, sum, left, 0, false, m_state[x]});
    m_state[x] = pathState;
    return 2;
  };

  const int r = enter(first.nbr, first.bondIdx, m_value[start], steps);
  if (r != 2) return r == 1;
  bool result = false;
  while (!stack.empty()) {
    WalkFrame& f = stack.back();
    if (!(f.result && firstOnly) && f.pos < RingCount(f.atom)) {
      const Edge& e = RingBegin(f.atom)[f.pos++];
      if (e.bondIdx == f.inBond) continue;
      // Both values are read before enter, whose push_back may move the frames and leave f
      // dangling.
      const unsigned sum = f.sum + m_value[f.atom];
      const unsigned left = f.steps - 1;
      if (enter(e.nbr, e.bondIdx, sum, left) == 1) {
        m_bondMark[e.bondIdx] = 1;
        stack.back().result = true;  // no frame was pushed
      }
      continue;
    }
    const WalkFrame done = f;
    stack.pop_back();
    m_state[done.atom] = done.saved;
    if (done.result) m_atomMark[done.atom] = 1;
    if (stack.empty()) {
      result = done.result;
    } else if (done.result) {
      m_bondMark[done.inBond] = 1;
      stack.back().result = true;
    }
  }
  return result;
}

// An unmarked bond between two candidates proposes one end as a start, a marked atom before a
// closure atom, unless either end is a start already.
bool KxAromaticRingSearch::SelectStarts() {
  bool any = false;
  for (const KxBondBase* bond : m_bondOrder) {
    if (bond->GetIdx() >= m_bondMark.size() || !bond->IsInRing() || m_bondMark[bond->GetIdx()]) continue;
    const KxAtomBase* ba = bond->GetBgn();
    const KxAtomBase* bb = bond->GetEnd();
    if (!ba || !bb || ba->GetIdx() >= m_state.size() || bb->GetIdx() >= m_state.size()) continue;
    const unsigned a = ba->GetIdx(), b = bb->GetIdx();
    if (Excluded(a) || Excluded(b) || m_state[a] == kOnPathOrStart || m_state[b] == kOnPathOrStart) continue;
    unsigned chosen;
    if (m_atomMark[a]) chosen = a;
    else if (m_atomMark[b]) chosen = b;
    else if (m_state[a] == kClosure) chosen = a;
    else if (m_state[b] == kClosure) chosen = b;
    else continue;
    m_state[chosen] = kOnPathOrStart;
    any = true;
  }
  return any;
}

bool KxAromaticRingSearch::SearchFrom(unsigned start, unsigned steps) {
  bool any = false;
  for (const Edge* e = RingBegin(start); e != RingEnd(start); ++e) {
    if (m_bondMark[e->bondIdx]) continue;
    if (HuckelWalk(start, *e, steps, kOnLongPath, true)) {
      m_bondMark[e->bondIdx] = 1;
      any = true;
    }
  }
  if (any) m_atomMark[start] = 1;
  return any;
}

// A pass that finds a ring marks at least one new bond, so the loop ends. Searched starts return
// to kClosure and can be chosen again.
bool KxAromaticRingSearch::StartPasses(unsigned steps) {
  for (;;) {
    if (!SelectStarts()) return false;
    bool found = false;
    for (unsigned a : m_order) {
      if (m_state[a] != kOnPathOrStart) continue;
      if (SearchFrom(a, steps)) found = true;
      m_state[a] = kClosure;
    }
    if (!found) return true;
  }
}

void KxAromaticRingSearch::FindRings(unsigned limit) {
  std::fill(m_atomMark.begin(), m_atomMark.end(), 0);
  std::fill(m_bondMark.begin(), m_bondMark.end(), 0);
  std::fill(m_state.begin(), m_state.end(), kUnvisited);
  MarkRingClosures();

  for (unsigned s : m_order) {
    if (m_state[s] != kClosure) continue;
    bool any = false;
    // The first ring bond can be left out: a ring through s uses two of its bonds, so at least one
    // is tried here, and the walk marks the closing one.
    for (size_t i = 1; i < RingCount(s); ++i) {
      const Edge& e = RingBegin(s)[i];
      if (HuckelWalk(s, e, 5, kOnPathOrStart, false)) {
        m_bondMark[e.bondIdx] = 1;
        any = true;
      }
    }
    if (any) m_atomMark[s] = 1;
  }

  // Steps leave out the start atom, so 9 covers rings of ten atoms. Marks from this pass leave
  // fewer bonds for the full one, which is skipped when no start is left to choose.
  if (limit > 10 && !StartPasses(9)) return;
  if (limit >= 7) StartPasses(limit - 1);
}

bool KxAromaticRingSearch::ExcludeExocyclicDoubleBonds() {
  bool changed = false;
  for (unsigned a : m_order) {
    if (!m_atomMark[a]) {
      // Not reported as a change: the rings found consist of marked atoms, so none of them is
      // lost.
      m_value[a] = 3;
      continue;
    }
    for (KxIter<KxBondBase> b(m_atoms[a]->GetBonds()); b; ++b) {
      if (b->GetOrder() == 2 && b->GetIdx() < m_bondMark.size() && !m_bondMark[b->GetIdx()]) {
        m_value[a] = 3;
        changed = true;
        break;
      }
    }
  }
  return changed;
}

void KxAromaticRingSearch::ApplyMarks(bool replace) const {
  if (m_ringAtomCount == 0) {
    // Nothing is marked.
    if (!replace) return;
    for (KxIter<KxAtomBase> it(m_mol.GetAtoms()); it; ++it) it->SetAromatic(false);
    for (KxIter<KxBondBase> b(m_mol.GetBonds()); b; ++b) b->SetAromatic(false);
    return;
  }
  for (KxAtomBase* atom : m_molAtoms) {
    const unsigned idx = atom->GetIdx();
    const bool mark = idx < m_atomMark.size() && m_atomMark[idx];
    if (replace || mark) atom->SetAromatic(mark);
  }
  for (KxBondBase* bond : m_bondOrder) {
    const bool mark = bond->GetIdx() < m_bondMark.size() && m_bondMark[bond->GetIdx()];
    if (replace || mark) bond->SetAromatic(mark);
  }
}

}  // namespace KxChem
