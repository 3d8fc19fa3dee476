#include "chem/perception/rings.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "chem/model/mol_base.h"
#include "chem/model/perception_flags.h"
#include "system/iter_handle.h"

namespace KxChem {

namespace {

using KxSystem::KxIter;
using KxSystem::KxIterBase;

constexpr unsigned kUnlabelled = UINT_MAX;

struct DfsFrame {
  KxIterBase<KxBondBase>* bonds;
  unsigned low;
  KxAtomBase* atom;
  KxBondBase* entered;
};

// The ring bonds of an atom in bond order, other than the one it was entered by.
std::vector<KxBondBase*> RingBonds(const KxAtomBase& atom, const KxBondBase* except) {
  std::vector<KxBondBase*> out;
  for (KxIter<KxBondBase> it(atom.GetBonds()); it; ++it)
    if (*it != except && (*it)->IsInRing()) out.push_back(*it);
  return out;
}

// Iterative form of the depth-labelled search: x entered by e at depth b, the result the
// smallest cycle length back to the root (label 0) below the limit, else the limit.
struct SmallestRingSearch {
  std::vector<unsigned>& label;
  unsigned limit;

  struct Frame {
    std::vector<KxBondBase*> bonds;
    size_t next;
    KxAtomBase* atom;
    unsigned depth;
  };

  // Applies the entry rule to x; true when x is to be expanded.
  bool Enter(KxAtomBase* x, unsigned b) {
    unsigned& l = label[x->GetIdx()];
    if (b < l) {
      l = b;
      return b + 1 < limit;
    }
    if (l == 0 && b > 2) limit = std::min(limit, b);
    return false;
  }

  void Run(KxAtomBase* start, const KxBondBase* entered, unsigned depth) {
    std::vector<Frame> stack;
    if (Enter(start, depth)) stack.push_back({RingBonds(*start, entered), 0, start, depth});
    while (!stack.empty()) {
      Frame& f = stack.back();
      if (f.next == f.bonds.size()) {
        stack.pop_back();
        continue;
      }
      KxBondBase* bond = f.bonds[f.next++];
      KxAtomBase* nbr = bond->GetNbr(f.atom);
      const unsigned d = f.depth + 1;
      if (Enter(nbr, d)) stack.push_back({RingBonds(*nbr, bond), 0, nbr, d});
    }
  }
};

unsigned AtomSmallestRing(const KxAtomBase& atom, unsigned limit) {
  const KxMolBase* mol = atom.GetParent();
  std::vector<unsigned> label(mol->GetMaxAtomIdx(), kUnlabelled);
  label[atom.GetIdx()] = 0;
  SmallestRingSearch search{label, limit};
  KxBondBase* prev = nullptr;
  for (KxBondBase* bond : RingBonds(atom, nullptr)) {
    if (prev) search.Run(prev->GetNbr(&atom), prev, 1);
    prev = bond;
  }
  return search.limit;
}

unsigned BondSmallestRing(const KxBondBase& bond, unsigned limit) {
  const KxMolBase* mol = bond.GetParent();
  std::vector<unsigned> label(mol->GetMaxAtomIdx(), kUnlabelled);
  label[bond.GetBgn()->GetIdx()] = 0;
  SmallestRingSearch search{label, limit};
  search.Run(bond.GetEnd(), &bond, 1);
  return search.limit;
}

// Iterative path search: from x (entered by e) a simple path of r more ring bonds that ends
// at start. With ring, the atom at depth d (d = 1 for x) is stored in ring[d]. The atoms a path
// may not revisit are start and those on the path itself, so they are looked up on the path
// rather than marked in an array of the molecule's size: the search costs what it visits.
bool RingPathOfLength(KxAtomBase* x, const KxAtomBase* start, const KxBondBase* e, unsigned r,
                      std::vector<KxAtomBase*>* ring) {
  struct Frame {
    std::vector<KxBondBase*> bonds;
    size_t next;
    KxAtomBase* atom;
    unsigned remaining;
  };
  std::vector<Frame> stack;
  // Entry rule: true (found), false (dead end) or expand.
  enum { kFound, kDead, kExpand };
  auto enter = [&](KxAtomBase* a, unsigned rem) {
    if (rem == 0) return a == start ? kFound : kDead;
    if (a == start) return kDead;
    for (const Frame& f : stack)
      if (f.atom == a) return kDead;
    return kExpand;
  };
  const unsigned total = r;
  int first = enter(x, r);
  if (first == kFound) return true;
  if (first == kDead) return false;
  if (ring) (*ring)[1] = x;
  stack.push_back({RingBonds(*x, e), 0, x, r});
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next == f.bonds.size()) {
      stack.pop_back();
      continue;
    }
    KxBondBase* bond = f.bonds[f.next++];
    KxAtomBase* nbr = bond->GetNbr(f.atom);
    const unsigned rem = f.remaining - 1;
    const int res = enter(nbr, rem);
    if (res == kFound) return true;
    if (res == kExpand) {
      if (ring) (*ring)[total - rem + 1] = nbr;
      stack.push_back({RingBonds(*nbr, bond), 0, nbr, rem});
    }
  }
  return false;
}

}  // namespace

