#include "chem/layout/overlap_search.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "chem/layout/chain_angles.h"
#include "chem/layout/layout2d_constants.h"
#include "chem/layout/layout2d_placement.h"
#include "chem/layout/moving_cell_grid.h"
#include "chem/layout/overlap_score.h"
#include "chem/model/mol_base.h"

namespace KxChem {

namespace {

// The search state. The atom table always holds the whole walk of the current slots, flips and
// lengths ("the base"), scored `base`; `saved` holds the best layout found, scored `best`.
// Atoms that moved since the saved layout was taken are listed in `dirty`.
class Search {
 public:
  Search(const KxMolBase& mol, KxLayout2DTables& t, unsigned root, double dx, double dy)
      : m_mol(mol), m_t(t), m_root(root), m_dx(dx), m_dy(dy), m_grid(static_cast<unsigned>(t.atoms.size())) {}

  // Places and scores the first layout; false, with clean set, when it has no overlap. With
  // whole unset the score is only known to be 0 or not, and nothing may be tried after.
  bool Start(bool& clean, bool whole) {
    KxLayout2DPlaceAll(m_mol, m_t, m_root, m_dx, m_dy, &m_walk, true);
    m_base = KxLayout2DOverlapScore(m_mol, m_t, whole ? ~std::uint64_t{0} : 1);
    m_best = m_base;
    m_first = m_base;
    clean = m_base == 0;
    if (clean) return false;
    FillGrid();
    m_savedX.resize(m_t.atoms.size());
    m_savedY.resize(m_t.atoms.size());
    m_isDirty.assign(m_t.atoms.size(), 0);
    for (unsigned idx : m_walk.preorder) m_savedX[idx] = m_t.atoms[idx].x, m_savedY[idx] = m_t.atoms[idx].y;
    return true;
  }

  static constexpr std::uint64_t kNoLimit = ~std::uint64_t{0};
  // Moved subtrees from this size take their old-place pairs from the shares.
  static constexpr unsigned kShareFrom = 32;

  // Scores the layout with atom's subtree placed again under the changed slots, flip or length.
  // Returns the score, or once the score is known to reach limit some value at least limit;
  // Keep (only after a whole score) or Undo must follow.
  std::uint64_t Evaluate(unsigned atom, std::uint64_t limit = kNoLimit) {
    ++m_tries;
    // An atom the walk never reached (not connected to the root) moves nothing.
    const bool reached = m_walk.position[atom] != KxLayout2DWalk::None;
    const unsigned first = reached ? m_walk.position[atom] : 0, last = reached ? m_walk.subtreeEnd[atom] : 0;
    m_firstMoved = first, m_lastMoved = last;
    m_moved += last - first;
    m_oldPos.clear();
    m_oldFrames.clear();
    for (unsigned k = first; k < last; ++k) {
      const unsigned a = m_walk.preorder[k];
      m_oldPos.push_back({m_t.atoms[a].x, m_t.atoms[a].y});
      m_oldFrames.push_back(m_walk.frame[a]);
    }
    // The pairs with a moved atom at the old places ("before", each pair of moved atoms once)
    // are shared by tries that move the same atoms from the same base (the orders of one
    // cross, the gaps of one fusion atom). Else, for a large subtree, they are the moved atoms'
    // shares of the base, which count the pairs among them twice, less those pairs: the pairs
    // with the atoms around, the most of a crowded drawing, need not be walked. The shares cost
    // a whole score to set up and a fresh count of the pairs of every kept move.
    if (!(m_beforeKnown && m_beforeFirst == first && m_beforeLast == last)) {
      std::uint64_t among = 0;
      if ((!m_share.empty() || last - first >= kShareFrom) && PairsAmongOld(first, last, among)) {
        if (m_share.empty()) FillShares();
        m_before = 0;
        for (unsigned k = first; k < last; ++k) m_before += m_share[k];
        m_before -= among;
        m_beforeKnown = true, m_beforeFirst = first, m_beforeLast = last;
      } else {
        SetBefore(first, last);
      }
    }
    if (reached) KxLayout2DReplaceSubtree(m_t, m_walk, atom);
    MoveGrid(first, last);
    // Scores only add up: a try that has reached the limit has failed, whatever is left.
    m_pending = m_base - m_before;
    for (unsigned k = first; k < last && m_pending < limit; ++k) m_pending += ScoreAround(k);
    return m_pending;
  }

