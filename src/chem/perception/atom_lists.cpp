/*
 * Copies whatever the atom's own iterators yield into an inline list in one run, so the order is
 * the iterator's and an atom with no bonds gives an empty list.
 */
#include "chem/perception/atom_lists.h"

#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "system/iter_handle.h"

namespace KxChem {

KxInlineList<KxAtomBase> KxListNbrs(const KxAtomBase& atom) {
  KxInlineList<KxAtomBase> out;
  for (KxSystem::KxIter<KxAtomBase> it(atom.GetAtoms()); it; ++it) out.push_back(*it);
  return out;
}

KxInlineList<KxBondBase> KxListBonds(const KxAtomBase& atom) {
  KxInlineList<KxBondBase> out;
  for (KxSystem::KxIter<KxBondBase> it(atom.GetBonds()); it; ++it) out.push_back(*it);
  return out;
}

}  // namespace KxChem
