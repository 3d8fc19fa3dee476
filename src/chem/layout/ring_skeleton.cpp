/*
 * Reduces a ring-system molecule in place, step by step, to a plainer skeleton. Bonds should be
 * simplified before atoms, because the hydrogen counts are worked out from the double bonds
 * present at that moment. The later steps fold the remaining element classes into carbon and turn
 * kept double bonds into single ones, adjusting hydrogens to match.
 */
#include "chem/layout/ring_skeleton.h"

#include "chem/model/mol_base.h"
#include "chem/perception/neighbourhood.h"
#include "chem/perception/rings.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

constexpr unsigned kSkeletonCisTrans = 64;
constexpr unsigned kLargestPlainStereoRing = 7;

// Takes one hydrogen off per double bond, but leaves the count alone when there are too few: 2
// hydrogens with one double bond give 1, while 0 stay 0 instead of wrapping around.
unsigned LessDoubleBonds(const KxAtomBase& atom, unsigned hydrogens) {
  const unsigned c = KxCountDoubleBonds(atom);
  return c > 0 && hydrogens >= c ? hydrogens - c : hydrogens;
}

void MakeCarbon(KxAtomBase& atom) {
  const unsigned d = atom.GetDegree();
  atom.SetAtomicNum(6);
  // The degree is tested first because 4 - d is unsigned and would wrap for an atom with more than
  // four neighbours.
  atom.SetImplicitHCount(LessDoubleBonds(atom, d >= 4 ? 0 : 4 - d));
}

}  // namespace

bool KxRingSkeletonBonds(KxMolBase& mol, bool keepStereoRings) {
  bool kept = false;
  for (KxIter<KxBondBase> b(mol.GetBonds()); b; ++b) {
    b->SetAromatic(false);
    // The aromatic flag is cleared even on a kept bond; only the order survives, and with it the
    // double bond that the atom steps count.
    if (keepStereoRings && b->HasStereoSpecified(kSkeletonCisTrans) && !KxBondSmallestRingAtMost(**b, kLargestPlainStereoRing)) {
      kept = true;
      continue;
    }
    b->SetOrder(1);
  }
  return kept;
}

bool KxRingSkeletonAtomClasses(KxMolBase& mol, bool classes) {
  bool other = false;
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) {
    KxAtomBase& atom = **a;
    atom.SetAromatic(false);
    atom.SetFormalCharge(0);
    atom.SetIsotope(0);
    const unsigned d = atom.GetDegree();
    const unsigned element = classes ? KxRingSkeletonElementClass(atom.GetAtomicNum()) : 6;
    unsigned hydrogens;
    if (element == 6)
      hydrogens = d > 3 ? 0 : 4 - d;
    else if (element == 7)
      hydrogens = d >= 3 ? 0 : 3 - d;
    else if (element == 8)
      hydrogens = d >= 2 ? 0 : 2 - d;
    else
      hydrogens = 0;
    // The class replaces the element only after it was read, so a second run maps 7, 8 and 26 onto
    // themselves.
    atom.SetAtomicNum(element);
    atom.SetImplicitHCount(LessDoubleBonds(atom, hydrogens));
    other = other || element != 6;
  }
  return other;
}

unsigned KxRingSkeletonElementClass(unsigned atomicNum) {
  switch (atomicNum) {
    case 6:
      return 6;
    case 7:
    case 15:
    case 33:
      return 7;
    case 8:
    case 16:
    case 34:
    case 52:
      return 8;
    default:
      return 26;
  }
}

bool KxRingSkeletonNitrogenToCarbon(KxMolBase& mol) {
  bool other = false;
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) {
    if (a->GetAtomicNum() == 7) MakeCarbon(**a);
    // Tested after the conversion, so a former nitrogen already counts as carbon here.
    other = other || a->GetAtomicNum() != 6;
  }
  return other;
}

void KxRingSkeletonAllCarbon(KxMolBase& mol) {
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a)
    if (a->GetAtomicNum() != 6) MakeCarbon(**a);
}

void KxRingSkeletonSingleBonds(KxMolBase& mol) {
  for (KxIter<KxBondBase> b(mol.GetBonds()); b; ++b) {
    if (b->GetOrder() != 2) continue;
    b->SetOrder(1);
    // Gives back the hydrogen that the double bond had cost: a ring carbon of degree 2 with one
    // double bond goes from 1 to 2. An atom with two double bonds gains one for each.
    for (KxAtomBase* end : {b->GetBgn(), b->GetEnd()}) end->SetImplicitHCount(end->GetImplicitHCount() + 1);
  }
}

}  // namespace KxChem