  // The evaluated layout becomes the base; with asBest also the saved best.
  void Keep(bool asBest) {
    if (!m_share.empty()) {
      // The moved atoms' pairs leave the shares at their old places and join at the new ones.
      SwapOld();
      AddShares(m_firstMoved, m_lastMoved, false);
      SwapOld();
      AddShares(m_firstMoved, m_lastMoved, true);
    }
    m_base = m_pending;
    m_beforeKnown = false;
    for (unsigned k = m_firstMoved; k < m_lastMoved; ++k) MarkDirty(m_walk.preorder[k]);
    if (asBest) {
      m_best = m_base;
      for (unsigned a : m_dirty) {
        m_savedX[a] = m_t.atoms[a].x, m_savedY[a] = m_t.atoms[a].y;
        m_isDirty[a] = 0;
      }
      m_dirty.clear();
    }
  }

  // Puts the moved atoms back; the caller restores the slots, flip or length it changed.
  void Undo() {
    for (unsigned k = m_firstMoved; k < m_lastMoved; ++k) {
      const unsigned a = m_walk.preorder[k];
      m_t.atoms[a].x = m_oldPos[k - m_firstMoved].x;
      m_t.atoms[a].y = m_oldPos[k - m_firstMoved].y;
      m_walk.frame[a] = m_oldFrames[k - m_firstMoved];
    }
    MoveGrid(m_firstMoved, m_lastMoved);
  }

  // A try: keeps the change when it lowers the best score. change(true) applies it and returns
  // the atom whose subtree moves; change(false) takes it back.
  template <class Change>
  bool Try(Change change) {
    const unsigned atom = change(true);
    if (Evaluate(atom, m_best) < m_best) {
      Keep(true);
      return true;
    }
    Undo();
    change(false);
    return false;
  }

  // A change that is not a try: the base follows it, the best stays.
  void Follow(unsigned atom) {
    Evaluate(atom);
    Keep(false);
  }

  // The saved best back into the atom table.
  void RestoreBest() {
    for (unsigned a : m_dirty) m_t.atoms[a].x = m_savedX[a], m_t.atoms[a].y = m_savedY[a];
    m_dirty.clear();
  }

  bool Clean() const { return m_best == 0; }
  std::uint64_t Best() const { return m_best; }
  std::uint64_t First() const { return m_first; }
  unsigned Tries() const { return m_tries; }
  std::uint64_t Moved() const { return m_moved; }
  std::uint64_t PairScores() const { return m_pairScores; }
  // The end of bond that the walk reached it through.
  unsigned ChildOf(unsigned bond) const {
    const KxBondBase* b = m_t.bondOf[bond];
    const unsigned bgn = b->GetBgn()->GetIdx(), end = b->GetEnd()->GetIdx();
    return m_walk.parent[end] == bgn && Through(end) == bond ? end : bgn;
  }

 private:
  struct Pos {
    float x, y;
  };