void KxPerceiveRings(KxMolBase& mol) {
  if (mol.IsPerceived(KxPerceivedRings)) return;
  mol.SetPerceived(KxPerceivedRings, true);
  std::vector<unsigned> depth(mol.GetMaxAtomIdx(), 0);
  std::vector<DfsFrame> stack;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    if (depth[(*it)->GetIdx()] != 0) continue;
    depth[(*it)->GetIdx()] = 1;
    stack.push_back({(*it)->GetBonds(), 2, *it, nullptr});
    while (!stack.empty()) {
      DfsFrame& f = stack.back();
      const unsigned k = depth[f.atom->GetIdx()];
      if (f.bonds->IsValid()) {
        KxBondBase* bond = &**f.bonds;
        f.bonds->Next();
        if (bond == f.entered) continue;
        KxAtomBase* nbr = bond->GetNbr(f.atom);
        unsigned& dn = depth[nbr->GetIdx()];
        if (dn == 0) {
          dn = k + 1;
          stack.push_back({nbr->GetBonds(), k + 2, nbr, bond});
        } else if (dn <= k) {
          bond->SetInRing(true);
          f.low = std::min(f.low, dn);
        }
        continue;
      }
      const DfsFrame done = f;
      delete done.bonds;
      stack.pop_back();
      done.atom->SetInRing(done.low <= k);
      if (stack.empty()) break;
      DfsFrame& parent = stack.back();
      if (done.low < k) {
        done.entered->SetInRing(true);
        parent.low = std::min(parent.low, done.low);
      } else {
        done.entered->SetInRing(false);
      }
    }
  }
}

unsigned KxAtomGetSmallestRingSize(const KxAtomBase& atom) {
  if (!atom.IsInRing() || !atom.GetParent()) return 0;
  const unsigned small = AtomSmallestRing(atom, 7);
  if (small < 7) return small;
  return AtomSmallestRing(atom, atom.GetParent()->NumAtoms());
}

unsigned KxBondGetSmallestRingSize(const KxBondBase& bond) {
  if (!bond.IsInRing() || !bond.GetParent()) return 0;
  const unsigned small = BondSmallestRing(bond, 7);
  if (small <= 6) return small;
  return BondSmallestRing(bond, bond.GetParent()->NumAtoms());
}

bool KxBondSmallestRingAtMost(const KxBondBase& bond, unsigned size) {
  if (!bond.IsInRing() || !bond.GetParent()) return true;
  const KxMolBase& mol = *bond.GetParent();
  // The size found never exceeds the atom count, even where the flags are stale.
  if (mol.NumAtoms() <= size) return true;
  // Breadth first from one end over ring bonds but this one: the other end at depth d closes
  // a ring of d atoms, the shortest first.
  const KxAtomBase* target = bond.GetBgn();
  std::vector<unsigned> depth(mol.GetMaxAtomIdx(), 0);
  std::vector<const KxAtomBase*> queue;
  queue.reserve(mol.NumAtoms());
  queue.push_back(bond.GetEnd());
  depth[bond.GetEnd()->GetIdx()] = 1;
  for (size_t head = 0; head < queue.size(); ++head) {
    const KxAtomBase* atom = queue[head];
    const unsigned d = depth[atom->GetIdx()] + 1;
    if (d > size) return false;
    for (KxIter<KxBondBase> it(atom->GetBonds()); it; ++it) {
      if (*it == &bond || !(*it)->IsInRing()) continue;
      const KxAtomBase* nbr = (*it)->GetNbr(atom);
      if (nbr == target) {
        if (d > 2) return true;
        continue;
      }
      if (depth[nbr->GetIdx()] != 0) continue;
      depth[nbr->GetIdx()] = d;
      queue.push_back(nbr);
    }
  }
  return false;
}

bool KxAtomIsInRingSize(const KxAtomBase& atom, unsigned size) {
  if (size < 3 || !atom.IsInRing() || !atom.GetParent()) return false;
  KxBondBase* prev = nullptr;
  for (KxBondBase* bond : RingBonds(atom, nullptr)) {
    if (prev && RingPathOfLength(prev->GetNbr(&atom), &atom, prev, size - 1, nullptr)) return true;
    prev = bond;
  }
  return false;
}

bool KxBondIsInRingSize(const KxBondBase& bond, unsigned size) {
  if (size < 3 || !bond.IsInRing() || !bond.GetParent()) return false;
  return RingPathOfLength(bond.GetEnd(), bond.GetBgn(), &bond, size - 1, nullptr);
}

bool KxAtomGetRing(const KxAtomBase* atom, unsigned size, std::vector<KxAtomBase*>& ring) {
  ring.clear();
  if (!atom || !atom->IsInRing() || size < 3) return false;
  const KxMolBase* mol = atom->GetParent();
  if (!mol || mol->NumAtoms() < size) return false;
  ring.assign(size, nullptr);
  ring[0] = const_cast<KxAtomBase*>(atom);
  KxBondBase* prev = nullptr;
  for (KxBondBase* bond : RingBonds(*atom, nullptr)) {
    if (prev && RingPathOfLength(prev->GetNbr(atom), atom, prev, size - 1, &ring)) return true;
    prev = bond;
  }
  ring.clear();
  return false;
}

}  // namespace KxChem
