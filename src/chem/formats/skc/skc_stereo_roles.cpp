// What a read sketch's bond codes and its reaction arrow say about stereo and reaction roles.
#include <cstddef>
#include <memory>
#include <vector>

#include "chem/formats/mdl/mdl_stereo_from_marks.h"
#include "chem/formats/skc/skc_reader.h"
#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/model_tags.h"
#include "chem/model/mol_base.h"
#include "chem/perception/rings.h"
#include "chem/perception/stereo_from_3d.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

void SetSKCStereo(KxMolBase& mol) {
  if (!mol.HasAtoms()) return;
  // Sized by the highest bond index rather than the number of bonds, because the flags are looked
  // up by index.
  const std::size_t n = std::size_t(mol.GetMaxBondIdx()) + 1;
  std::unique_ptr<bool[]> cisTrans(new bool[n]());
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) {
    KxBondBase* bond = *it;
    const int code = bond->GetIntType();
    if (code == 1) bond->SetData<unsigned>(KxTagBondMark, KxBondMarkWedge);
    if (code == 6) bond->SetData<unsigned>(KxTagBondMark, KxBondMarkHash);
    if (bond->GetOrder() == 2 && code != 3 && bond->GetIdx() < n) cisTrans[bond->GetIdx()] = true;
  }
  KxPerceiveRings(mol);
  // Needs the marks set in the loop above, since it derives the atom stereo from them.
  KxMDLAtomStereoFromBondStereo(mol, false);
  Kx3DToBondStereo(mol, cisTrans.get());
}

bool SetSKCReactionRoles(KxMolBase& mol, KxSKCPoint tail, KxSKCPoint head) {
  // The arrow's ends are converted to molecule coordinates so that they can be compared with the
  // atoms.
  const double tx = KxSKCToX(tail.x), ty = KxSKCToY(tail.y);
  const double hx = KxSKCToX(head.x), hy = KxSKCToY(head.y);
  // Roles are collected here first, so a conflicting bond can return false before the molecule is
  // touched.
  std::vector<unsigned> roles(std::size_t(mol.GetMaxAtomIdx()) + 1, 0);
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    float xyz[3];
    mol.GetAtomCoords(*it, xyz);
    const double toTail = (xyz[0] - tx) * (xyz[0] - tx) + (xyz[1] - ty) * (xyz[1] - ty);
    const double toHead = (xyz[0] - hx) * (xyz[0] - hx) + (xyz[1] - hy) * (xyz[1] - hy);
    // Squared distances in the plane are enough for the comparison. The strict test sends ties to
    // the reactants: with the tail at drawing x 0 and the head at 2048, an atom at 1024 gets role
    // 1.
    roles[(*it)->GetIdx()] = toHead < toTail ? 3 : 1;
  }
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it)
    if (roles[(*it)->GetBgnIdx()] != roles[(*it)->GetEndIdx()]) return false;
  mol.SetRxn(true);
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) (*it)->SetRxnRole(roles[(*it)->GetIdx()]);
  return true;
}

}  // namespace KxChem
