/*
 * Deletes generic data by tag in three passes, over the conformers, the molecule and then the
 * bonds; the default torsion readers call it once decoding is over.
 */
#include "kxb/strip_rotor_data.h"

#include "chem/model/mcmol_base.h"
#include "kxb/rotor_offset_tags.h"
#include "system/iter_handle.h"

namespace KxSystem {

bool KxStripRotorData(KxChem::KxMCMolBase& mol) {
  const unsigned torsionTag = KxGetConfTorsionTag();
  for (KxIter<KxChem::KxConfBase> it(mol.GetConfs()); it; ++it) it->DeleteData(torsionTag);
  mol.DeleteData(KxGetRotorCartTag());
  const unsigned rotorTag = KxGetRotorTag();
  for (KxIter<KxChem::KxBondBase> it(mol.GetBonds()); it; ++it) it->DeleteData(rotorTag);
  return true;
}

}  // namespace KxSystem
