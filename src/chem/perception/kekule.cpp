/*
 * Turns aromatic bonds into alternating single and double ones by giving each atom that lacks
 * valence exactly one double bond. The entry point sorts atoms into needing a double bond or not,
 * drops bonds that cannot be double, and hands the rest to the solver. The solver guesses one bond
 * at a time, follows the forced consequences and takes guesses back through a trail of old values.
 * Both work on one shared state, whose orders are copied to the bonds at the end, also after a
 * failure.
 */
#include "chem/perception/kekule.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "chem/model/mol_base.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

namespace KxChem {

namespace {

using KxSystem::KxIter;
using State = KxKekuleState;

// Searches with an undo trail; propagation and backtracking use explicit stacks, visiting
// in the order a recursive formulation would, so that no input can exhaust the call stack.
class Solver {
 public:
  // Holds a reference, so the state has to outlive the solver. Changes to it should go through the
  // setters below, or backtracking cannot restore them.
  explicit Solver(State& s) : m_s(s) {}

  // Tries each undecided bond as double first and as single second. True means every listed
  // position is decided without conflict; on false the last guesses and their forced moves stay in
  // the state.
  bool Search(const std::vector<unsigned>& positions) {
    struct Choice {
      size_t pos;
      size_t mark;
      bool triedSingle;
    };
    std::vector<Choice> choices;
    size_t pos = 0;
    for (;;) {
      while (pos < positions.size() && m_s.decided[positions[pos]]) ++pos;
      if (pos == positions.size()) return true;
      KxBondBase* bond = m_s.candidates[positions[pos]];
      SetDecided(bond->GetIdx());
      SetOrder(bond->GetIdx(), 2);
      // The mark is taken after the bond itself is decided, so undoing to it frees the atoms and
      // the forced moves but keeps the bond decided for its second try as single. An earlier
      // choice has a lower mark and releases this bond completely.
      const size_t mark = m_trail.size();
      SetAtom(bond->GetBgn()->GetIdx(), State::Satisfied);
      SetAtom(bond->GetEnd()->GetIdx(), State::Satisfied);
      choices.push_back({pos, mark, false});
      if (Propagate(bond->GetBgn()) && Propagate(bond->GetEnd())) {
        ++pos;
        continue;
      }
      bool resumed = false;
      while (!choices.empty() && !resumed) {
        Choice& c = choices.back();
        if (c.triedSingle) {
          choices.pop_back();
          continue;
        }
        KxBondBase* b = m_s.candidates[positions[c.pos]];
        Undo(c.mark);
        SetOrder(b->GetIdx(), 1);
        c.triedSingle = true;
        if (Propagate(b->GetBgn()) && Propagate(b->GetEnd())) {
          // Positions after the choice may have been reopened by the undo, so the scan restarts
          // right behind it.
          pos = c.pos + 1;
          resumed = true;
        }
      }
      if (!resumed) return false;
    }
  }

  // The undecided candidates reachable from the bond's atoms through undecided candidates,
  // by bond index. The seen marks are cleared again, so a component costs its own size.
  std::vector<unsigned> Component(KxBondBase* start) {
    std::vector<unsigned> out;
    std::vector<unsigned char>& seen = m_seen;
    seen.resize(m_s.candidates.size(), 0);
    std::vector<KxBondBase*> stack{start};
    seen[start->GetIdx()] = 1;
    while (!stack.empty()) {
      KxBondBase* bond = stack.back();
      stack.pop_back();
      out.push_back(bond->GetIdx());
      for (KxAtomBase* atom : {bond->GetBgn(), bond->GetEnd()})
        for (KxIter<KxBondBase> it(atom->GetBonds()); it; ++it) {
          const unsigned idx = (*it)->GetIdx();
          if (IsUndecided(idx) && !seen[idx]) {
            seen[idx] = 1;
            stack.push_back(*it);
          }
        }
    }
    for (unsigned idx : out) seen[idx] = 0;
    // The walk finds bonds in stack order; sorting lets the search guess the lowest bond index
    // first.
    std::sort(out.begin(), out.end());
    return out;
  }

  bool IsUndecided(unsigned idx) const {
    return idx < m_s.candidates.size() && m_s.candidates[idx] && !m_s.decided[idx];
  }

 private:
  struct Change {
    unsigned char kind;  // 0 atom state, 1 decided, 2 order
    unsigned char old;
    unsigned idx;
  };

  void Set(unsigned char kind, std::vector<unsigned char>& v, unsigned idx, unsigned char value) {
    // Unchanged values leave no trail entry, since there is nothing to restore.
    if (v[idx] == value) return;
    m_trail.push_back({kind, v[idx], idx});
    v[idx] = value;
  }
  void SetAtom(unsigned idx, unsigned char value) { Set(0, m_s.atoms, idx, value); }
  void SetDecided(unsigned idx) { Set(1, m_s.decided, idx, 1); }
  void SetOrder(unsigned idx, unsigned char value) { Set(2, m_s.orders, idx, value); }

  void Undo(size_t mark) {
    while (m_trail.size() > mark) {
      const Change c = m_trail.back();
      m_trail.pop_back();
      (c.kind == 0 ? m_s.atoms : (c.kind == 1 ? m_s.decided : m_s.orders))[c.idx] = c.old;
    }
  }

