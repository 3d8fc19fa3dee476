/*
 * Turns element, charge, valence, total degree and aromatic flags into a hybridisation code by a
 * fixed rule table. KxGetHybridization first settles the general cases (low valence, aromatic,
 * four or more connections) and then branches on an element group. A neighbour scan splits flat
 * from pyramidal nitrogen where the counts alone cannot. KxAssignHybridization runs this over a
 * molecule, after making sure aromaticity is perceived, and stores the codes on the atoms.
 */
#include "chem/perception/hybridisation.h"

#include "chem/model/mol_base.h"
#include "chem/model/perception_flags.h"
#include "chem/perception/aromaticity.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

enum class HybGroup { None, Other, Boron, Carbon, Nitrogen, Oxygen, Sulfur, Halogen };

// Heavier elements share the rules of the light one in their column, except that oxygen has rules
// of its own.
HybGroup GroupOf(unsigned num) {
  switch (num) {
    case 5: return HybGroup::Boron;
    case 6: case 14: case 32: case 50: case 82: return HybGroup::Carbon;
    case 7: case 15: case 33: case 51: case 83: return HybGroup::Nitrogen;
    case 8: return HybGroup::Oxygen;
    case 16: case 34: case 52: case 84: return HybGroup::Sulfur;
    case 17: case 35: case 53: case 85: return HybGroup::Halogen;
    default: break;
  }
  // Other gives sp3 at four or more connections and no code below that; None gives no code at any
  // degree. So 12 with four neighbours is sp3, while 26 is not.
  const bool goesOn = (num >= 1 && num <= 20) || (num >= 31 && num <= 38) || (num >= 49 && num <= 56) ||
                      (num >= 81 && num <= 88);
  return goesOn ? HybGroup::Other : HybGroup::None;
}

// d 1, 2, 3 to sp, sp2, sp3; anything else none.
unsigned ByDegree123(unsigned d) { return d >= 1 && d <= 3 ? d : 0; }

// For centres with a multiple bond: one connection fewer than ByDegree123 needs for the same code,
// and a single connection gives none.
unsigned ByDegree23(unsigned d) { return d == 2 ? 1 : d == 3 ? 2 : 0; }

bool HasCationicNitrogenNbr(const KxAtomBase& atom) {
  for (KxIter<KxAtomBase> it(atom.GetAtoms()); it; ++it)
    if ((*it)->GetAtomicNum() == 7 && (*it)->GetFormalCharge() == 1) return true;
  return false;
}

}  // namespace

bool KxHasConjugatedNbrs(const KxAtomBase& atom) {
  unsigned count = 0;
  for (KxIter<KxBondBase> b(atom.GetBonds()); b; ++b) {
    const KxAtomBase* x = b->GetNbr(&atom);
    if (!x) continue;
    // Must come before the atomic number limit and the multiple bond scan, since a carbocation may
    // have no multiple bond to be found by.
    if (x->GetAtomicNum() == 6 && x->GetFormalCharge() == 1 && x->GetValence() == 3) return true;
    if (x->GetAtomicNum() > 8) continue;
    if (x->IsAromatic()) {
      // An aromatic neighbour counts once, whatever the orders of its bonds, which are not
      // scanned.
      ++count;
      if (HasCationicNitrogenNbr(*x)) return true;
      continue;
    }
    unsigned multiple = 0;
    for (KxIter<KxBondBase> xb(x->GetBonds()); xb; ++xb) {
      // The bond back to the atom is left out, so its own multiple bonds do not count as
      // conjugation.
      if (*xb == *b || xb->GetOrder() <= 1) continue;
      const KxAtomBase* y = xb->GetNbr(x);
      const unsigned num = y ? y->GetAtomicNum() : 0;
      if (num == 7 || num == 8 || num == 16) return true;
      ++multiple;
    }
    count += multiple;
  }
  // One phenyl ring on a nitrogen gives 1 and is not enough; two give 2.
  return count >= 2;
}

