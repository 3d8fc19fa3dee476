/*
 * Resets aromaticity in two separate passes, first the atoms and then the bonds, and finally
 * records model 0 on the molecule.
 */
#include "chem/perception/clear_aromatic_flags.h"

#include "chem/model/mol_base.h"
#include "system/iter_handle.h"

namespace KxChem {

void KxClearAromaticFlags(KxMolBase& mol) {
  for (KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) (*it)->SetAromatic(false);
  for (KxSystem::KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) (*it)->SetAromatic(false);
  mol.SetData<unsigned>(KxTagAromaticityModel, 0u);
}

}  // namespace KxChem
