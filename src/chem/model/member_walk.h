// Walks over every atom or bond of a molecule that read a default molecule's member lists
// directly: the virtual iterator costs a few calls a member, a fair share of a record writer.
#pragma once

#include <cstddef>

#include "chem/model/mol_base.h"
#include "system/iter_handle.h"

namespace KxChem {

// The atoms (bonds) of mol in the order its iterators give them, when mol keeps them in a
// default molecule's storage (a default molecule, a multi-conformer molecule over it) and holds
// no deleted ones; false for any other, whose iterators must be used. The members are then
// default atoms and bonds.
bool KxFindAtomArray(const KxMolBase& mol, KxAtomBase* const*& atoms, size_t& count);
bool KxFindBondArray(const KxMolBase& mol, KxBondBase* const*& bonds, size_t& count);

// f(KxAtomBase&) for every atom of mol in iteration order.
template <class F>
void KxForEachAtom(const KxMolBase& mol, F&& f) {
  KxAtomBase* const* atoms = nullptr;
  size_t count = 0;
  if (KxFindAtomArray(mol, atoms, count)) {
    for (size_t i = 0; i < count; ++i) f(*atoms[i]);
    return;
  }
  for (KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) f(**it);
}

// f(KxBondBase&) for every bond of mol in iteration order.
template <class F>
void KxForEachBond(const KxMolBase& mol, F&& f) {
  KxBondBase* const* bonds = nullptr;
  size_t count = 0;
  if (KxFindBondArray(mol, bonds, count)) {
    for (size_t i = 0; i < count; ++i) f(*bonds[i]);
    return;
  }
  for (KxSystem::KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) f(**it);
}

}  // namespace KxChem