  unsigned Through(unsigned atom) const {
    const unsigned p = m_walk.parent[atom];
    return p == KxLayout2DWalk::None ? KxLayout2DWalk::None : m_t.atoms[p].links[m_walk.parentSlot[atom]].bond;
  }
  // The pairs of the atom at place k of the walk with the atoms near it, leaving out the moved
  // atoms placed up to k (itself and the pairs the moved atoms before it have scored).
  // Calls fn(place, score) for each pair of the atom at preorder place k with an atom of another
  // unit in reach, where a pair of two moved atoms is taken only from the first of them.
  template <class Fn>
  void ForPairsAround(unsigned k, Fn&& fn) {
    const unsigned a = m_walk.preorder[k];
    const KxLayout2DAtom& ra = m_t.atoms[a];
    const std::uint32_t unit = m_tag[k] & kUnitBits, hydrogen = m_tag[k] >> 31, done = k - m_firstMoved;
    std::uint64_t pairs = 0;
    m_grid.ForEachWithin(ra.x, ra.y, KxLayout2DScoreReach, [&](unsigned place, std::uint32_t tag, double d2) {
      if ((tag & kUnitBits) == unit || place - m_firstMoved <= done) return;
      ++pairs;
      fn(place, KxLayout2DPairScoreAt(d2, hydrogen + (tag >> 31),
                                      [&] { return KxLayout2DBonded(m_t, a, m_walk.preorder[place]); }));
    });
    m_pairScores += pairs;
  }
  std::uint64_t ScoreAround(unsigned k) {
    std::uint64_t total = 0;
    ForPairsAround(k, [&](unsigned, std::uint64_t score) { total += score; });
    return total;
  }
  // The pairs with an atom of places [first, last) into the cache of before.
  void SetBefore(unsigned first, unsigned last) {
    m_before = 0;
    for (unsigned k = first; k < last; ++k) m_before += ScoreAround(k);
    m_beforeKnown = true, m_beforeFirst = first, m_beforeLast = last;
  }
  // The pairs among the atoms of places [first, last) at their old places, each once, scored as
  // the grid scores them, read from a grid that holds those atoms alone while it counts them;
  // false, with nothing counted, where a place is far out (or not finite), as the atoms put
  // aside wait far out.
  bool PairsAmongOld(unsigned first, unsigned last, std::uint64_t& among) {
    const unsigned n = last - first;
    for (const Pos& p : m_oldPos)
      if (!(std::fabs(p.x) < 1e6f) || !(std::fabs(p.y) < 1e6f)) return false;
    if (m_among.empty()) m_among.emplace_back(static_cast<unsigned>(m_walk.preorder.size()));
    KxMovingCellGrid& grid = m_among.front();
    for (unsigned i = 0; i < n; ++i) grid.Move(first + i, m_oldPos[i].x, m_oldPos[i].y, m_tag[first + i]);
    std::uint64_t total = 0, pairs = 0;
    for (unsigned i = 0; i < n; ++i) {
      const unsigned k = first + i;
      const unsigned a = m_walk.preorder[k];
      const std::uint32_t unit = m_tag[k] & kUnitBits, hydrogen = m_tag[k] >> 31;
      grid.ForEachWithin(m_oldPos[i].x, m_oldPos[i].y, KxLayout2DScoreReach,
                         [&](unsigned place, std::uint32_t tag, double d2) {
                           if ((tag & kUnitBits) == unit || place <= k) return;
                           ++pairs;
                           total += KxLayout2DPairScoreAt(d2, hydrogen + (tag >> 31), [&] {
                             return KxLayout2DBonded(m_t, a, m_walk.preorder[place]);
                           });
                         });
    }
    for (unsigned i = 0; i < n; ++i) grid.Move(first + i, kAside, kAside, 0);
    m_pairScores += pairs;
    among = total;
    return true;
  }
  // The grid cells of places [first, last) to their places in the atom table.
  void MoveGrid(unsigned first, unsigned last) {
    for (unsigned k = first; k < last; ++k) {
      const KxLayout2DAtom& a = m_t.atoms[m_walk.preorder[k]];
      m_grid.Move(k, a.x, a.y, m_tag[k]);
    }
  }
  // Swaps the moved atoms' places in the atom table and the grid with their old places (as the
  // try found them); twice, and all is as before.
  void SwapOld() {
    for (unsigned k = m_firstMoved; k < m_lastMoved; ++k) {
      KxLayout2DAtom& a = m_t.atoms[m_walk.preorder[k]];
      std::swap(a.x, m_oldPos[k - m_firstMoved].x);
      std::swap(a.y, m_oldPos[k - m_firstMoved].y);
    }
    MoveGrid(m_firstMoved, m_lastMoved);
  }
  // Each place's share of the base: the scores of all its pairs.
  void FillShares() {
    m_share.assign(m_walk.preorder.size(), 0);
    const unsigned firstMoved = m_firstMoved, lastMoved = m_lastMoved;
    m_firstMoved = 0, m_lastMoved = static_cast<unsigned>(m_walk.preorder.size());
    AddShares(m_firstMoved, m_lastMoved, true);
    m_firstMoved = firstMoved, m_lastMoved = lastMoved;
  }
  // Adds to (or takes from) the shares the pairs with an atom of places [first, last) where the
  // grid has them, the moved range being [first, last).
  void AddShares(unsigned first, unsigned last, bool add) {
    for (unsigned k = first; k < last; ++k)
      ForPairsAround(k, [&](unsigned place, std::uint64_t score) {
        if (add) {
          m_share[k] += score, m_share[place] += score;
        } else {
          m_share[k] -= score, m_share[place] -= score;
        }
      });
  }
  void MarkDirty(unsigned atom) {
    if (m_isDirty[atom]) return;
    m_isDirty[atom] = 1;
    m_dirty.push_back(atom);
  }
  void FillGrid() {
    m_tag.resize(m_walk.preorder.size());
    for (unsigned k = 0; k < m_walk.preorder.size(); ++k) {
      const KxLayout2DAtom& a = m_t.atoms[m_walk.preorder[k]];
      m_tag[k] = (a.unit & kUnitBits) | (static_cast<std::uint32_t>(a.hydrogen != 0) << 31);
      m_grid.Move(k, a.x, a.y, m_tag[k]);
    }
  }