unsigned KxGetHybridization(const KxAtomBase& atom) {
  const unsigned v = atom.GetValence();
  if (v < 2) return KxHybNone;
  // Comes before the element rules, so a three-connected aromatic nitrogen is sp2 without a look
  // at its neighbours.
  if (atom.IsAromatic()) return KxHybSP2;
  const HybGroup group = GroupOf(atom.GetAtomicNum());
  if (group == HybGroup::None) return KxHybNone;
  const unsigned d = atom.GetTotalDegree();
  // Halogens go on to their own rules, which read charge and valence and not the degree.
  if (d >= 4 && group != HybGroup::Halogen) return KxHybSP3;
  const int q = atom.GetFormalCharge();

  switch (group) {
    case HybGroup::Boron:
      if (q == 1 && v == 2) return KxHybSP;
      if (q == 0 && v == 3) return KxHybSP2;
      if (v == 4) return KxHybSP3;
      return KxHybNone;
    case HybGroup::Carbon:
      if (q == -1 && v == 3) return ByDegree123(d);
      // Degree 4 has returned above. With valence 4, three connections give sp2 and two give sp,
      // for a triple bond as well as for two double bonds.
      if (q == 0 && (v == 3 || v == 4)) return ByDegree23(d);
      if (q == 0 && v == 5) return d == 3 ? KxHybSP2 : KxHybNone;
      if (q == 1 && v == 3) return ByDegree23(d);
      return KxHybNone;
    case HybGroup::Nitrogen:
      if (q == -1 && v == 2) {
        if (d == 1) return KxHybSP2;
        if (d == 2) return KxHasConjugatedNbrs(atom) ? KxHybSP2 : KxHybSP3;
        return KxHybNone;
      }
      if (q == 0 && v == 3) {
        if (d == 1) return KxHybSP;
        if (d == 2) return KxHybSP2;
        // Charge, valence and degree are the same for an amine and an amide; the carbonyl next to
        // the amide nitrogen makes the difference.
        if (d == 3) return KxHasConjugatedNbrs(atom) ? KxHybSP2 : KxHybSP3;
        return KxHybNone;
      }
      if ((q == 0 && (v == 4 || v == 5)) || (q == 1 && v == 4)) return ByDegree23(d);
      return KxHybNone;
    case HybGroup::Oxygen:
      if (q == 0 && v == 2) return d == 1 ? KxHybSP2 : d == 2 ? KxHybSP3 : KxHybNone;
      if ((q == 0 || q == 1) && v == 3) return ByDegree123(d);
      if (q == 0 && v == 4) return ByDegree23(d);
      return KxHybNone;
    case HybGroup::Sulfur:
      if (q == 0) {
        if (d == 1) return v == 2 ? KxHybSP2 : KxHybNone;
        return d == 2 || d == 3 ? KxHybSP3 : KxHybNone;
      }
      if (q == 1 && v == 3) return ByDegree123(d);
      if (q == 1 && v == 5) return KxHybSP3;
      if (q == 2 && v == 3) return KxHybSP2;
      if (q == 2 && (v == 4 || v == 5)) return KxHybSP3;
      return KxHybNone;
    case HybGroup::Halogen:
      if (q == -1 && v == 2) return KxHybSP3D;
      if (q == 0 && (v == 3 || v == 5)) return KxHybSP3D;
      if (q == 0 && v == 7) return KxHybSP3D2;
      if (q == 1 && v == 2) return KxHybSP3;
      return KxHybNone;
    default:
      return KxHybNone;
  }
}

bool KxAssignHybridization(KxMolBase& mol) {
  if (mol.IsPerceived(KxPerceivedHybridisation)) return true;
  // Aromatic flags are read for the atom and for its neighbours, so they must be in place for the
  // whole molecule before the first code is computed.
  if (!mol.IsPerceived(KxPerceivedAromaticity))
    KxAssignAromaticFlags(mol, KxAromaticityCorvane, true, 0, false);
  mol.SetPerceived(KxPerceivedHybridisation, true);
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) (*it)->SetHyb(KxGetHybridization(**it));
  return true;
}

}  // namespace KxChem
