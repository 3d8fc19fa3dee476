/*
 * Searches ring bonds breadth-first for the small rings through a given bond, and tells from
 * ring-bond counts and shared neighbours whether two rings meet at a bond or at an atom. Each ring
 * found is put in one fixed atom order, so that a repeat shows as an equal sequence, and is then
 * checked against the caller's list, which grows from call to call. A ring once listed stays, so
 * the order in which bonds are searched can decide what the list holds. The scratch tables must be
 * empty between searches: the search clears the parents it set, the redundancy test its marks.
 */
#include "chem/layout/layout2d_rings.h"

#include <algorithm>

#include "chem/model/mol_base.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

bool SameSequence(const KxLayout2DRing& a, const KxLayout2DRing& b) { return a.atoms == b.atoms; }

// Whether every atom of ring is marked in scratch.
bool AllMarked(const KxLayout2DRing& ring, KxLayout2DRingScratch& scratch) {
  for (const KxAtomBase* a : ring.atoms)
    if (!scratch.Mark(a->GetIdx())) return false;
  return true;
}

// Whether a candidate repeats a listed ring or holds all atoms of a listed ring no larger.
bool Redundant(const KxLayout2DRing& candidate, const KxLayout2DRingList& rings, KxLayout2DRingScratch& scratch) {
  // Scratch's Reset leaves the marks alone, so they have to be cleared below on every path; this
  // is why the loop breaks instead of returning.
  for (const KxAtomBase* a : candidate.atoms) scratch.Mark(a->GetIdx()) = 1;
  bool redundant = false;
  for (const auto& r : rings) {
    // A candidate that holds a whole listed ring is a detour round it: the ten-atom perimeter of
    // naphthalene is dropped once either six-membered ring is listed. At equal size the second
    // test also drops the same atoms in another order.
    if ((r->size == candidate.size && SameSequence(*r, candidate)) ||
        (r->size <= candidate.size && AllMarked(*r, scratch))) {
      redundant = true;
      break;
    }
  }
  for (const KxAtomBase* a : candidate.atoms) scratch.Mark(a->GetIdx()) = 0;
  return redundant;
}

// Whether the bond of ring at position i (atoms[i] to atoms[i + 1]) is bond.
bool JoinsAt(const KxLayout2DRing& ring, int i, const KxAtomBase* x, const KxAtomBase* y) {
  const KxAtomBase* a = ring.atoms[i];
  // The modulo makes position size - 1 the closing bond, from the last atom back to the first.
  const KxAtomBase* b = ring.atoms[(i + 1) % ring.size];
  return (a == x && b == y) || (a == y && b == x);
}

bool RingHasBond(const KxLayout2DRing& ring, const KxBondBase& bond) {
  return KxLayout2DRingBondPosition(ring, bond) >= 0;
}

}  // namespace

int KxLayout2DRingBondCount(const KxAtomBase& atom) {
  int n = 0;
  for (KxIter<KxBondBase> b(atom.GetBonds()); b; ++b)
    if (b->IsInRing()) ++n;
  return n;
}

int KxLayout2DRingBondPosition(const KxLayout2DRing& ring, const KxBondBase& bond) {
  const KxAtomBase* x = bond.GetBgn();
  const KxAtomBase* y = bond.GetEnd();
  for (int i = 0; i < ring.size; ++i)
    if (JoinsAt(ring, i, x, y)) return i;
  return -1;
}

std::unique_ptr<KxLayout2DRing> KxLayout2DNewRing(int n, KxAtomBase* start, const std::vector<KxAtomBase*>& parent) {
  auto ring = std::make_unique<KxLayout2DRing>();
  ring->size = n;
  std::vector<KxAtomBase*> seq;
  seq.reserve(n);
  // The parent chain runs from start back to the atom where the search began, whose parent is the
  // far end of the bond. A chain that ends early shortens the ring. start must not be null,
  // because the modulo below needs at least one atom.
  for (KxAtomBase* a = start; a && static_cast<int>(seq.size()) < n; a = parent[a->GetIdx()]) seq.push_back(a);
  n = static_cast<int>(seq.size());
  ring->size = n;
  int low = 0;
  for (int i = 1; i < n; ++i)
    if (seq[i]->GetIdx() < seq[low]->GetIdx()) low = i;
  const KxAtomBase* next = seq[(low + 1) % n];
  const KxAtomBase* prev = seq[(low + n - 1) % n];
  // A step of n - 1 walks backwards. For indices 5, 2, 7, 0, 4 the lowest is 0 with neighbours 4
  // and 7, so the walk goes forward and gives 0, 4, 5, 2, 7, whichever atom and direction the
  // sequence came in with.
  const int step = next->GetIdx() <= prev->GetIdx() ? 1 : n - 1;
  ring->atoms.reserve(n);
  for (int k = 0, i = low; k < n; ++k, i = (i + step) % n) ring->atoms.push_back(seq[i]);
  return ring;
}

