#include "chem/perception/bond_order_work.h"

#include "system/iter_handle.h"

namespace KxChem {

KxBondOrderWork::KxBondOrderWork(KxMolBase& m)
    : mol(m),
      state(m.GetMaxAtomIdx(), KxGeomTetrahedral),
      open(m.GetMaxAtomIdx(), 0),
      linkStart(m.GetMaxAtomIdx(), 0),
      linkCount(m.GetMaxAtomIdx(), 0) {
  links.reserve(2 * size_t(m.NumBonds()));
  for (KxSystem::KxIter<KxAtomBase> it(m.GetAtoms()); it; ++it) {
    const unsigned idx = (*it)->GetIdx();
    linkStart[idx] = unsigned(links.size());
    for (KxSystem::KxIter<KxBondBase> b((*it)->GetBonds()); b; ++b) links.push_back({*b, (*b)->GetNbr(*it)});
    linkCount[idx] = unsigned(links.size()) - linkStart[idx];
  }
}

bool KxBondOrderWork::HasMultipleBond(const KxAtomBase* a) const {
  for (const KxAtomLink& l : Links(a))
    if (static_cast<unsigned>(l.bond->GetOrder()) > 1) return true;
  return false;
}

}  // namespace KxChem
