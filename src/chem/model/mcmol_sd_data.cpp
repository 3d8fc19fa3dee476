/*
 * Clears or copies the SD data pairs of a molecule and its conformers through the generic
 * tagged-data calls.
 */
#include "chem/model/mcmol_sd_data.h"

#include "system/iter_handle.h"

namespace KxChem {

bool KxClearSDData(KxMCMolBase& mol) {
  // The cast selects the single-object overload; without it this function would call itself
  // endlessly.
  bool all = KxClearSDData(static_cast<KxBase&>(mol));
  // The clearing call stands left of && so that it still runs after an earlier object had no data.
  for (KxSystem::KxIter<KxConfBase> it(mol.GetConfs()); it; ++it)
    all = KxClearSDData(static_cast<KxBase&>(**it)) && all;
  return all;
}

bool KxCopySDData(KxBase& dst, const KxConfBase& src) {
  if (&dst == &src) return false;
  return KxCopyTagDataPairs(dst, src, KxGetSDDataTag());
}

bool KxCopySDData(KxBase& dst, const KxMCMolBase& src) {
  if (&dst == &src) return false;
  return KxCopyTagDataPairs(dst, src, KxGetSDDataTag());
}

}  // namespace KxChem
