/*
 * Answers exact-size ring questions by depth-first search over ring bonds, and places rings as
 * regular polygons in a coordinate map. A question about an atom is split into questions about its
 * ring bonds, and a bond lies in a ring of n atoms when another path of n - 1 bonds joins its
 * ends. One search object carries the step budget, the remembered answers and the distance table
 * from call to call. After the budget is spent, a negative answer no longer proves that a ring is
 * absent, so callers have to look at Exhausted(). The polygon code uses none of that state.
 */
#include "chem/layout/macrocycle_rings.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "chem/model/mol_base.h"
#include "chem/perception/rings.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

constexpr unsigned kLargestMacrocycle = 64;

std::vector<KxBondBase*> RingBondsOf(const KxAtomBase& atom) {
  std::vector<KxBondBase*> out;
  for (KxIter<KxBondBase> b(atom.GetBonds()); b; ++b)
    if (b->IsInRing()) out.push_back(*b);
  return out;
}

}  // namespace

// The flag is set only when a step is requested with nothing left, so a search that finishes on
// exactly its last step still counts as complete.
bool KxRingPathSearch::Spend() {
  if (m_budget == 0) {
    m_exhausted = true;
    return false;
  }
  --m_budget;
  return true;
}

namespace {
// Larger than any remaining length, so an atom the distance pass did not reach fails the test in
// PathOfLength without a case of its own.
constexpr unsigned kFar = ~0u;
}  // namespace

// PathOfLength keeps pointers to these lists in its stack frames. They stay valid while the
// molecule is the same, because the outer table is sized once and each list is filled once.
const std::vector<KxBondBase*>& KxRingPathSearch::RingBonds(const KxAtomBase& atom) {
  const KxMolBase* mol = atom.GetParent();
  if (mol != m_mol) {
    m_mol = mol;
    const size_t n = mol ? mol->GetMaxAtomIdx() : 0;
    m_ringBonds.assign(n, {});
    m_listed.assign(n, 0);
    m_dist.assign(n, kFar);
    m_touched.clear();
    m_bondAnswers.clear();
  }
  const unsigned idx = atom.GetIdx();
  static const std::vector<KxBondBase*> none;
  if (idx >= m_ringBonds.size()) return none;
  // The flag tells an atom without ring bonds from one that has not been listed yet.
  if (!m_listed[idx]) {
    m_ringBonds[idx] = RingBondsOf(atom);
    m_listed[idx] = 1;
  }
  return m_ringBonds[idx];
}

// Works outward level by level, so the first distance written for an atom is its smallest and the
// pass never overwrites it.
void KxRingPathSearch::Distances(const KxAtomBase* to, const KxBondBase* skip, unsigned limit) {
  ++m_generation;
  // Only entries written by the last pass are reset, so a short search in a large molecule does
  // not pay for the whole table.
  for (unsigned idx : m_touched) m_dist[idx] = kFar;
  m_touched.clear();
  RingBonds(*to);  // sizes the tables for this molecule
  if (to->GetIdx() >= m_dist.size()) return;
  m_dist[to->GetIdx()] = 0;
  m_touched.push_back(to->GetIdx());
  std::vector<const KxAtomBase*> level{to}, next;
  for (unsigned d = 1; d <= limit && !level.empty(); ++d) {
    next.clear();
    for (const KxAtomBase* a : level)
      for (KxBondBase* b : RingBonds(*a)) {
        if (b == skip) continue;
        const KxAtomBase* nbr = b->GetNbr(a);
        const unsigned ni = nbr->GetIdx();
        if (ni >= m_dist.size() || m_dist[ni] != kFar) continue;
        m_dist[ni] = d;
        m_touched.push_back(ni);
        next.push_back(nbr);
      }
    level.swap(next);
  }
}

