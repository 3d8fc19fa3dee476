/*
 * Stores MDL parity values as tagged data on atoms and molecules and turns them into tetrahedral
 * stereo. Atom parities have to be set before KxMDLAtomStereoFromParity runs, since it reads them
 * back and combines each with the atom's sorted neighbours.
 */
#include "chem/model/mdl_parity.h"

#include <algorithm>
#include <vector>

#include "chem/model/model_tags.h"
#include "chem/model/mol_base.h"
#include "chem/model/perception_flags.h"
#include "system/iter_handle.h"
#include "system/tag_registry.h"

namespace KxChem {

using KxSystem::KxIter;

const char* KxGetMDLParityTagName() { return "MDLParity"; }

unsigned KxGetMDLParityTag() {
  static const unsigned tag = KxSystem::KxGetTag(KxGetMDLParityTagName());
  return tag;
}

bool KxHasMDLParity(const KxMolBase& mol) { return mol.HasData(KxGetMDLParityTag()); }

bool KxSetMDLParity(KxMolBase& mol, bool absolute) {
  return mol.SetData<bool>(KxGetMDLParityTag(), absolute);
}

const char* KxGetMDLAtomParityTag() { return "MDLAtomParity"; }

unsigned KxGetMDLAtomParityTagId() {
  static const unsigned tag = KxSystem::KxGetTag(KxGetMDLAtomParityTag());
  return tag;
}

unsigned KxGetAtomMDLParity(const KxAtomBase& atom) {
  return atom.GetData<unsigned>(KxGetMDLAtomParityTagId());
}

// The atom's value is stored before the molecule is marked, so false for an atom without a parent
// still leaves the parity set.
bool KxSetAtomMDLParity(KxAtomBase& atom, unsigned parity) {
  if (!atom.SetData<unsigned>(KxGetMDLAtomParityTagId(), parity)) return false;
  KxMolBase* mol = atom.GetParent();
  return mol && KxSetMDLParity(*mol, true);
}

const char* KxGetMDLQueryBondStereoCareTag() { return "MDLQueryBondStereoCare"; }

// Hydrogens go last and the others ascend by index: C5, H2, O3 becomes O3, C5, H2.
void KxSortMDLParityOrder(std::vector<KxAtomBase*>& nbrs) {
  std::stable_sort(nbrs.begin(), nbrs.end(), [](const KxAtomBase* a, const KxAtomBase* b) {
    const bool ha = a->GetAtomicNum() == 1, hb = b->GetAtomicNum() == 1;
    return ha != hb ? hb : a->GetIdx() < b->GetIdx();
  });
}

void KxMDLAtomStereoFromParity(KxMolBase& mol) {
  std::vector<KxAtomBase*> nbrs;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    KxAtomBase* atom = *it;
    const unsigned parity = KxGetAtomMDLParity(*atom);
    if (parity != 1 && parity != 2) continue;
    nbrs.clear();
    for (KxIter<KxAtomBase> n(atom->GetAtoms()); n; ++n) nbrs.push_back(*n);
    // Tetrahedral stereo needs three or four explicit neighbours.
    if (nbrs.size() != 3 && nbrs.size() != 4) continue;
    KxSortMDLParityOrder(nbrs);
    atom->SetStereo(nbrs, KxStereoTetra, parity == 1 ? KxStereoRight : KxStereoLeft);
  }
  // Set even when no atom qualified.
  mol.SetPerceived(KxPerceivedAtomStereo, true);
}

}  // namespace KxChem
