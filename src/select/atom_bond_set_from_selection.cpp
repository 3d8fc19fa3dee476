/*
 * Builds the set of atoms a selection matches and the bonds lying wholly among them. Text becomes
 * a selection, which is bound to the molecule and evaluated once into a mask that decides both
 * atoms and bonds.
 */
#include "select/atom_bond_set_from_selection.h"

#include <memory>

#include "chem/model/mol_base.h"
#include "select/select.h"
#include "system/iter_handle.h"

namespace KxSel {

KxChem::KxAtomBondSet* AtomBondSetFromSelect(const KxSelect& select) {
  const KxChem::KxMolBase& mol = select.GetMol();
  // The smart pointer frees the set if filling it throws; on success the caller owns the released
  // pointer.
  auto set = std::make_unique<KxChem::KxAtomBondSet>();
  const AtomMask matched = select.SelectAll();
  for (KxSystem::KxIter<KxChem::KxAtomBase> it(mol.GetAtoms()); it; ++it)
    if (matched.Test(it->GetIdx())) set->AddAtom(*it);
  for (KxSystem::KxIter<KxChem::KxBondBase> it(mol.GetBonds()); it; ++it)
    if (matched.Test(it->GetBgn()->GetIdx()) && matched.Test(it->GetEnd()->GetIdx())) set->AddBond(*it);
  return set.release();
}

KxChem::KxAtomBondSet* AtomBondSetFromSelection(KxChem::KxMolBase& mol, const KxSelection& selection) {
  return AtomBondSetFromSelect(KxSelect(mol, selection));
}

KxChem::KxAtomBondSet* AtomBondSetFromString(KxChem::KxMolBase& mol, const std::string& text) {
  return AtomBondSetFromSelection(mol, KxSelection::Parse(text));
}

}  // namespace KxSel
