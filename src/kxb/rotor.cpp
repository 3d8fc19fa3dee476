/*
 * Reads the rotatable bonds marked on a molecule and turns the atoms on one side of such a bond.
 * KxGetRotors checks each mark against its bond and stores the moving side as atom indices, so
 * Apply needs no molecule, only coordinates in the same index order. Rotors must be gathered again
 * once bonds or atom indices change.
 */
#include "kxb/rotor.h"

#include <cmath>
#include <utility>

#include "chem/model/bond_side.h"
#include "chem/model/conf_geometry.h"
#include "chem/model/mcmol_base.h"
#include "kxb/rotor_offset_tags.h"
#include "system/base.h"
#include "system/iter_handle.h"

namespace KxSystem {

void KxRotor::Apply(double* coords, double angle) const {
  if (angle == 0.0 || std::isnan(angle)) return;
  const double* moved = coords + 3 * size_t(moving);
  // Copied, because the moving atom is itself in movingAtoms and its coordinates are rewritten
  // during the loop.
  const double pivot[3] = {moved[0], moved[1], moved[2]};
  double r[9], t[3];
  // Right-handed about anchor -> moving: the axis runs from the second point to the first.
  if (!KxChem::KxAxisRotationMatrix(r, t, pivot, coords + 3 * size_t(anchor), angle)) return;
  for (std::uint32_t m : movingAtoms) {
    double* p = coords + 3 * size_t(m);
    // Taken before the row loop writes p; otherwise the new x would enter the sums for y and z.
    const double d[3] = {p[0] - pivot[0], p[1] - pivot[1], p[2] - pivot[2]};
    for (int row = 0; row < 3; ++row)
      p[row] = r[3 * row] * d[0] + r[3 * row + 1] * d[1] + r[3 * row + 2] * d[2] + pivot[row];
  }
}

unsigned KxGetRotors(std::vector<KxRotor>& rotors, KxChem::KxMCMolBase& mol, bool* marksValid) {
  const unsigned tag = KxGetRotorTag();
  if (marksValid) *marksValid = true;
  for (KxIter<KxChem::KxBondBase> it(mol.GetBonds()); it; ++it) {
    KxChem::KxBondBase& bond = **it;
    if (!bond.HasData(tag)) continue;
    const auto& mark = bond.GetData<std::pair<unsigned, unsigned>>(tag);
    KxChem::KxAtomBase* bgn = bond.GetBgn();
    KxChem::KxAtomBase* end = bond.GetEnd();
    KxRotor rotor;
    KxChem::KxAtomBase* anchor = nullptr;
    KxChem::KxAtomBase* moving = nullptr;
    if (mark.first == bgn->GetIdx() && mark.second == end->GetIdx()) {
      anchor = bgn, moving = end;
    } else if (mark.first == end->GetIdx() && mark.second == bgn->GetIdx()) {
      anchor = end, moving = bgn;
    }
    if (anchor) {
      rotor.anchor = anchor->GetIdx();
      rotor.moving = moving->GetIdx();
      for (KxIter<KxChem::KxAtomBase> side(KxChem::KxGetBondSideAtoms(*anchor, *moving, 0)); side;
           ++side)
        rotor.movingAtoms.push_back(side->GetIdx());
    } else if (marksValid) {
      *marksValid = false;
    }
    // Pushed for a bad mark too, so that rotor k still belongs to the kth marked bond.
    rotors.push_back(std::move(rotor));
  }
  return static_cast<unsigned>(rotors.size());
}

}  // namespace KxSystem
