/*
 * Answers two questions about the bond graph by breadth-first search: which atoms lie on one side
 * of a bond, and which atoms form a shortest path. Both size their per-atom tables by the
 * molecule's largest atom index and hand back an iterator over a finished list, so no search state
 * outlives the call.
 */
#include "chem/model/bond_side.h"

#include <deque>
#include <vector>

#include "chem/model/connected_atoms.h"
#include "chem/model/mol_base.h"
#include "system/cache_iters.h"
#include "system/empty_iter.h"
#include "system/iter_handle.h"
#include "system/predicates.h"

namespace KxChem {

using KxSystem::KxIter;

KxIterBase<KxAtomBase>* KxGetBondSideAtoms(const KxAtomBase& fixed, const KxAtomBase& moving, unsigned maxDepth) {
  const KxMolBase* mol = fixed.GetParent();
  const unsigned n = mol ? mol->GetMaxAtomIdx() : 0;
  std::vector<unsigned char> visited(n, 0);
  // Marking fixed as visited is what keeps the walk from crossing the bond to the other side.
  if (fixed.GetIdx() < n) visited[fixed.GetIdx()] = 1;
  if (moving.GetIdx() < n) visited[moving.GetIdx()] = 1;
  std::vector<KxAtomBase*> side;
  KxCollectConnectedAtoms(moving, visited.data(), side, KxSystem::KxIsFalse<KxAtomBase>(), maxDepth, true);
  return new KxSystem::KxVectorPtrCacheIter<KxAtomBase>(std::move(side));
}

KxIterBase<KxAtomBase>* KxGetShortestPath(const KxAtomBase* from, const KxAtomBase* to,
                                          const KxUnaryPredicate<KxBondBase>& blocked) {
  if (!from || !to) return new KxSystem::KxEmptyIter<KxAtomBase>();
  const KxMolBase* mol = from->GetParent();
  const unsigned n = mol ? mol->GetMaxAtomIdx() : 0;
  if (from->GetIdx() >= n) return new KxSystem::KxEmptyIter<KxAtomBase>();
  std::vector<const KxAtomBase*> pred(n, nullptr);
  // The start is its own predecessor, which marks it visited and ends the walk back.
  pred[from->GetIdx()] = from;
  std::deque<const KxAtomBase*> queue{from};
  while (!queue.empty()) {
    const KxAtomBase* s = queue.front();
    queue.pop_front();
    if (s == to) {
      std::deque<KxAtomBase*> path{const_cast<KxAtomBase*>(s)};
      // For a path 0-1-2 the predecessors are 1 for atom 2, 0 for atom 1 and 0 for atom 0. The
      // loop puts 1 and then 0 in front and stops when the predecessor is already the front. When
      // from equals to, it adds nothing.
      for (const KxAtomBase* p = pred[s->GetIdx()]; p->GetIdx() != path.front()->GetIdx(); p = pred[p->GetIdx()])
        path.push_front(const_cast<KxAtomBase*>(p));
      return new KxSystem::KxDequePtrCacheIter<KxAtomBase>(std::move(path));
    }
    for (KxIter<KxAtomBase> nb(s->GetAtoms()); nb; ++nb) {
      const KxAtomBase* nbr = *nb;
      const unsigned idx = nbr->GetIdx();
      if (idx >= n || pred[idx]) continue;
      KxBondBase* bond = s->GetBond(nbr);
      // A blocked bond leaves the neighbour unmarked, so another route may still reach it.
      if (!bond || blocked(*bond)) continue;
      pred[idx] = s;
      queue.push_back(nbr);
    }
  }
  return new KxSystem::KxEmptyIter<KxAtomBase>();
}

}  // namespace KxChem
