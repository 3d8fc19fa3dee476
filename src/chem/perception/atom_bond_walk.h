// Walks over one atom's bonds in its own order that read a default atom's list directly.
#pragma once

#include <vector>

#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/default_atom.h"
#include "system/iter_handle.h"

namespace KxChem {

// The atom's first bond, in the order its bond iterator gives, for which `test` holds, or null.
// Perception steps run this for every atom, so the list of a default atom is read without
// making an iterator.
template <class F>
KxBondBase* KxFindAtomBond(const KxAtomBase& atom, F test) {
  if (const KxBondList* list = KxFindBondList(atom)) {
    for (KxBondBase* b : *list)
      if (test(*b)) return b;
    return nullptr;
  }
  for (KxSystem::KxIter<KxBondBase> b(atom.GetBonds()); b; ++b)
    if (test(**b)) return *b;
  return nullptr;
}

// Calls f(bond) for every bond of the atom, in the order its bond iterator gives.
template <class F>
void KxForEachAtomBond(const KxAtomBase& atom, F f) {
  KxFindAtomBond(atom, [&f](KxBondBase& b) {
    f(b);
    return false;
  });
}

}  // namespace KxChem
