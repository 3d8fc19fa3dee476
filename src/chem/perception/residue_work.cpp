#include "chem/perception/residue_work.h"

#include <algorithm>

#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/mol_base.h"
#include "system/iter_handle.h"

namespace KxChem {

KxResidueGraph::KxResidueGraph(const KxMolBase& mol) {
  unsigned size = mol.GetMaxAtomIdx();
  for (KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    order.push_back((*it)->GetIdx());
    size = std::max(size, (*it)->GetIdx() + 1);
  }
  atoms.assign(size, nullptr);
  first.assign(size + 1, 0);
  heavyDegree.assign(size, 0);
  for (KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) atoms[(*it)->GetIdx()] = *it;
  // Neighbours are stored in index order of their atom, so first[] can be filled as we go.
  for (unsigned idx = 0; idx < size; ++idx) {
    first[idx] = uint32_t(nbrs.size());
    if (!atoms[idx]) continue;
    unsigned heavy = 0;
    for (KxSystem::KxIter<KxBondBase> b(atoms[idx]->GetBonds()); b; ++b) {
      const KxAtomBase* nbr = (*b)->GetNbr(atoms[idx]);
      if (!nbr || nbr->GetIdx() >= size || atoms[nbr->GetIdx()] != nbr) continue;
      const unsigned order = (*b)->GetOrder();
      nbrs.push_back(nbr->GetIdx());
      bondOrders.push_back(uint8_t(std::min(order, 255u)));
      if (order != 0 && nbr->GetAtomicNum() != 1) ++heavy;
    }
    heavyDegree[idx] = uint8_t(std::min(heavy, 255u));
  }
  first[size] = uint32_t(nbrs.size());
}

}  // namespace KxChem
