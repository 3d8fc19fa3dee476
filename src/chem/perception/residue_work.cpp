#include "chem/perception/residue_work.h"

#include <algorithm>

#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/default_atom.h"
#include "chem/model/mol_base.h"
#include "system/iter_handle.h"

namespace KxChem {

KxResidueGraph::KxResidueGraph(const KxMolBase& mol) {
  // Each atom is read once here for its index and element, fetched ahead: the atoms lie in
  // memory in no particular order.
  constexpr unsigned kAtomAhead = 48;
  constexpr size_t kLine = 64;
  auto fetch = [](const KxAtomBase* atom) {
    __builtin_prefetch(atom);
    __builtin_prefetch(reinterpret_cast<const char*>(atom) + kLine);
  };
  std::vector<KxAtomBase*> listed;
  listed.reserve(mol.NumAtoms());
  for (KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) listed.push_back(*it);
  std::vector<uint8_t> listedNum(listed.size());
  order.resize(listed.size());
  unsigned size = mol.GetMaxAtomIdx();
  for (size_t i = 0; i < listed.size(); ++i) {
    if (i + kAtomAhead < listed.size()) fetch(listed[i + kAtomAhead]);
    order[i] = listed[i]->GetIdx();
    listedNum[i] = uint8_t(std::min(listed[i]->GetAtomicNum(), 255u));
    size = std::max(size, order[i] + 1);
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
  constexpr unsigned kListAhead = 8, kBondAhead = 4;
  nbrs.reserve(2 * size_t(mol.NumBonds()));
  bondOrders.reserve(2 * size_t(mol.NumBonds()));
  for (unsigned idx = 0; idx < size; ++idx) {
    if (idx + kAtomAhead < size && atoms[idx + kAtomAhead]) fetch(atoms[idx + kAtomAhead]);
    if (idx + kListAhead < size && atoms[idx + kListAhead])
      if (const KxBondList* list = KxFindBondList(*atoms[idx + kListAhead]))
        __builtin_prefetch(list->data());
    if (idx + kBondAhead < size && atoms[idx + kBondAhead])
      if (const KxBondList* list = KxFindBondList(*atoms[idx + kBondAhead]))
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
    if (const KxBondList* list = KxFindBondList(*atoms[idx]))
      for (const KxBondBase* bond : *list) add(bond);
    else
      for (KxSystem::KxIter<KxBondBase> b(atoms[idx]->GetBonds()); b; ++b) add(*b);
    heavyDegree[idx] = heavy;
  }
  first[size] = uint32_t(nbrs.size());
}

}  // namespace KxChem
