/*
 * Brings a molecule into a fixed state in two separate steps, neither of which calls the other:
 * folding explicit hydrogens into implicit counts, and perceiving rings, aromaticity,
 * hybridisation and stereo. Both change the molecule in place. The stereo stages test a perceived
 * flag first, so results already there are kept.
 */
#include "chem/search/screen_preparation.h"

#include <vector>

#include "chem/formats/mdl/mdl_stereo_from_marks.h"
#include "chem/model/chem_predicates.h"
#include "chem/model/mdl_parity.h"
#include "chem/model/model_tags.h"
#include "chem/model/mol_base.h"
#include "chem/perception/aromaticity.h"
#include "chem/perception/hybridisation.h"
#include "chem/perception/hydrogen_suppression.h"
#include "chem/perception/rings.h"
#include "chem/perception/stereo_from_3d.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

void KxScreenSuppressHydrogens(KxMolBase& mol) {
  KxSuppressHydrogens(mol, false, false, false);
  // Collected first: deleting while iterating would disturb the iteration.
  std::vector<KxAtomBase*> hydrogens;
  for (KxIter<KxAtomBase> a(mol.GetAtoms(KxHasAtomicNum(1))); a; ++a) hydrogens.push_back(*a);
  for (KxAtomBase* h : hydrogens) {
    // Neighbours are credited before the deletion, while the hydrogen still leads to them. A
    // hydrogen between two atoms adds one to each; in H2 the first credits the second, which is
    // then deleted too.
    for (KxIter<KxAtomBase> n(h->GetAtoms()); n; ++n) n->SetImplicitHCount(n->GetImplicitHCount() + 1);
    mol.DeleteAtom(h);
  }
}

static bool HasBondMark(const KxMolBase& mol) {
  for (KxIter<KxBondBase> b(mol.GetBonds()); b; ++b)
    if (b->HasData(KxTagBondMark)) return true;
  return false;
}

void KxScreenPrepareMolecule(KxMolBase& mol) {
  KxPerceiveRings(mol);
  if (KxGetAromaticityModel(mol) != KxAromaticityCorvane)
    KxAssignAromaticFlags(mol, KxAromaticityCorvane, true, 0, false);
  KxAssignHybridization(mol);
  if (!mol.IsPerceived(4)) {
    // 3D coordinates win over bond marks, and marks over parities. With none of these the flag is
    // set directly, so a later call does not search again.
    if (mol.GetDimension() == 3)
      Kx3DToAtomStereo(mol);
    else if (HasBondMark(mol))
      KxMDLAtomStereoFromBondStereo(mol, false);
    else if (KxScreenHasMDLAtomParity(mol))
      KxMDLAtomStereoFromParity(mol);
    else
      mol.SetPerceived(4, true);
  }
  if (!mol.IsPerceived(8)) {
    const unsigned dim = mol.GetDimension();
    if (dim == 2 || dim == 3)
      Kx3DToBondStereo(mol, nullptr);
    else
      mol.SetPerceived(8, true);
  }
}

bool KxScreenHasMDLAtomParity(const KxMolBase& mol) {
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) {
    const unsigned parity = KxGetAtomMDLParity(**a);
    if (parity == 1 || parity == 2) return true;
  }
  return false;
}

}  // namespace KxChem
