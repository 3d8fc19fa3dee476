/*
 * Removes cis/trans stereo from double bonds in small rings, using ring perception to pick the
 * bonds and a neighbour lookup to require a further atom at both ends.
 */
#include "chem/perception/small_ring_stereo.h"

#include "chem/model/chem_predicates.h"
#include "chem/model/model_tags.h"
#include "chem/perception/rings.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

KxAtomBase* FirstNbrOtherThan(const KxAtomBase* atom, const KxAtomBase* other) {
  if (!atom) return nullptr;
  for (KxIter<KxAtomBase> it(atom->GetAtoms()); it; ++it)
    if (*it != other) return *it;
  return nullptr;
}

}  // namespace

bool KxGetBondEndNeighbours(std::vector<KxAtomBase*>& nbrs, const KxBondBase* bond) {
  if (!bond) return false;
  nbrs.clear();
  if (KxAtomBase* a = FirstNbrOtherThan(bond->GetBgn(), bond->GetEnd())) nbrs.push_back(a);
  if (KxAtomBase* b = FirstNbrOtherThan(bond->GetEnd(), bond->GetBgn())) nbrs.push_back(b);
  return nbrs.size() == 2;
}

bool KxClearSmallRingBondStereo(KxMolBase& mol) {
  KxPerceiveRings(mol);
  // Bonds are collected first and cleared after the loop, because the iterator selects them by the
  // very stereo that clearing removes.
  std::vector<KxBondBase*> cleared;
  std::vector<KxAtomBase*> nbrs;
  for (KxIter<KxBondBase> it(mol.GetBonds(KxHasBondStereoSpecified(KxStereoCisTrans))); it; ++it) {
    KxBondBase* bond = *it;
    // The limit is inclusive: a bond in a six-membered ring is cleared, one whose smallest ring
    // has seven atoms is kept.
    if (!bond->IsInRing() || !KxBondSmallestRingAtMost(*bond, 6)) continue;
    if (KxGetBondEndNeighbours(nbrs, bond)) cleared.push_back(bond);
  }
  for (KxBondBase* bond : cleared) bond->SetStereo({}, KxStereoCisTrans, 0);
  return true;
}

}  // namespace KxChem
