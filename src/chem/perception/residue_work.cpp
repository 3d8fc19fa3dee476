#include "chem/perception/residue_work.h"

#include <algorithm>

#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/default_atom.h"
#include "chem/model/mol_base.h"
#include "system/iter_handle.h"

namespace KxChem {

KxResidueGraph::KxResidueGraph(const KxMolBase& mol) {
  // Each atom is read once here for its index and element.
  std::vector<KxAtomBase*> listed;
  std::vector<uint8_t> listedNum;
  listed.reserve(mol.NumAtoms());
  listedNum.reserve(mol.NumAtoms());
  order.reserve(mol.NumAtoms());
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
  // Neighbours are stored in index order of their atom, so first[] can be filled as we go. The
  // atoms, their bond lists and their bonds are fetched ahead in stages, each stage reading
  // what the one before fetched, so that the walk waits on main memory about once per atom.
  constexpr unsigned kAtomAhead = 16, kListAhead = 8, kBondAhead = 4;
  constexpr size_t kLine = 64;
  nbrs.reserve(2 * size_t(mol.NumBonds()));
  bondOrders.reserve(2 * size_t(mol.NumBonds()));
  for (unsigned idx = 0; idx < size; ++idx) {
    if (idx + kAtomAhead < size && atoms[idx + kAtomAhead]) {
      __builtin_prefetch(atoms[idx + kAtomAhead]);
      __builtin_prefetch(reinterpret_cast<const char*>(atoms[idx + kAtomAhead]) + kLine);
    }
    if (idx + kListAhead < size && atoms[idx + kListAhead])
      if (const std::vector<KxBondBase*>* list = KxFindBondList(*atoms[idx + kListAhead]))
        __builtin_prefetch(list->data());
    if (idx + kBondAhead < size && atoms[idx + kBondAhead])
      if (const std::vector<KxBondBase*>* list = KxFindBondList(*atoms[idx + kBondAhead]))
        for (const KxBondBase* bond : *list) {
          __builtin_prefetch(bond);
          __builtin_prefetch(reinterpret_cast<const char*>(bond) + kLine);
        }
    first[idx] = uint32_t(nbrs.size());
    if (!atoms[idx]) continue;
    unsigned heavy = 0;
    auto add = [&](const KxBondBase* bond) {
      const KxAtomBase* nbr = bond->GetNbr(atoms[idx]);
      if (!nbr) return;
      const unsigned nbrIdx = nbr->GetIdx();
      if (nbrIdx >= size || atoms[nbrIdx] != nbr) return;
      const unsigned order = bond->GetOrder();
      nbrs.push_back(nbrIdx);
      bondOrders.push_back(uint8_t(std::min(order, 255u)));
      if (order != 0 && atomicNum[nbrIdx] != 1) ++heavy;
    };
    if (const std::vector<KxBondBase*>* list = KxFindBondList(*atoms[idx]))
      for (const KxBondBase* bond : *list) add(bond);
    else
      for (KxSystem::KxIter<KxBondBase> b(atoms[idx]->GetBonds()); b; ++b) add(*b);
    heavyDegree[idx] = heavy;
  }
  first[size] = uint32_t(nbrs.size());
}

}  // namespace KxChem
