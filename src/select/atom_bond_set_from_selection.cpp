#include "select/atom_bond_set_from_selection.h"

#include <memory>

#include "chem/model/mol_base.h"
#include "select/select.h"
#include "system/bit_vector.h"
#include "system/iter_handle.h"

namespace KxSel {

KxChem::KxAtomBondSet* AtomBondSetFromSelect(const KxSelect& select) {
  const KxChem::KxMolBase& mol = select.GetMol();
  auto set = std::make_unique<KxChem::KxAtomBondSet>();
  const unsigned n = mol.GetMaxAtomIdx();
  KxSystem::KxBitVector matched(n);
  for (KxSystem::KxIter<KxChem::KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    if (!select(**it)) continue;
    matched.SetBitOn(it->GetIdx());
    set->AddAtom(*it);
  }
  for (KxSystem::KxIter<KxChem::KxBondBase> it(mol.GetBonds()); it; ++it) {
    const unsigned b = it->GetBgn()->GetIdx(), e = it->GetEnd()->GetIdx();
    if (b < n && e < n && matched.IsBitOn(b) && matched.IsBitOn(e)) set->AddBond(*it);
  }
  return set.release();
}

KxChem::KxAtomBondSet* AtomBondSetFromSelection(KxChem::KxMolBase& mol, const KxSelection& selection) {
  return AtomBondSetFromSelect(KxSelect(mol, selection));
}

KxChem::KxAtomBondSet* AtomBondSetFromString(KxChem::KxMolBase& mol, const std::string& text) {
  return AtomBondSetFromSelection(mol, KxSelection::Parse(text));
}

}  // namespace KxSel
