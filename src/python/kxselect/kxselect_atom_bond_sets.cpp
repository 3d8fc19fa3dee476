/*
 * Builds atom-bond sets in two passes over the functor's molecule: the matched atoms first, each
 * flagged by its index, then the bonds tested against those flags. The selection and text forms
 * make a temporary KxSelect and pass it on, so the rules for atoms and bonds live in one place.
 */
#include "python/kxselect/kxselect_atom_bond_sets.h"

#include <vector>

#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "system/iter_handle.h"

namespace KxPython {

KxChem::KxAtomBondSet KxSelAtomBondSetFromSelect(const KxSel::KxSelect& select) {
  const KxChem::KxMolBase& mol = select.GetMol();
  KxChem::KxAtomBondSet set;
  // Indexed by atom index, so sized by the largest one, not the atom count.
  std::vector<bool> matched(mol.GetMaxAtomIdx());
  for (KxSystem::KxIter<KxChem::KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    if (!select(**it)) continue;
    unsigned idx = (*it)->GetIdx();
    if (idx < matched.size()) matched[idx] = true;
    set.AddAtom(*it);
  }
  auto isMatched = [&](const KxChem::KxAtomBase* atom) {
    return atom && atom->GetIdx() < matched.size() && matched[atom->GetIdx()];
  };
  // For atoms 0-1-2 in a chain with only 0 and 1 matched, bond 0-1 is added and bond 1-2 is not.
  for (KxSystem::KxIter<KxChem::KxBondBase> it(mol.GetBonds()); it; ++it)
    if (isMatched((*it)->GetBgn()) && isMatched((*it)->GetEnd())) set.AddBond(*it);
  return set;
}

KxChem::KxAtomBondSet KxSelAtomBondSetFromSelection(KxChem::KxMolBase& mol,
                                                    const KxSel::KxSelection& selection) {
  return KxSelAtomBondSetFromSelect(KxSel::KxSelect(mol, selection));
}

KxChem::KxAtomBondSet KxSelAtomBondSetFromString(KxChem::KxMolBase& mol, const std::string& text) {
  return KxSelAtomBondSetFromSelect(KxSel::KxSelect(mol, text));
}

}  // namespace KxPython
