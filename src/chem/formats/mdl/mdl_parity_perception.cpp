/*
 * Derives parities and wedge marks from the stereo held on the atoms, and registers both as write
 * steps. Parities depend on the order of the atoms in the molecule, so they must be computed again
 * after a reordering. Marks are cleared over the whole molecule first and then set centre by
 * centre.
 */
#include "chem/formats/mdl/mdl_parity_perception.h"

#include <algorithm>
#include <vector>

#include "chem/formats/mdl/mdl_wedges.h"
#include "chem/io/mol_writer_registry.h"
#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/mdl_parity.h"
#include "chem/model/model_tags.h"
#include "chem/model/mol_base.h"
#include "chem/perception/chirality.h"
#include "chem/perception/rings.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

void KxMDLPerceiveAtomParity(KxMolBase& mol) {
  // Output position by atom index, counted from 1.
  std::vector<unsigned> position(mol.GetMaxAtomIdx() + 1, 0);
  unsigned next = 0;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    if (it->GetIdx() >= position.size()) position.resize(it->GetIdx() + 1, 0);
    position[it->GetIdx()] = ++next;
  }
  KxPerceiveChirality(mol, false);
  bool any = false;
  std::vector<KxAtomBase*> nbrs;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    KxAtomBase& atom = **it;
    // This value stands unless the stereo below gives a hand; fewer than three neighbours leave it
    // as it is.
    unsigned parity = atom.IsChiral() ? 3 : 0;
    if (atom.HasStereoSpecified(KxStereoTetra)) {
      nbrs.clear();
      for (KxIter<KxAtomBase> n(atom.GetAtoms()); n; ++n) nbrs.push_back(*n);
      if (nbrs.size() >= 3) {
        std::stable_sort(nbrs.begin(), nbrs.end(), [&](const KxAtomBase* a, const KxAtomBase* b) {
          const bool ha = a->GetAtomicNum() == 1, hb = b->GetAtomicNum() == 1;
          // Hydrogens sort behind the others whatever their position: H at 1, C at 2 and F at 3
          // give C, F, H.
          return ha != hb ? hb : position[a->GetIdx()] < position[b->GetIdx()];
        });
        const unsigned stereo = atom.GetStereo(nbrs, KxStereoTetra);
        if (stereo == KxStereoRight) parity = 1;
        if (stereo == KxStereoLeft) parity = 2;
      }
    }
    atom.SetData<unsigned>(KxGetMDLAtomParityTagId(), parity);
    any |= parity != 0;
  }
  if (!any)
    KxSetMDLParity(mol, false);
  else if (!KxHasMDLParity(mol))
    KxSetMDLParity(mol, true);
}

bool KxMDLPerceiveBondStereo(KxMolBase& mol) {
  KxPerceiveRings(mol);
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) {
    const unsigned mark = it->GetData<unsigned>(KxTagBondMark);
    if (mark != KxBondMarkWavy && mark != KxBondMarkDoubleEither) it->DeleteData(KxTagBondMark);
  }
  bool marked = false;
  // The |= evaluates its right side even when marked is already true, so each centre gets its
  // marks; || would stop at the first success.
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it)
    marked |= KxMDLPerceiveBondStereoOfStereocenter(**it, false, "KxMDLPerceiveBondStereo()");
  return marked;
}

namespace {

// Drops the bool result, so that both steps have the same signature.
void PerceiveBondStereoStep(KxMolBase& mol) { KxMDLPerceiveBondStereo(mol); }

// The comma expression runs both registrations while this constant is initialised.
const bool kParityStepRegistered = (KxRegisterWriteStep(KxWriteStep::MDLPerceiveAtomParity, KxMDLPerceiveAtomParity),
                          KxRegisterWriteStep(KxWriteStep::MDLPerceiveBondStereo, PerceiveBondStereoStep), true);

}  // namespace

}  // namespace KxChem
