#include "chem/perception/residue_work.h"

#include <algorithm>

#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/mol_base.h"
#include "system/iter_handle.h"

namespace KxChem {

KxResidueGraph::KxResidueGraph(const KxMolBase& mol) {
  // Each atom is read once here for its index and element; the structure may be far larger
  // than the caches, so the walk over bonds fetches the atoms a few indices ahead.
  std::vector<KxAtomBase*> listed;
  std::vector<uint8_t> listedNum;
  listed.reserve(mol.NumAtoms());
  listedNum.reserve(mol.NumAtoms());
  unsigned size = mol.GetMaxAtomIdx();
  for (KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    const unsigned idx = (*it)->GetIdx();
    listed.push_back(*it);
    listedNum.push_back(uint8_t(std::min((*it)->GetAtomicNum(), 255u)));
    order.push_back(idx);
    size = std::max(size, idx + 1);
  }
  atoms.assign(size, nullptr);
  atomicNum.assign(size, 0);
  first.assign(size + 1, 0);
  heavyDegree.assign(size, 0);
  for (size_t i = 0; i < listed.size(); ++i) {
    atoms[order[i]] = listed[i];
    atomicNum[order[i]] = listedNum[i];
  }
  // Neighbours are stored in index order of their atom, so first[] can be filled as we go.
  for (unsigned idx = 0; idx < size; ++idx) {
    if (idx + 16 < size && atoms[idx + 16]) __builtin_prefetch(atoms[idx + 16]);
    first[idx] = uint32_t(nbrs.size());
    if (!atoms[idx]) continue;
    unsigned heavy = 0;
    for (KxSystem::KxIter<KxBondBase> b(atoms[idx]->GetBonds()); b; ++b) {
      const KxAtomBase* nbr = (*b)->GetNbr(atoms[idx]);
      if (!nbr || nbr->GetIdx() >= size || atoms[nbr->GetIdx()] != nbr) continue;
      const unsigned order = (*b)->GetOrder();
      nbrs.push_back(nbr->GetIdx());
      bondOrders.push_back(uint8_t(std::min(order, 255u)));
      if (order != 0 && atomicNum[nbr->GetIdx()] != 1) ++heavy;
    }
    heavyDegree[idx] = heavy;
  }
  first[size] = uint32_t(nbrs.size());
}

}  // namespace KxChem