void KxLayout2DSmallestRings(const KxMolBase& mol, const KxBondBase& bond, KxLayout2DRingList& rings,
                             KxLayout2DRingScratch* scratch) {
  std::unique_ptr<KxLayout2DRingScratch> own;
  if (!scratch) {
    own = std::make_unique<KxLayout2DRingScratch>(mol.GetMaxAtomIdx());
    scratch = own.get();
  }
  KxAtomBase* b = bond.GetBgn();
  KxAtomBase* e = bond.GetEnd();
  if (!b || !e || b == e) return;
  // Giving the begin atom the end atom as parent marks it as seen, so the search never steps back
  // onto it, and lets the parent chain close the ring through the bond. The end atom itself is
  // never put in a level.
  scratch->Parent(b->GetIdx()) = e;
  scratch->Touch(b->GetIdx());
  std::vector<KxAtomBase*> level{b}, next;
  unsigned candidates = 0;
  bool added = false;
  // L is the size of a ring closed from the current level. At L = 2 the level is the begin atom
  // alone, whose step to the end atom is the bond itself, hence the L > 2 test; its neighbours at
  // L = 3 close three-membered rings.
  for (int L = 2;; ++L) {
    next.clear();
    for (KxAtomBase* u : level) {
      for (KxIter<KxBondBase> it(u->GetBonds()); it; ++it) {
        if (!it->IsInRing()) continue;
        KxAtomBase* w = it->GetNbr(u);
        if (!w) continue;
        if (w != e) {
          if (!scratch->Parent(w->GetIdx())) {
            scratch->Parent(w->GetIdx()) = u;
            scratch->Touch(w->GetIdx());
            next.push_back(w);
          }
        } else if (L > 2) {
          std::unique_ptr<KxLayout2DRing> ring = KxLayout2DNewRing(L, u, scratch->Parents());
          ++candidates;
          if (!Redundant(*ring, rings, *scratch)) {
            rings.push_back(std::move(ring));
            added = true;
          }
        }
      }
    }
    // Tested only after a whole level, so that rings of equal size are all gathered: for the
    // central bond of naphthalene both six-membered rings turn up at L = 6. Dropped candidates
    // count too, but without an added ring they do not end the search.
    if (next.empty() || (added && candidates > 1)) break;
    level.swap(next);
  }
  scratch->Reset();
}

bool KxLayout2DFusionBondAllowed(const KxAtomBase& atom, const KxBondBase& bond, const KxLayout2DRing& a,
                                 const KxLayout2DRing& b, const KxLayout2DRingList& rings) {
  for (KxIter<KxBondBase> it(atom.GetBonds()); it; ++it) {
    if (*it == &bond || !it->IsInRing()) continue;
    if (RingHasBond(a, **it) && RingHasBond(b, **it)) return false;
  }
  return true;
}

KxBondBase* KxLayout2DFusionBond(const KxLayout2DRing& a, const KxLayout2DRing& b, const KxLayout2DRingList& rings) {
  for (int i = 0; i < a.size; ++i) {
    KxAtomBase* x = a.atoms[i];
    KxAtomBase* y = a.atoms[(i + 1) % a.size];
    const int cx = KxLayout2DRingBondCount(*x), cy = KxLayout2DRingBondCount(*y);
    // At the end of a fusion bond each ring brings one more ring bond of its own, which makes
    // three; a fourth may belong to another ring or to a bridge, which the tests below tell apart.
    if (cx < 3 || cx > 4 || cy < 3 || cy > 4) continue;
    KxBondBase* bond = x->GetBond(y);
    if (!bond || !RingHasBond(b, *bond)) continue;
    if (cx == 4 && !KxLayout2DFusionBondAllowed(*x, *bond, a, b, rings)) continue;
    if (cy == 4 && !KxLayout2DFusionBondAllowed(*y, *bond, a, b, rings)) continue;
    return bond;
  }
  return nullptr;
}

KxAtomBase* KxLayout2DSpiroAtom(const KxLayout2DRing& placed, const KxLayout2DRing& ring) {
  for (int i = 0; i < placed.size; ++i) {
    KxAtomBase* s = placed.atoms[i];
    if (KxLayout2DRingBondCount(*s) != 4) continue;
    const auto at = std::find(ring.atoms.begin(), ring.atoms.end(), s);
    if (at == ring.atoms.end()) continue;
    const int j = static_cast<int>(at - ring.atoms.begin());
    const KxAtomBase* dPrev = placed.atoms[(i + placed.size - 1) % placed.size];
    const KxAtomBase* dNext = placed.atoms[(i + 1) % placed.size];
    const KxAtomBase* uPrev = ring.atoms[(j + ring.size - 1) % ring.size];
    const KxAtomBase* uNext = ring.atoms[(j + 1) % ring.size];
    // Rings that touch at this atom alone use its four ring bonds in two separate pairs. A common
    // neighbour means a shared bond, so the atom is passed over and the scan goes on.
    if (dPrev == uPrev || dPrev == uNext || dNext == uPrev || dNext == uNext) continue;
    return s;
  }
  return nullptr;
}

bool KxLayout2DIsFusionBond(const KxMolBase& mol, const KxBondBase& bond) {
  KxLayout2DRingList rings;
  KxLayout2DRingScratch scratch(mol.GetMaxAtomIdx());
  // The bond's own rings are listed first, before those found from the other ring bonds at its
  // ends. The loop below meets the bond again, and the search drops the repeats.
  if (bond.IsInRing()) KxLayout2DSmallestRings(mol, bond, rings, &scratch);
  for (const KxAtomBase* end : {bond.GetBgn(), bond.GetEnd()})
    for (KxIter<KxBondBase> it(end->GetBonds()); it; ++it)
      if (it->IsInRing()) KxLayout2DSmallestRings(mol, **it, rings, &scratch);
  int holding = 0;
  for (const auto& r : rings)
    if (RingHasBond(*r, bond)) ++holding;
  if (holding != 2) return false;
  // Each pair yields only the first fusion bond in the ring order of the later ring, so a bond
  // that is merely a further match of the pair gives false.
  for (size_t later = 1; later < rings.size(); ++later)
    for (size_t earlier = 0; earlier < later; ++earlier)
      if (KxLayout2DFusionBond(*rings[later], *rings[earlier], rings) == &bond) return true;
  return false;
}

}  // namespace KxChem