  const KxMolBase& m_mol;
  KxLayout2DTables& m_t;
  unsigned m_root;
  double m_dx, m_dy;
  KxLayout2DWalk m_walk;
  // The placed atoms by their place in the walk, each with its unit in the low bits of its tag
  // and its hydrogen mark in the top bit, so that the pair loops read nothing else (labels,
  // one per atom at most, stay below the top bit).
  static constexpr std::uint32_t kUnitBits = 0x7FFFFFFF;
  KxMovingCellGrid m_grid;
  std::vector<std::uint32_t> m_tag;
  std::uint64_t m_base = 0, m_best = 0, m_first = 0, m_pending = 0;
  unsigned m_tries = 0;
  std::uint64_t m_moved = 0, m_pairScores = 0;
  unsigned m_firstMoved = 0, m_lastMoved = 0;
  // The pairs of the atoms in preorder places [m_beforeFirst, m_beforeLast) at their base places.
  std::uint64_t m_before = 0;
  bool m_beforeKnown = false;
  unsigned m_beforeFirst = 0, m_beforeLast = 0;
  std::vector<Pos> m_oldPos;
  // By preorder place, the scores of the place's pairs in the base; empty until a try that has
  // a limit asks for them.
  std::vector<std::uint64_t> m_share;
  // Holds the moved atoms alone while the pairs among them are counted (made when first asked
  // for); the others wait at a place no drawn atom comes near.
  std::vector<KxMovingCellGrid> m_among;
  static constexpr float kAside = 5e8f;
  std::vector<KxLayout2DFrame> m_oldFrames;
  std::vector<float> m_savedX, m_savedY;
  std::vector<unsigned> m_dirty;
  std::vector<std::uint8_t> m_isDirty;
};

// The slot positions of atom's acyclic bonds, in bond order.
std::vector<unsigned> AcyclicSlots(const KxLayout2DTables& t, unsigned atom) {
  std::vector<unsigned> slots;
  const KxLayout2DAtom& a = t.atoms[atom];
  for (unsigned i = 0; i < a.degree; ++i)
    if (!t.bondOf[a.links[i].bond]->IsInRing()) slots.push_back(i);
  return slots;
}

bool FlipPass(Search& s, KxLayout2DTables& t, const std::vector<unsigned>& flippable) {
  bool improved = false;
  for (unsigned b : flippable) {
    improved |= s.Try([&](bool apply) {
      t.bonds[b].flip ^= 1;
      return s.ChildOf(b);
    });
    if (s.Clean()) return true;
  }
  return improved;
}

bool FusionPass(Search& s, KxLayout2DTables& t, const std::vector<unsigned>& atoms) {
  bool improved = false;
  for (unsigned idx : atoms) {
    const std::vector<unsigned> acyclic = AcyclicSlots(t, idx);
    if (acyclic.empty()) continue;
    KxLayout2DAtom& a = t.atoms[idx];
    const unsigned i = acyclic[0];
    std::vector<float> others;
    for (unsigned k = 0; k < a.degree; ++k)
      if (k != i) others.push_back(a.angles[k]);
    std::sort(others.begin(), others.end(), [](float x, float y) { return KxLayout2DCompareAngles(x, y) < 0; });
    others.push_back(KxLayout2DTwoPi);
    float previous = 0;
    for (float next : others) {
      const float value = static_cast<float>((static_cast<double>(previous) + next) * 0.5);
      float restore = a.angles[i];
      improved |= s.Try([&](bool apply) {
        a.angles[i] = apply ? value : restore;
        return idx;
      });
      if (s.Clean()) return true;
      previous = next;
    }
  }
  return improved;
}

bool CrossPass(Search& s, KxLayout2DTables& t, const std::vector<unsigned>& atoms) {
  static const unsigned orders[5][3] = {{0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  bool improved = false;
  for (unsigned idx : atoms) {
    KxLayout2DAtom& a = t.atoms[idx];
    const float start[3] = {a.angles[0], a.angles[1], a.angles[2]};
    for (const auto& order : orders) {
      float current[3] = {a.angles[0], a.angles[1], a.angles[2]};
      improved |= s.Try([&](bool apply) {
        for (unsigned k = 0; k < 3; ++k) a.angles[k] = apply ? start[order[k]] : current[k];
        return idx;
      });
      if (s.Clean()) return true;
    }
  }
  return improved;
}

bool HalfFixedPass(Search& s, KxLayout2DTables& t, const std::vector<unsigned>& atoms) {
  bool improved = false;
  for (unsigned idx : atoms) {
    const std::vector<unsigned> acyclic = AcyclicSlots(t, idx);
    if (acyclic.size() < 2) continue;
    KxLayout2DAtom& a = t.atoms[idx];
    improved |= s.Try([&](bool apply) {
      std::swap(a.angles[acyclic[0]], a.angles[acyclic[1]]);
      return idx;
    });
    if (s.Clean()) return true;
  }
  return improved;
}

void PairPass(Search& s, KxLayout2DTables& t, const std::vector<unsigned>& flippable) {
  for (size_t i = 0; i < flippable.size(); ++i) {
    const unsigned bi = flippable[i];
    t.bonds[bi].flip ^= 1;
    s.Follow(s.ChildOf(bi));
    bool kept = false;
    for (size_t j = i + 1; j < flippable.size(); ++j) {
      const unsigned bj = flippable[j];
      kept |= s.Try([&](bool apply) {
        t.bonds[bj].flip ^= 1;
        return s.ChildOf(bj);
      });
      if (s.Clean()) return;
    }
    if (!kept) {
      t.bonds[bi].flip ^= 1;
      s.Follow(s.ChildOf(bi));
    }
  }
}

// Tries 1.75 on a bond; afterwards the bond has `after` and the base follows it.
bool StretchTry(Search& s, KxLayout2DTables& t, unsigned bond, float after, bool keepStretched) {
  KxLayout2DBond& rec = t.bonds[bond];
  const float before = rec.length;
  const bool better = s.Try([&](bool apply) {
    rec.length = apply ? 1.75f : before;
    return s.ChildOf(bond);
  });
  if (s.Clean()) return better;
  const float now = rec.length;
  rec.length = better && keepStretched ? 1.75f : after;
  if (rec.length != now) s.Follow(s.ChildOf(bond));
  return better;
}

void Stretch(Search& s, KxLayout2DTables& t, std::vector<unsigned> stretchable) {
  for (int cycle = 0; cycle < 4; ++cycle) {
    unsigned noted = KxLayout2DWalk::None;
    for (unsigned b : stretchable) {
      if (StretchTry(s, t, b, 1.0f, false)) noted = b;
      if (s.Clean()) return;
    }
    if (noted == KxLayout2DWalk::None) return;
    t.bonds[noted].length = 1.75f;
    t.bonds[noted].stretchable = 0;
    s.Follow(s.ChildOf(noted));
    stretchable.erase(std::find(stretchable.begin(), stretchable.end(), noted));
    if (stretchable.empty()) return;
  }
  for (unsigned b : stretchable) {
    StretchTry(s, t, b, 1.0f, true);
    if (s.Clean()) return;
  }
}

}  // namespace

bool KxLayout2DReduceOverlaps(const KxMolBase& mol, KxLayout2DTables& t, unsigned root, double dx, double dy,
                              KxLayout2DSearchStats* stats) {
  std::vector<unsigned> flippable, stretchable, kinds[4];
  for (unsigned b = 0; b < t.bonds.size(); ++b) {
    if (!t.bondOf[b]) continue;
    if (t.bonds[b].flippable) flippable.push_back(b);
    if (t.bonds[b].stretchable) stretchable.push_back(b);
  }
  for (unsigned idx : t.order)
    if (t.atoms[idx].kind != 0 && t.atoms[idx].kind < 4) kinds[t.atoms[idx].kind].push_back(idx);
  const bool nothingToTry = flippable.empty() && kinds[1].empty() && kinds[2].empty() && kinds[3].empty();

  Search s(mol, t, root, dx, dy);
  bool clean = false;
  const bool searching = s.Start(clean, stats || !nothingToTry);
  auto finish = [&](bool result) {
    if (stats) *stats = {s.First(), s.Best(), s.Tries(), s.Moved(), s.PairScores()};
    return result;
  };
  if (!searching) return finish(clean);
  if (nothingToTry) return finish(false);

  bool improved = true;
  while (improved && !s.Clean()) {
    improved = FlipPass(s, t, flippable) || FusionPass(s, t, kinds[1]) || CrossPass(s, t, kinds[2]) ||
               HalfFixedPass(s, t, kinds[3]);
  }
  if (s.Clean()) return finish(true);
  if (flippable.size() >= 2 && flippable.size() <= 12) {
    PairPass(s, t, flippable);
    if (s.Clean()) return finish(true);
  }
  if (!stretchable.empty()) {
    Stretch(s, t, stretchable);
    if (s.Clean()) return finish(true);
  }
  s.RestoreBest();
  return finish(false);
}

}  // namespace KxChem
