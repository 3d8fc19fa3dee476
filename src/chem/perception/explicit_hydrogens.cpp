/*
 * Turns implicit hydrogen counts into hydrogen atoms. The molecule-wide function selects the
 * atoms, expands them one by one through the per-atom function, and only then asks for 3D
 * placement, because until that step each new hydrogen sits exactly on its parent.
 */
#include "chem/perception/explicit_hydrogens.h"

#include <vector>

#include "chem/model/mol_base.h"
#include "chem/perception/hydrogen_naming.h"
#include "chem/perception/hydrogen_placement.h"
#include "chem/perception/residue_atom.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

bool KxAddExplicitHydrogensToAtom(KxMolBase& mol, KxAtomBase& atom) {
  const unsigned n = atom.GetImplicitHCount();
  if (n == 0) return true;
  float xyz[3] = {0, 0, 0};
  mol.GetAtomCoords(&atom, xyz);
  for (unsigned i = 0; i < n; ++i) {
    KxAtomBase* h = mol.NewAtom(1u);
    mol.SetAtomCoords(h, xyz);
    mol.NewBond(&atom, h, 1);
  }
  // The count must drop to zero once the atoms exist; otherwise the same hydrogens would be
  // counted twice and a second call would add them again.
  atom.SetImplicitHCount(0);
  if (KxHasResidue(atom)) KxPDBNameAtomHydrogens(atom);
  return true;
}

bool KxAddExplicitHydrogens(KxMolBase& mol, bool polarOnly, bool setCoords) {
  // The atom list is taken first: the walk adds atoms to the molecule.
  std::vector<KxAtomBase*> atoms;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it)
    if (it->GetImplicitHCount() != 0 && (!polarOnly || it->IsHetero())) atoms.push_back(*it);
  for (KxAtomBase* atom : atoms) KxAddExplicitHydrogensToAtom(mol, *atom);
  if (!atoms.empty() && setCoords && mol.GetDimension() == 3) return KxPlaceHydrogenCoords(mol);
  return true;
}

}  // namespace KxChem