// The stack frames are the path so far. Distances ignore which atoms the path already uses, so
// they are lower bounds: pruning by them loses no valid path, though a branch that passes may
// still fail. On success path holds `length` atoms, from `from` to the one before `to`; `to`
// itself is left out.
template <class Usable>
bool KxRingPathSearch::PathOfLength(const KxAtomBase* from, const KxAtomBase* to, const KxBondBase* skip,
                                    unsigned length, Usable usable, std::vector<KxAtomBase*>* path) {
  Distances(to, skip, length);
  auto within = [&](const KxAtomBase* a, unsigned remaining) {
    const unsigned idx = a->GetIdx();
    return idx < m_dist.size() && m_dist[idx] <= remaining;
  };
  if (!within(from, length)) return false;
  struct Frame {
    const KxAtomBase* atom;
    const std::vector<KxBondBase*>* bonds;
    size_t next;
  };
  std::vector<Frame> stack;
  auto onPath = [&](const KxAtomBase* a) {
    for (const Frame& f : stack)
      if (f.atom == a) return true;
    return false;
  };
  // usable() may run a search of its own, which rewrites the distances: they are then made again.
  unsigned generation = m_generation;
  stack.push_back({from, &RingBonds(*from), 0});
  while (!stack.empty()) {
    Frame& f = stack.back();
    // Bonds still to lay from the top atom. For a six-ring length is 5: one frame leaves 5, five
    // frames leave 1, and only then may a bond reach `to`.
    const unsigned remaining = length - static_cast<unsigned>(stack.size() - 1);
    if (f.next == f.bonds->size()) {
      stack.pop_back();
      continue;
    }
    if (!Spend()) return false;
    KxBondBase* bond = (*f.bonds)[f.next++];
    if (bond == skip) continue;
    const KxAtomBase* nbr = bond->GetNbr(f.atom);
    const bool isEnd = nbr == to;
    // Arriving at `to` early would close a smaller ring, so that bond is passed over. These cheap
    // tests come before usable(), which can start a whole search.
    if (isEnd ? remaining != 1 : remaining <= 1 || onPath(nbr) || !within(nbr, remaining - 1)) continue;
    const bool ok = usable(*bond);
    // A remembered answer leaves the generation unchanged, so the table is rebuilt only after a
    // nested search really ran.
    if (m_generation != generation) {
      Distances(to, skip, length);
      generation = m_generation;
    }
    if (!ok) continue;
    if (isEnd) {
      if (path) {
        path->clear();
        for (const Frame& g : stack) path->push_back(const_cast<KxAtomBase*>(g.atom));
      }
      return true;
    }
    stack.push_back({nbr, &RingBonds(*nbr), 0});
  }
  return false;
}

bool KxRingPathSearch::BondInRingSize(const KxBondBase& bond, unsigned n) {
  if (n < 3 || !bond.IsInRing()) return false;
  const auto key = std::make_pair(bond.GetIdx(), n);
  auto it = m_bondAnswers.find(key);
  if (it != m_bondAnswers.end()) return it->second;
  const bool found =
      PathOfLength(bond.GetEnd(), bond.GetBgn(), &bond, n - 1, [](const KxBondBase&) { return true; }, nullptr);
  // An answer cut short by the budget must not be remembered, or it would later pass for a proven
  // no.
  if (!m_exhausted) m_bondAnswers.emplace(key, found);
  return found;
}

bool KxRingPathSearch::AtomInRingSize(const KxAtomBase& atom, unsigned n) {
  for (KxBondBase* b : RingBondsOf(atom))
    if (BondInRingSize(*b, n)) return true;
  return false;
}

