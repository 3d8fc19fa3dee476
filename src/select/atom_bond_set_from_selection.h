// Atom-bond sets of the atoms a selection matches and the bonds between them.
#pragma once

#include <string>

#include "chem/model/atom_bond_set.h"
#include "select/selection.h"

namespace KxSel {

class KxSelect;

// Matched atoms in atom order, then every bond whose two ends are both matched, in bond order.
KxChem::KxAtomBondSet* AtomBondSetFromSelect(const KxSelect& select);
KxChem::KxAtomBondSet* AtomBondSetFromSelection(KxChem::KxMolBase& mol, const KxSelection& selection);
// Throws SelectionError when the text does not parse.
KxChem::KxAtomBondSet* AtomBondSetFromString(KxChem::KxMolBase& mol, const std::string& text);

}  // namespace KxSel
