/*
 * Decides whether a LINK record becomes a bond and keeps the tags that mark such bonds. A record
 * passes the checks for metals and amino acids before its distance is measured, so a skipped pair
 * returns true however far apart its atoms are.
 */
#include "chem/perception/link_bonds.h"

#include <cmath>
#include <string>

#include "chem/model/elements.h"
#include "chem/model/mol_base.h"
#include "chem/perception/residue_atom.h"
#include "chem/perception/residue_names.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"
#include "system/tag_registry.h"

namespace KxChem {

unsigned KxLinkBondFlagTag() {
  // Looked up once, on the first call, and reused for the rest of the run.
  static const unsigned tag = KxSystem::KxGetTag("__LINK_BOND_FLAG__");
  return tag;
}

unsigned KxMMCIFSpecBondFlagTag() {
  static const unsigned tag = KxSystem::KxGetTag("__MMCIF_SPEC_BOND_FLAG__");
  return tag;
}

bool KxApplyLinkBond(KxAtomBase* a, KxAtomBase* b, KxMolBase& mol) {
  if (!a || !b) return true;
  const KxResidue& ra = KxAtomGetResidue(*a);
  const KxResidue& rb = KxAtomGetResidue(*b);
  const std::string ta = KxGetResidueString(ra, " ");
  const std::string tb = KxGetResidueString(rb, " ");
  if (a->IsMetal() || KxIsMetal()(*b)) {
    KxSystem::KxDebug("Skipping metal atom LINK record bond between %s in %s and %s in %s",
                      a->GetName(), ta.c_str(), b->GetName(), tb.c_str());
    return true;
  }
  static const unsigned cys = KxGetResidueIndex("CYS");
  // Two cysteines are let through because a disulfide bridge is a real bond between amino acids;
  // other pairs of them are skipped.
  if (ra.IsAminoAcid() && rb.IsAminoAcid() &&
      !(KxGetResidueIndex(ra) == cys && KxGetResidueIndex(rb) == cys)) {
    KxSystem::KxDebug(
        "Incorrect LINK record bond between two standard amino acids between %s in %s and %s in "
        "%s, skipped.",
        a->GetName(), ta.c_str(), b->GetName(), tb.c_str());
    return true;
  }
  float pa[3] = {0, 0, 0}, pb[3] = {0, 0, 0};
  mol.GetAtomCoords(a, pa);
  mol.GetAtomCoords(b, pb);
  const double dx = double(pa[0]) - pb[0], dy = double(pa[1]) - pb[1], dz = double(pa[2]) - pb[2];
  const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
  const double s = KxGetCovalentRadius(a->GetAtomicNum()) + KxGetCovalentRadius(b->GetAtomicNum());
  // Written as a negated window so that a distance that is not a number is rejected too.
  if (!(d < 1.5 * s && d > 0.5 * s)) {
    KxSystem::KxDebug(
        "Incorrect LINK record bond skipped between %s in %s and %s in %s. The distance is %f, "
        "should be between %f and %f",
        a->GetName(), ta.c_str(), b->GetName(), tb.c_str(), d, 0.5 * s, 1.5 * s);
    return false;
  }
  const unsigned tag = KxLinkBondFlagTag();
  // The atoms are marked before the test for an existing bond, so they carry the tag even when no
  // bond is made. A bond that was already there is not marked.
  a->SetData<bool>(tag, true);
  b->SetData<bool>(tag, true);
  if (mol.GetBond(a, b)) {
    KxSystem::KxDebug("Link record bond between %s in %s and %s in %s already exists, skipping",
                      a->GetName(), ta.c_str(), b->GetName(), tb.c_str());
    return true;
  }
  KxBondBase* bond = mol.NewBond(a, b, 1);
  // A null result from the molecule is tolerated, and the record still counts as handled.
  if (bond) bond->SetData<bool>(tag, true);
  KxSystem::KxDebug("Forming LINK record bond between %s in %s and %s in %s with a distance of %f",
                    a->GetName(), ta.c_str(), b->GetName(), tb.c_str(), d);
  return true;
}

void KxClearMMCIFSpecBondFlags(KxMolBase& mol) {
  const unsigned tag = KxMMCIFSpecBondFlagTag();
  for (KxSystem::KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) (*it)->DeleteData(tag);
}

}  // namespace KxChem