bool KxRingPathSearch::FindRingPath(const KxAtomBase* atom, unsigned n, std::vector<KxAtomBase*>& path) {
  path.clear();
  if (!atom || n < 3) return false;
  // The path leaves the start along one usable bond and comes back along another, so the search
  // runs from each usable bond's far end back to the start.
  for (KxBondBase* first : RingBondsOf(*atom)) {
    if (!BondInRingSize(*first, n)) continue;
    std::vector<KxAtomBase*> rest;
    // Requiring each bond to lie in some ring of n atoms cuts off hopeless branches early, but
    // does not by itself ensure that they close into one ring.
    auto usable = [&](const KxBondBase& b) { return BondInRingSize(b, n); };
    if (PathOfLength(first->GetNbr(atom), atom, first, n - 1, usable, &rest)) {
      path.push_back(const_cast<KxAtomBase*>(atom));
      path.insert(path.end(), rest.begin(), rest.end());
      return true;
    }
    if (m_exhausted) return false;
  }
  return false;
}

// Every candidate is tried at one size before the next size, so the first hit is the smallest. Any
// simple cycle counts, also the envelope of fused rings: two six-rings sharing a bond give 10. A
// result of 0 can also mean that the budget ran out.
unsigned KxSmallestMacrocycleSize(const KxMolBase& mol, KxRingPathSearch& search) {
  const unsigned top = std::min(mol.NumAtoms(), kLargestMacrocycle);
  std::vector<const KxAtomBase*> candidates;
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a)
    for (KxBondBase* b : RingBondsOf(**a))
      if (KxBondSmallestRingAtMost(*b, top)) {
        candidates.push_back(*a);
        break;
      }
  for (unsigned n = 9; n <= top; ++n)
    for (const KxAtomBase* a : candidates)
      if (search.AtomInRingSize(*a, n)) return n;
  return 0;
}

unsigned KxCountBondsInRingSize(const KxAtomBase& atom, unsigned n, KxRingPathSearch& search) {
  unsigned count = 0;
  for (KxBondBase* b : RingBondsOf(atom)) count += search.BondInRingSize(*b, n) ? 1 : 0;
  return count;
}

// Atoms are marked when pushed, so one reached by two routes is counted once. If start is also
// joined to ringAtom by another route, the atoms along it are counted too.
unsigned KxBranchSize(const KxAtomBase& start, const KxAtomBase& ringAtom, unsigned cap) {
  std::set<const KxAtomBase*> seen{&start, &ringAtom};
  std::vector<const KxAtomBase*> stack{&start};
  unsigned count = 0;
  while (!stack.empty() && count < cap) {
    const KxAtomBase* a = stack.back();
    stack.pop_back();
    ++count;
    for (KxIter<KxAtomBase> n(a->GetAtoms()); n; ++n)
      if (seen.insert(*n).second) stack.push_back(*n);
  }
  return count;
}

// Compares squared distances, 0.36 being 0.6 squared. An index with no atom in mol cannot be
// recognised as bonded, so its pairs are judged by distance alone.
unsigned KxCountCloseContacts(const KxMacrocycleCoords& coords, const KxMolBase& mol) {
  std::vector<const KxAtomBase*> atomOf(mol.GetMaxAtomIdx(), nullptr);
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) atomOf[a->GetIdx()] = *a;
  auto find = [&](unsigned idx) { return idx < atomOf.size() ? atomOf[idx] : nullptr; };
  unsigned count = 0;
  for (auto i = coords.begin(); i != coords.end(); ++i)
    for (auto j = std::next(i); j != coords.end(); ++j) {
      const KxAtomBase *a = find(i->first), *b = find(j->first);
      if (a && b && a->IsConnected(b)) continue;
      const float dx = i->second.first - j->second.first, dy = i->second.second - j->second.second;
      if (dx * dx + dy * dy < 0.36f) ++count;
    }
  return count;
}

