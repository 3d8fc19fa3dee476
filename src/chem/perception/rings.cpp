#include "chem/perception/rings.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "chem/model/default_atom.h"
#include "chem/model/mol_base.h"
#include "chem/model/perception_flags.h"
#include "platform/thread_memo.h"
#include "system/iter_handle.h"

namespace KxChem {

namespace {

using KxSystem::KxIter;
using KxSystem::KxIterBase;

constexpr unsigned kUnlabelled = UINT_MAX;

// An atom on the depth-first path and where its walk over its bonds stands: a default atom's
// list is read in place, any other atom's through an iterator of its own.
struct DfsFrame {
  const KxBondList* list;
  size_t next;
  KxIterBase<KxBondBase>* bonds;
  unsigned low;
  KxAtomBase* atom;
  KxBondBase* entered;

  DfsFrame(KxAtomBase* a, unsigned l, KxBondBase* e)
      : list(KxFindBondList(*a)), next(0), bonds(list ? nullptr : a->GetBonds()), low(l), atom(a), entered(e) {}
  // The next bond of the walk, or null when there is none left.
  KxBondBase* Next() {
    if (list) return next < list->size() ? (*list)[next++] : nullptr;
    if (!bonds->IsValid()) return nullptr;
    KxBondBase* bond = &**bonds;
    bonds->Next();
    return bond;
  }
};

// The ring bonds of an atom in bond order, other than the one it was entered by.
std::vector<KxBondBase*> RingBonds(const KxAtomBase& atom, const KxBondBase* except) {
  std::vector<KxBondBase*> out;
  for (KxIter<KxBondBase> it(atom.GetBonds()); it; ++it)
    if (*it != except && (*it)->IsInRing()) out.push_back(*it);
  return out;
}

// RingBonds one at a time: a default atom's list is read in place, so a path search allocates
// nothing per atom it enters; any other atom's ring bonds are copied once.
class RingBondWalk {
 public:
  RingBondWalk(const KxAtomBase& atom, const KxBondBase* except) : m_list(KxFindBondList(atom)), m_except(except) {
    if (!m_list) m_own = RingBonds(atom, except);
  }
  // The next ring bond, or null when there is none left.
  KxBondBase* Next() {
    if (!m_list) return m_next < m_own.size() ? m_own[m_next++] : nullptr;
    while (m_next < m_list->size()) {
      KxBondBase* bond = (*m_list)[m_next++];
      if (bond != m_except && bond->IsInRing()) return bond;
    }
    return nullptr;
  }

 private:
  const KxBondList* m_list;
  const KxBondBase* m_except;
  std::vector<KxBondBase*> m_own;
  size_t m_next = 0;
};

// A frame of the path search: the atom, its remaining ring bonds and how many bonds the path
// still needs.
struct PathFrame {
  RingBondWalk bonds;
  KxAtomBase* atom;
  unsigned remaining;
};

// Depths and branches of a breadth-first search over ring bonds, indexed by atom index, and its
// visit list. Both are kept per thread (one search at a time) and only the entries the search
// visited are reset, so a search bounded by a ring size costs what it visits, not the
// molecule's size, and allocates nothing once the thread has searched a molecule as large.
class RingSearchMarks {
 public:
  explicit RingSearchMarks(const KxMolBase& mol) : m_work(Work(m_own)) {
    if (m_work.marks.size() < mol.GetMaxAtomIdx()) m_work.marks.resize(mol.GetMaxAtomIdx(), {kUnlabelled, 0});
  }
  RingSearchMarks(const RingSearchMarks&) = delete;
  RingSearchMarks& operator=(const RingSearchMarks&) = delete;
  ~RingSearchMarks() {
    for (const KxAtomBase* atom : m_work.visited) m_work.marks[atom->GetIdx()].depth = kUnlabelled;
    m_work.visited.clear();
  }

  bool Seen(const KxAtomBase* atom) const { return m_work.marks[atom->GetIdx()].depth != kUnlabelled; }
  unsigned Depth(const KxAtomBase* atom) const { return m_work.marks[atom->GetIdx()].depth; }
  unsigned Branch(const KxAtomBase* atom) const { return m_work.marks[atom->GetIdx()].branch; }
  void Visit(const KxAtomBase* atom, unsigned depth, unsigned branch) {
    m_work.marks[atom->GetIdx()] = {depth, branch};
    m_work.visited.push_back(atom);
  }
  // The visited atoms in the order visited: the search's queue.
  const std::vector<const KxAtomBase*>& Visited() const { return m_work.visited; }

