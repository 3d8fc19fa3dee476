/*
 * Answers what a writer asks about stored stereo: the chiral flag, taken from the stored value or
 * else from the stereo groups, and whether atom parities still have to be computed. The conformer
 * variants look up the active conformer and hand it to the same molecule functions.
 */
#include "chem/model/mdl_stereo_data.h"

#include "chem/model/group_base.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/mdl_parity.h"
#include "chem/model/model_tags.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

// Null also when the molecule is of another class, so callers test one pointer for both cases. The
// class check must come before the cast, which verifies nothing itself.
KxConfBase* ActiveConformer(const KxMolBase& mol) {
  if (!mol.IsA(KxMCMolBase::KxClassId)) return nullptr;
  return static_cast<const KxMCMolBase&>(mol).GetActive();
}

}  // namespace

bool KxGetMDLChiralFlag(const KxMolBase& mol) {
  const bool stored = mol.GetData<bool>(KxGetMDLParityTag());
  if (KxHasMDLParity(mol)) return stored;
  unsigned byType[4] = {};
  for (KxIter<KxGroupBase> it(mol.GetGroups()); it; ++it) {
    int type = it->GetGroupType();
    if (type >= 1 && type <= 3) ++byType[type];
  }
  if (byType[1] + byType[2] + byType[3] == 0) return stored;
  // One group of type 3 gives false; types {3, 3} or {1, 3} give true.
  return !(byType[3] == 1 && byType[1] == 0 && byType[2] == 0);
}

bool KxMDLNeedsAtomParity(const KxMolBase& mol) {
  if (!KxHasMDLParity(mol)) return true;
  // A stored parity outranks marks and 3D coordinates, so this scan comes before them.
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it)
    if (KxGetAtomMDLParity(**it) != 0) return false;
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) {
    const unsigned mark = it->GetData<unsigned>(KxTagBondMark);
    if (mark == KxBondMarkHash || mark == KxBondMarkWedge) return true;
  }
  return mol.GetDimension() == 3;
}

void KxClearMDLParity(KxMolBase& mol) {
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) it->DeleteData(KxGetMDLAtomParityTagId());
  // With the flag gone, KxMDLNeedsAtomParity answers true again.
  mol.DeleteData(KxGetMDLParityTag());
}

bool KxClearBondStereoData(KxMolBase& mol) {
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) it->DeleteData(KxTagBondMark);
  return true;
}

bool KxMCMolHasMDLParity(const KxMolBase& mol) {
  const KxConfBase* conf = ActiveConformer(mol);
  return conf && KxHasMDLParity(*conf);
}

bool KxGetMCMolMDLChiralFlag(const KxMolBase& mol) {
  const KxConfBase* conf = ActiveConformer(mol);
  return conf && KxGetMDLChiralFlag(*conf);
}

bool KxSetMCMolMDLParity(KxMolBase& mol, bool absolute) {
  KxConfBase* conf = ActiveConformer(mol);
  return conf && KxSetMDLParity(*conf, absolute);
}

}  // namespace KxChem