namespace {

// What a trial walk reports for choosing a direction. hasFirst stays false when the ring has no
// unplaced atom, and the first point then means nothing.
struct PolygonWalk {
  unsigned contacts = 0;
  bool hasFirst = false;
  float firstX = 0, firstY = 0;
};

// Walks from position k + 1 around the ring, turning by 2π/n each step (sign +1
// counter-clockwise); with commit the new points are added to coords.
PolygonWalk WalkPolygon(const std::vector<KxAtomBase*>& ring, size_t k, float side, float ux, float uy, int sign,
                        KxMacrocycleCoords& coords, bool commit) {
  const size_t n = ring.size();
  // The exterior angle of the polygon. Six atoms turn by 60 degrees, so counter-clockwise from (0,
  // 0) and (1, 0) the next points are (1.5, 0.87) and (1, 1.73).
  const double turn = sign * 2 * M_PI / static_cast<double>(n);
  const float c = static_cast<float>(std::cos(turn)), s = static_cast<float>(std::sin(turn));
  std::set<unsigned> inRing;
  for (const KxAtomBase* a : ring) inRing.insert(a->GetIdx());
  auto at = coords.at(ring[(k + 1) % n]->GetIdx());
  float px = at.first, py = at.second;
  PolygonWalk walk;
  for (size_t step = 2; step < n; ++step) {
    const unsigned idx = ring[(k + step) % n]->GetIdx();
    const float rx = ux * c - uy * s, ry = ux * s + uy * c;
    ux = rx, uy = ry;
    auto placed = coords.find(idx);
    if (placed != coords.end()) {
      const float dx = placed->second.first - px, dy = placed->second.second - py;
      const float d = std::sqrt(dx * dx + dy * dy);
      // The walk continues from the placed atom along the line that led to it, so later points
      // follow the real positions. When the two points coincide there is no such line, and the
      // turned direction is kept.
      if (d >= 1e-6f) ux = dx / d, uy = dy / d;
      px = placed->second.first, py = placed->second.second;
      continue;
    }
    px += side * ux, py += side * uy;
    if (!walk.hasFirst) walk.hasFirst = true, walk.firstX = px, walk.firstY = py;
    for (const auto& [other, xy] : coords) {
      if (inRing.count(other)) continue;
      const float dx = xy.first - px, dy = xy.second - py;
      if (dx * dx + dy * dy < 0.36f) ++walk.contacts;
    }
    // Written only after the loop over coords has ended. A trial walk writes nothing, so both
    // directions are judged against the same map.
    if (commit) coords[idx] = {px, py};
  }
  return walk;
}

}  // namespace

bool KxPlaceRingOnPolygon(const std::vector<KxAtomBase*>& ring, float cx, float cy, KxMacrocycleCoords& coords,
                          int mode) {
  const size_t n = ring.size();
  if (n < 3) return false;
  size_t k = n;
  // The index wraps round, so the last and first atoms of the ring also count as consecutive.
  for (size_t i = 0; i < n; ++i)
    if (coords.count(ring[i]->GetIdx()) && coords.count(ring[(i + 1) % n]->GetIdx())) {
      k = i;
      break;
    }
  if (k == n) return false;
  const auto a = coords.at(ring[k]->GetIdx()), b = coords.at(ring[(k + 1) % n]->GetIdx());
  const float dx = b.first - a.first, dy = b.second - a.second;
  const float side = std::sqrt(dx * dx + dy * dy);
  if (side < 1e-6f) return false;
  const float ux = dx / side, uy = dy / side;
  int sign = mode == 2 ? -1 : 1;
  if (mode == 0) {
    const PolygonWalk ccw = WalkPolygon(ring, k, side, ux, uy, 1, coords, false);
    const PolygonWalk cw = WalkPolygon(ring, k, side, ux, uy, -1, coords, false);
    if (cw.contacts < ccw.contacts) {
      sign = -1;
    } else if (cw.contacts == ccw.contacts && cw.hasFirst && ccw.hasFirst) {
      // Equal distances keep the counter-clockwise turn.
      const float dc = std::hypot(ccw.firstX - cx, ccw.firstY - cy), dw = std::hypot(cw.firstX - cx, cw.firstY - cy);
      if (dw > dc) sign = -1;
    }
  }
  WalkPolygon(ring, k, side, ux, uy, sign, coords, true);
  return true;
}

}  // namespace KxChem