  // The forced moves after a decision, depth first from the atom.
  bool Propagate(KxAtomBase* start) {
    std::vector<KxAtomBase*> stack{start};
    std::vector<KxBondBase*> open;
    while (!stack.empty()) {
      KxAtomBase* x = stack.back();
      stack.pop_back();
      open.clear();
      for (KxIter<KxBondBase> it(x->GetBonds()); it; ++it)
        if (IsUndecided((*it)->GetIdx())) open.push_back(*it);
      const unsigned char st = m_s.atoms[x->GetIdx()];
      if (open.empty()) {
        // The atom has run out of bonds that could be double. In a five-ring of carbons with the
        // first bond single, the forced moves alternate around the ring and leave the last atom
        // here.
        if (st == State::NeedsDouble) return false;
        continue;
      }
      if (st == State::Satisfied) {
        for (KxBondBase* b : open) {
          SetDecided(b->GetIdx());
          SetOrder(b->GetIdx(), 1);
        }
        // Pushed in reverse, so that the neighbour across the first bond is popped first.
        for (size_t i = open.size(); i-- > 0;) stack.push_back(open[i]->GetNbr(x));
        continue;
      }
      // With two or more open bonds nothing is forced yet, and the atom is left to the search.
      if (st == State::NeedsDouble && open.size() == 1) {
        KxBondBase* b = open[0];
        SetAtom(x->GetIdx(), State::Satisfied);
        SetDecided(b->GetIdx());
        SetOrder(b->GetIdx(), 2);
        KxAtomBase* y = b->GetNbr(x);
        // The only bond left leads to an atom that already has its double bond. A five-ring with
        // the first bond double fails here.
        if (m_s.atoms[y->GetIdx()] != State::NeedsDouble) return false;
        SetAtom(y->GetIdx(), State::Satisfied);
        stack.push_back(y);
      }
    }
    return true;
  }

  State& m_s;
  std::vector<Change> m_trail;
  std::vector<unsigned char> m_seen;
};

// The largest valence for which an atom still needs a double bond, 0 when it never does.
unsigned MaxValence(unsigned num, int q, unsigned v) {
  switch (num) {
    case 5: case 13: case 31: case 49: case 53: case 81:
      return q == 0 ? 3 : 0;
    case 6: case 14: case 32: case 50: case 82:
      return q == 0 ? 4 : (q == 1 || q == -1 ? 3 : 0);
    case 7: case 15: case 51: case 83:
      return q == 0 ? (v < 4 ? 3 : 5) : (q == 1 ? 4 : (q == -1 ? 2 : 0));
    case 8:
      return q == 0 ? 2 : (q == 1 ? 3 : 0);
    case 16: case 34: case 52: case 84:
      return q == 0 ? (v < 3 ? 2 : (v < 5 ? 4 : 6)) : (q == 1 || q == -1 ? 3 : 0);
    case 33:
      return q == 0 || q == 1 ? 3 : (q == -1 ? 2 : 0);
    default:
      return 0;
  }
}

}  // namespace

bool KxKekulizeByComponents(State& state) {
  Solver solver(state);
  bool ok = true;
  for (unsigned idx = 0; idx < state.candidates.size(); ++idx) {
    if (!solver.IsUndecided(idx)) continue;
    if (!solver.Search(solver.Component(state.candidates[idx]))) ok = false;
  }
  return ok;
}

bool KxKekulize(KxMolBase& mol) {
  State s;
  s.atoms.assign(mol.GetMaxAtomIdx(), State::NotInvolved);
  s.candidates.assign(mol.GetMaxBondIdx(), nullptr);
  s.decided.assign(mol.GetMaxBondIdx(), 0);
  s.orders.assign(mol.GetMaxBondIdx(), 1);
  bool any = false;
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) {
    KxBondBase* bond = *it;
    const int t = bond->GetIntType();
    if (t == 5) {
      s.atoms[bond->GetBgn()->GetIdx()] = State::NeedsDouble;
      s.atoms[bond->GetEnd()->GetIdx()] = State::NeedsDouble;
      s.candidates[bond->GetIdx()] = bond;
      // Reset before any valence is read below, so that aromatic bonds count as single there.
      bond->SetOrder(1);
      any = true;
    } else if (t >= 1 && t <= 4) {
      bond->SetOrder(unsigned(t));
      s.decided[bond->GetIdx()] = 1;
    } else {
      KxSystem::KxWarning("KxKekulize invalid integer bond type!");
      return false;
    }
  }
  if (!any) return true;

  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    unsigned char& st = s.atoms[(*it)->GetIdx()];
    if (st == State::NotInvolved) {
      st = State::Satisfied;
      continue;
    }
    const unsigned v = (*it)->GetValence();
    st = v < MaxValence((*it)->GetAtomicNum(), (*it)->GetFormalCharge(), v) ? State::NeedsDouble
                                                                            : State::Satisfied;
  }
  for (KxBondBase*& cand : s.candidates) {
    if (!cand) continue;
    // A double bond needs two atoms that lack one, so such a bond is fixed as single. It keeps the
    // order 1 set above.
    if (s.atoms[cand->GetBgn()->GetIdx()] == State::Satisfied ||
        s.atoms[cand->GetEnd()->GetIdx()] == State::Satisfied) {
      s.decided[cand->GetIdx()] = 1;
      s.orders[cand->GetIdx()] = 1;
      cand = nullptr;
    }
  }

  bool ok;
  // Small molecules are searched as a whole. If that fails, the second pass settles the bonds
  // still undecided, but the result stays false.
  if (mol.GetMaxAtomIdx() < 256) {
    Solver solver(s);
    std::vector<unsigned> all;
    for (unsigned idx = 0; idx < s.candidates.size(); ++idx)
      if (s.candidates[idx]) all.push_back(idx);
    ok = solver.Search(all);
    if (!ok) KxKekulizeByComponents(s);
  } else {
    ok = KxKekulizeByComponents(s);
  }
  for (KxBondBase* cand : s.candidates)
    if (cand) cand->SetOrder(s.orders[cand->GetIdx()]);
  return ok;
}

}  // namespace KxChem
