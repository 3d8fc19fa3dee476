/*
 * Breadth-first walk that uses the tail of out as its queue: neighbours are appended behind the
 * atom being expanded, while a parallel list keeps their distances in bonds.
 */
#include "chem/model/connected_atoms.h"

#include "chem/model/bond_base.h"
#include "chem/model/mol_base.h"
#include "system/iter_handle.h"

namespace KxChem {

bool KxCollectConnectedAtoms(const KxAtomBase& start, unsigned char* visited, std::vector<KxAtomBase*>& out,
                             const KxUnaryPredicate<KxAtomBase>& stop, unsigned maxDepth, bool abortOnStop) {
  std::vector<unsigned> depth;
  out.reserve(out.size() + 35);
  depth.reserve(35);
  const size_t first = out.size();
  out.push_back(const_cast<KxAtomBase*>(&start));
  depth.push_back(0);
  const KxMolBase* mol = start.GetParent();
  const unsigned n = mol ? mol->GetMaxAtomIdx() : 0;
  if (n == 0) return true;

  bool result = true;
  for (size_t head = 0; head < depth.size() && head < n; ++head) {
    // Depths never fall along the queue, so the first atom at the limit ends the walk: with
    // maxDepth 1 only start is expanded.
    if (maxDepth != 0 && depth[head] >= maxDepth) break;
    KxAtomBase* atom = out[first + head];
    for (KxSystem::KxIter<KxBondBase> b(atom->GetBonds()); b; ++b) {
      KxAtomBase* nbr = b->GetNbr(atom);
      if (!nbr) continue;
      const unsigned idx = nbr->GetIdx();
      if (idx >= n || visited[idx]) continue;
      // A barrier atom is not marked visited, so it is tested again from each further atom that
      // leads to it.
      if (stop(*nbr)) {
        if (abortOnStop) {
          out.resize(first);
          return false;
        }
        result = false;
        continue;
      }
      visited[idx] = 1;
      out.push_back(nbr);
      depth.push_back(depth[head] + 1);
    }
  }
  return result;
}

}  // namespace KxChem