 private:
  struct Mark {
    unsigned depth;
    unsigned branch;
  };
  struct Workspace {
    std::vector<Mark> marks;
    std::vector<const KxAtomBase*> visited;
  };
  // The thread's, or past the thread's end (a static object's destructor) the search's own.
  static Workspace& Work(Workspace& own) {
    Workspace* thread = KxPlatform::KxThreadMemo<Workspace>::Get();
    return thread ? *thread : own;
  }

  Workspace m_own;
  Workspace& m_work;
};

// The smallest cycle through the atom over ring bonds, or limit when there is none shorter.
// Breadth first, each atom labelled with the ring neighbour of the start it was reached
// through: a bond between atoms of two such branches closes a cycle of their depths plus one,
// and the shortest cycle always has one such bond, found before the search is deeper than half
// of it.
unsigned AtomSmallestRing(const KxAtomBase& atom, unsigned limit) {
  RingSearchMarks marks(*atom.GetParent());
  marks.Visit(&atom, 0, 0);
  for (KxIter<KxBondBase> it(atom.GetBonds()); it; ++it) {
    const KxAtomBase* nbr = (*it)->GetNbr(&atom);
    if ((*it)->IsInRing() && !marks.Seen(nbr)) marks.Visit(nbr, 1, nbr->GetIdx());
  }
  unsigned best = limit;
  for (size_t head = 1; head < marks.Visited().size(); ++head) {
    const KxAtomBase* x = marks.Visited()[head];
    const unsigned depth = marks.Depth(x);
    if (2 * depth + 1 >= best) break;
    for (KxIter<KxBondBase> it(x->GetBonds()); it; ++it) {
      if (!(*it)->IsInRing()) continue;
      const KxAtomBase* nbr = (*it)->GetNbr(x);
      if (nbr == &atom) continue;
      if (!marks.Seen(nbr))
        marks.Visit(nbr, depth + 1, marks.Branch(x));
      else if (marks.Branch(nbr) != marks.Branch(x))
        best = std::min(best, depth + marks.Depth(nbr) + 1);
    }
  }
  return best;
}

// The smallest cycle through the bond over ring bonds, or limit when there is none shorter:
// the shortest path between its ends that avoids it, plus the bond.
unsigned BondSmallestRing(const KxBondBase& bond, unsigned limit) {
  const KxAtomBase* target = bond.GetBgn();
  if (bond.GetEnd() == target) return limit;
  RingSearchMarks marks(*bond.GetParent());
  marks.Visit(bond.GetEnd(), 0, 0);
  for (size_t head = 0; head < marks.Visited().size(); ++head) {
    const KxAtomBase* x = marks.Visited()[head];
    const unsigned size = marks.Depth(x) + 2;
    if (size >= limit) break;
    for (KxIter<KxBondBase> it(x->GetBonds()); it; ++it) {
      if (*it == &bond || !(*it)->IsInRing()) continue;
      const KxAtomBase* nbr = (*it)->GetNbr(x);
      if (nbr == target) {
        // A second bond between the two ends closes no ring.
        if (size > 2) return size;
        continue;
      }
      if (!marks.Seen(nbr)) marks.Visit(nbr, size - 1, 0);
    }
  }
  return limit;
}

// Iterative path search: from x (entered by e) a simple path of r more ring bonds that ends
// at start. With ring, the atom at depth d (d = 1 for x) is stored in ring[d]. The atoms a path
// may not revisit are start and those on the path itself, so they are looked up on the path
// rather than marked in an array of the molecule's size: the search costs what it visits.
// stack is the caller's, empty, so that the searches from one start share its room.
bool RingPathOfLength(KxAtomBase* x, const KxAtomBase* start, const KxBondBase* e, unsigned r,
                      std::vector<KxAtomBase*>* ring, std::vector<PathFrame>& stack) {
  // Entry rule: true (found), false (dead end) or expand.
  enum { kFound, kDead, kExpand };
  auto enter = [&](KxAtomBase* a, unsigned rem) {
    if (rem == 0) return a == start ? kFound : kDead;
    if (a == start) return kDead;
    for (const PathFrame& f : stack)
      if (f.atom == a) return kDead;
    return kExpand;
  };
  const unsigned total = r;
  int first = enter(x, r);
  if (first == kFound) return true;
  if (first == kDead) return false;
  if (ring) (*ring)[1] = x;
  stack.push_back({RingBondWalk(*x, e), x, r});
  while (!stack.empty()) {
    PathFrame& f = stack.back();
    KxBondBase* bond = f.bonds.Next();
    if (!bond) {
      stack.pop_back();
      continue;
    }
    KxAtomBase* nbr = bond->GetNbr(f.atom);
    const unsigned rem = f.remaining - 1;
    const int res = enter(nbr, rem);
    if (res == kFound) {
      stack.clear();
      return true;
    }
    if (res == kExpand) {
      if (ring) (*ring)[total - rem + 1] = nbr;
      stack.push_back({RingBondWalk(*nbr, bond), nbr, rem});
    }
  }
  return false;
}

}  // namespace

void KxPerceiveRings(KxMolBase& mol) {
  if (mol.IsPerceived(KxPerceivedRings)) return;
  mol.SetPerceived(KxPerceivedRings, true);
  // Made at the first atom with bonds: a structure read without perception has none, and the
  // array would be a block the size of the atom list at the read's peak.
  std::vector<unsigned> depth;
  std::vector<DfsFrame> stack;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    // Most atoms of a structure read without perception have no bonds: no walk to set up, and
    // no walk reaches them.
    if (const KxBondList* list = KxFindBondList(**it); list && list->empty()) {
      (*it)->SetInRing(false);
      continue;
    }
    if (depth.empty()) depth.assign(mol.GetMaxAtomIdx(), 0);
    unsigned& d = depth[(*it)->GetIdx()];
    if (d != 0) continue;
    d = 1;
    stack.emplace_back(*it, 2, nullptr);
    while (!stack.empty()) {
      DfsFrame& f = stack.back();
      const unsigned k = depth[f.atom->GetIdx()];
      if (KxBondBase* bond = f.Next()) {
        if (bond == f.entered) continue;
        KxAtomBase* nbr = bond->GetNbr(f.atom);
        unsigned& dn = depth[nbr->GetIdx()];
        if (dn == 0) {
          dn = k + 1;
          stack.emplace_back(nbr, k + 2, bond);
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
  // Where the flags are stale and there is no cycle, the answer is the atom count.
  return AtomSmallestRing(atom, atom.GetParent()->NumAtoms());
}

unsigned KxBondGetSmallestRingSize(const KxBondBase& bond) {
  if (!bond.IsInRing() || !bond.GetParent()) return 0;
  return BondSmallestRing(bond, bond.GetParent()->NumAtoms());
}

bool KxBondSmallestRingAtMost(const KxBondBase& bond, unsigned size) {
  if (!bond.IsInRing() || !bond.GetParent()) return true;
  // The size found never exceeds the atom count, even where the flags are stale.
  if (bond.GetParent()->NumAtoms() <= size) return true;
  return BondSmallestRing(bond, size + 1) <= size;
}

bool KxAtomIsInRingSize(const KxAtomBase& atom, unsigned size) {
  if (size < 3 || !atom.IsInRing() || !atom.GetParent()) return false;
  // A path holds at most size frames.
  std::vector<PathFrame> stack;
  stack.reserve(size);
  KxBondBase* prev = nullptr;
  RingBondWalk bonds(atom, nullptr);
  for (KxBondBase* bond = bonds.Next(); bond; bond = bonds.Next()) {
    if (prev && RingPathOfLength(prev->GetNbr(&atom), &atom, prev, size - 1, nullptr, stack)) return true;
    prev = bond;
  }
  return false;
}

bool KxAtomRingSizesUpTo(const KxMolBase& mol, unsigned maxSize, size_t budget, std::vector<uint32_t>& sizes) {
  sizes.assign(mol.GetMaxAtomIdx(), 0);
  maxSize = std::min(maxSize, 31u);
  if (maxSize < 3) return true;
  // The graph of ring bonds over the atoms that have one, as the path search sees it (the ring
  // flags of the bonds as they stand), each neighbour once: a doubled bond closes no cycle of
  // three or more atoms and would only walk the same atom paths twice.
  std::vector<unsigned> local(mol.GetMaxAtomIdx(), kUnlabelled);
  std::vector<const KxAtomBase*> atoms;
  std::vector<unsigned> start{0}, nbrs;
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a)
    for (KxIter<KxBondBase> b((*a)->GetBonds()); b; ++b)
      if ((*b)->IsInRing() && (*b)->GetNbr(*a) != *a) {
        local[(*a)->GetIdx()] = static_cast<unsigned>(atoms.size());
        atoms.push_back(*a);
        break;
      }
  for (const KxAtomBase* a : atoms) {
    const size_t first = nbrs.size();
    for (KxIter<KxBondBase> b(a->GetBonds()); b; ++b) {
      if (!(*b)->IsInRing()) continue;
      const KxAtomBase* nbr = (*b)->GetNbr(a);
      if (nbr == a) continue;
      const unsigned n = local[nbr->GetIdx()];
      if (std::find(nbrs.begin() + first, nbrs.end(), n) == nbrs.end()) nbrs.push_back(n);
    }
    start.push_back(static_cast<unsigned>(nbrs.size()));
  }
  const unsigned count = static_cast<unsigned>(atoms.size());
  // Each cycle is walked from its lowest atom over higher ones only. Every atom of a cycle of n
  // atoms lies within n / 2 bonds of that root along the cycle, so the walk keeps to atoms that
  // near and leaves an atom whose distance back to the root leaves too few bonds for any size.
  const unsigned reach = maxSize / 2;
  std::vector<unsigned> dist(count, kUnlabelled), queue;
  std::vector<bool> onPath(count, false);
  std::vector<uint32_t> found(count, 0);
  struct Step {
    unsigned atom;
    unsigned next;
  };
  std::vector<Step> path;
  size_t steps = 0;
  for (unsigned root = 0; root < count; ++root) {
    queue.assign(1, root);
    dist[root] = 0;
    for (size_t head = 0; head < queue.size(); ++head) {
      const unsigned x = queue[head];
      if (dist[x] == reach) continue;
      for (unsigned k = start[x]; k < start[x + 1]; ++k)
        if (const unsigned y = nbrs[k]; y > root && dist[y] == kUnlabelled) {
          dist[y] = dist[x] + 1;
          queue.push_back(y);
        }
    }
    steps += queue.size();
    path.assign(1, {root, start[root]});
    onPath[root] = true;
    while (!path.empty()) {
      Step& top = path.back();
      if (top.next == start[top.atom + 1]) {
        onPath[top.atom] = false;
        path.pop_back();
        continue;
      }
      const unsigned y = nbrs[top.next++];
      const unsigned atomsOnPath = static_cast<unsigned>(path.size());
      if (y == root) {
        if (atomsOnPath >= 3)
          for (const Step& s : path) found[s.atom] |= uint32_t{1} << atomsOnPath;
        continue;
      }
      // With y the path has atomsOnPath bonds; closing takes at least dist[y] more.
      if (y < root || onPath[y] || dist[y] == kUnlabelled || atomsOnPath + dist[y] > maxSize) continue;
      if (++steps > budget) {
        for (const unsigned x : queue) dist[x] = kUnlabelled;
        sizes.clear();
        return false;
      }
      onPath[y] = true;
      path.push_back({y, start[y]});
    }
    for (const unsigned x : queue) dist[x] = kUnlabelled;
  }
  // An atom itself not flagged answers false, as KxAtomIsInRingSize does.
  for (unsigned i = 0; i < count; ++i)
    if (atoms[i]->IsInRing()) sizes[atoms[i]->GetIdx()] = found[i];
  return true;
}

bool KxBondIsInRingSize(const KxBondBase& bond, unsigned size) {
  if (size < 3 || !bond.IsInRing() || !bond.GetParent()) return false;
  std::vector<PathFrame> stack;
  stack.reserve(size);
  return RingPathOfLength(bond.GetEnd(), bond.GetBgn(), &bond, size - 1, nullptr, stack);
}

bool KxAtomGetRing(const KxAtomBase* atom, unsigned size, std::vector<KxAtomBase*>& ring) {
  ring.clear();
  if (!atom || !atom->IsInRing() || size < 3) return false;
  const KxMolBase* mol = atom->GetParent();
  if (!mol || mol->NumAtoms() < size) return false;
  ring.assign(size, nullptr);
  ring[0] = const_cast<KxAtomBase*>(atom);
  std::vector<PathFrame> stack;
  stack.reserve(size);
  KxBondBase* prev = nullptr;
  RingBondWalk bonds(*atom, nullptr);
  for (KxBondBase* bond = bonds.Next(); bond; bond = bonds.Next()) {
    if (prev && RingPathOfLength(prev->GetNbr(atom), atom, prev, size - 1, &ring, stack)) return true;
    prev = bond;
  }
  ring.clear();
  return false;
}

}  // namespace KxChem
