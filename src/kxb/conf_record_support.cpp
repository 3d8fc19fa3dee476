/*
 * Small queries on molecules and conformers that the coordinate writers share; they change nothing
 * in the molecule, and conformer order here means the order of GetConfs.
 */
#include "kxb/conf_record_support.h"

#include "chem/model/bond_base.h"
#include "chem/model/conf_base.h"
#include "chem/model/mcmol_base.h"
#include "kxb/rotor_offset_tags.h"
#include "system/base_data.h"
#include "system/iter_handle.h"

namespace KxSystem {

using KxChem::KxConfBase;

std::vector<const KxConfBase*> KxConfsInOrder(const KxChem::KxMCMolBase& mol) {
  std::vector<const KxConfBase*> confs;
  confs.reserve(mol.NumConfs());
  for (KxIter<KxConfBase> conf(mol.GetConfs()); conf; ++conf) confs.push_back(*conf);
  return confs;
}

unsigned KxActiveConfPosition(const KxChem::KxMCMolBase& mol) {
  const KxConfBase* active = mol.GetActive();
  unsigned position = 0;
  for (KxIter<KxConfBase> conf(mol.GetConfs()); conf; ++conf, ++position)
    if (*conf == active) return position;
  // Also the result when the active conformer is not among those iterated, so 0 does not prove
  // that the first one is active.
  return 0;
}

unsigned KxCountRotorMarks(const KxChem::KxMolBase& mol) {
  const unsigned tag = KxGetRotorTag();
  unsigned count = 0;
  for (KxIter<KxChem::KxBondBase> bond(mol.GetBonds()); bond; ++bond)
    if (bond->HasData(tag)) ++count;
  return count;
}

KxConfTorsionView KxGetConfTorsionView(const KxConfBase& conf) {
  KxConfTorsionView view;
  KxBaseData* entry = conf.FindEntry(KxGetConfTorsionTag());
  if (!entry) return view;
  // Set before the type is checked, so an entry of the wrong type still counts as present and is
  // told apart from a missing one.
  view.present = true;
  if (const KxConfTorsion* held = KxDataValue<KxConfTorsion>(entry, false)) {
    view.value = *held;
  } else {
    KxWarnDataTypeMismatch();
    view.value.reference = -1;
  }
  return view;
}

}  // namespace KxSystem
