/*
 * Reads a molecule once into flat arrays of atoms, bonds, coordinates and neighbour links, so that
 * later steps can look things up by atom index. Every atom starts tetrahedral and closed, and
 * stays closed until a later step opens it.
 */
#include "chem/perception/bond_order_work.h"

#include "chem/perception/atom_bond_walk.h"
#include "system/iter_handle.h"

namespace KxChem {

KxBondOrderWork::KxBondOrderWork(KxMolBase& m)
    : mol(m),
      state(m.GetMaxAtomIdx(), KxGeomTetrahedral),
      open(m.GetMaxAtomIdx(), 0),
      linkStart(m.GetMaxAtomIdx(), 0),
      linkCount(m.GetMaxAtomIdx(), 0) {
  atoms.reserve(m.NumAtoms());
  bonds.reserve(m.NumBonds());
  links.reserve(2 * size_t(m.NumBonds()));
  xyz.assign(3 * size_t(m.GetMaxAtomIdx()), 0.0f);
  for (KxSystem::KxIter<KxAtomBase> it(m.GetAtoms()); it; ++it) {
    atoms.push_back(*it);
    const unsigned idx = (*it)->GetIdx();
    m.GetAtomCoords(*it, &xyz[3 * size_t(idx)]);
    // The links are appended atom by atom, so each atom owns one contiguous run.
    linkStart[idx] = unsigned(links.size());
    KxForEachAtomBond(**it, [&](KxBondBase& b) { links.push_back({&b, b.GetNbr(*it)}); });
    linkCount[idx] = unsigned(links.size()) - linkStart[idx];
  }
  for (KxSystem::KxIter<KxBondBase> it(m.GetBonds()); it; ++it) bonds.push_back(*it);
}

bool KxBondOrderWork::HasMultipleBond(const KxAtomBase* a) const {
  for (const KxAtomLink& l : Links(a))
    if (static_cast<unsigned>(l.bond->GetOrder()) > 1) return true;
  return false;
}

}  // namespace KxChem
