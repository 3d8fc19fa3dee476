// The atoms or the bonds of a molecule as one kind of element, for the records that hold one
// value per atom or per bond: their walk in molecule order, their count and the lookup by index.
#pragma once

#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/has_idx.h"
#include "chem/model/member_walk.h"
#include "chem/model/mol_base.h"
#include "system/iter_base.h"

namespace KxSystem {

template <class E>
struct KxMolElements;

template <>
struct KxMolElements<KxChem::KxAtomBase> {
  // Undeleted atoms in atom order; the caller owns the iterator.
  static KxIterBase<KxChem::KxAtomBase>* Walk(const KxChem::KxMolBase& mol) { return mol.GetAtoms(); }
  static unsigned Count(const KxChem::KxMolBase& mol) { return mol.NumAtoms(); }
  // f(atom) for each in atom order, without an iterator step each where the molecule allows.
  template <class F>
  static void ForEach(const KxChem::KxMolBase& mol, F&& f) {
    KxChem::KxForEachAtom(mol, f);
  }
  static KxChem::KxAtomBase* Find(const KxChem::KxMolBase& mol, unsigned idx) {
    return mol.GetAtom(KxChem::KxHasIdx<KxChem::KxAtomBase>(idx));
  }
};

template <>
struct KxMolElements<KxChem::KxBondBase> {
  static KxIterBase<KxChem::KxBondBase>* Walk(const KxChem::KxMolBase& mol) { return mol.GetBonds(); }
  static unsigned Count(const KxChem::KxMolBase& mol) { return mol.NumBonds(); }
  template <class F>
  static void ForEach(const KxChem::KxMolBase& mol, F&& f) {
    KxChem::KxForEachBond(mol, f);
  }
  static KxChem::KxBondBase* Find(const KxChem::KxMolBase& mol, unsigned idx) {
    return mol.GetBond(KxChem::KxHasIdx<KxChem::KxBondBase>(idx));
  }
};

}  // namespace KxSystem
