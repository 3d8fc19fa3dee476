// Atom-bond sets from selections: the matched atoms in atom order, then every bond whose two
// atoms are both matched, in bond order.
#pragma once

#include <string>

#include "chem/model/atom_bond_set.h"
#include "select/select.h"

namespace KxPython {

KxChem::KxAtomBondSet KxSelAtomBondSetFromSelect(const KxSel::KxSelect& select);
KxChem::KxAtomBondSet KxSelAtomBondSetFromSelection(KxChem::KxMolBase& mol,
                                                    const KxSel::KxSelection& selection);
// Throws SelectionError when the text does not parse.
KxChem::KxAtomBondSet KxSelAtomBondSetFromString(KxChem::KxMolBase& mol, const std::string& text);

}  // namespace KxPython
