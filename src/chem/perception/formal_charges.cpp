/*
 * Derives formal charges from valence and sums up a molecule's net charge. Each atom passes
 * through a per-element rule table, which falls back to residue names and the truncated partial
 * charge for elements without a fixed rule. Trivalent carbons are collected on the way, and a
 * second pass turns neighbouring negative ones into double bonds. That pass has to come last,
 * since it reads the charges the first one set.
 */
#include "chem/perception/formal_charges.h"

#include <cstring>
#include <string>

#include "chem/model/mol_base.h"
#include "chem/perception/residue_atom.h"
#include "system/iter_handle.h"

namespace KxChem {

namespace {

using KxSystem::KxIter;

// Truncation toward zero that stays defined for charges no int can hold (and for NaN).
int TruncToInt(double v) {
  // NaN is the one value that differs from itself, and converting it to int would be undefined.
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return int(v);
}

bool ResidueIs(const KxAtomBase& atom, const char* name) {
  return KxAtomGetResidue(atom).GetName() == name;
}

// Metals whose usual charge the residue name tells; p is the truncated partial charge.
bool ResidueMetalCharge(const KxAtomBase& atom, unsigned num, int p, int& charge) {
  struct Rule {
    unsigned num;
    const char* residue;
    int named;
    int otherwise;
  };
  static const Rule kRules[] = {
      {25, "MN3", 3, 2}, {26, " FE", 3, 2}, {27, "CO3", 3, 2}, {28, "3NI", 3, 2},
      {29, " CU", 2, 1}, {39, " Y1", 2, 3}, {42, "6MO", 6, 4}, {63, "EU3", 3, 2},
      {70, "YB2", 2, 3}, {76, " OS", 3, 4}, {77, " IR", 4, 3}, {78, "PT4", 4, 2},
      {79, " AU", 1, 3},
  };
  // Here the partial charge plays no part: the residue name alone decides between 3 and 5.
  if (num == 23) {
    charge = ResidueIs(atom, "  V") ? 3 : 5;
    return true;
  }
  if (num == 80) {
    charge = p == 2 ? 2 : 1;
    return true;
  }
  for (const Rule& r : kRules) {
    if (r.num != num) continue;
    // A nonzero partial charge beats the residue name. For element 26 in residue " FE", p = 2
    // gives 2, while p = 0 gives the named 3.
    charge = p != 0 ? p : (ResidueIs(atom, r.residue) ? r.named : r.otherwise);
    return true;
  }
  return false;
}

bool HasNOSNbr(const KxAtomBase& atom) {
  for (KxIter<KxAtomBase> it(atom.GetAtoms()); it; ++it) {
    const unsigned n = (*it)->GetAtomicNum();
    if (n == 7 || n == 8 || n == 16) return true;
  }
  return false;
}

bool HasNonIronNbr(const KxAtomBase& atom) {
  for (KxIter<KxAtomBase> it(atom.GetAtoms()); it; ++it)
    if ((*it)->GetAtomicNum() != 26) return true;
  return false;
}

// The charge for valence v and truncated partial charge p; 0 leaves the atom as it is.
int ChargeFor(KxAtomBase& atom, unsigned v, int p, std::vector<KxAtomBase*>& carbons) {
  const unsigned num = atom.GetAtomicNum();
  switch (num) {
    case 1: return v != 1 ? 1 : 0;
    case 3: case 11: case 19: case 37: case 47: case 55: case 81: case 87: case 113:
      return v == 0 ? 1 : 0;
    case 4: return v == 0 ? 2 : (v == 3 ? -1 : 0);
    case 5: return v == 4 ? -1 : 0;
    case 6:
      if (v != 3) return 0;
      carbons.push_back(&atom);
      // A carbon beside N, O or S becomes positive unless its total degree is 1; the others become
      // negative and so are candidates for pairing. Both kinds are in the list.
      return HasNOSNbr(atom) && atom.GetTotalDegree() != 1 ? 1 : -1;
    case 7: case 15: return v == 2 ? -1 : (v == 4 ? 1 : 0);
    case 8: return v == 1 ? -1 : (v == 3 ? 1 : 0);
    case 9: case 35: case 53: return v == 0 ? -1 : 0;
    case 12: case 20: case 30: case 38: case 46: case 48: case 56: case 82: case 88: case 114:
      return v == 0 ? 2 : 0;
    case 13: return v == 0 ? 3 : (v == 4 ? -1 : 0);
    case 16:
      if (v == 1 || v == 5) return -1;
      // Sulfur whose neighbours are all iron stays neutral at valence 3.
      if (v == 3) return HasNonIronNbr(atom) ? 1 : 0;
      if (v == 4) return atom.GetTotalDegree() == 4 ? 2 : 0;
      return 0;
    case 17: return v == 0 ? -1 : (v == 4 ? 3 : 0);
    case 22: case 40: case 90: case 94: return v == 0 ? 4 : 0;
    case 24: case 31: case 44: case 45: case 49: case 51: case 57: case 58: case 59: case 62:
    case 64: case 65: case 66: case 68: case 71: case 83: case 95: case 96: case 98: case 115:
      return v == 0 ? 3 : 0;
    case 74: return v == 0 ? 6 : 0;
    case 75: return v == 0 ? 7 : 0;
    default: break;
  }
  // Elements without a case above get a charge only when they have no bonds at all.
  if (v != 0) return 0;
  int charge = 0;
  if (ResidueMetalCharge(atom, num, p, charge)) return charge;
  return p;
}

}  // namespace

void KxAssignAtomFormalCharge(KxAtomBase* atom, std::vector<KxAtomBase*>& carbons) {
  // Charges already present are kept, and such a carbon is not collected either, so it can be
  // chosen as a partner but never starts a pair.
  if (!atom || atom->GetFormalCharge() != 0) return;
  const unsigned v = atom->GetValence();
  // A partial charge no formal charge (16 bits) can hold is not taken as a charge.
  int p = TruncToInt(atom->GetPartialCharge());
  // A partial charge of 1e300 is first clamped to the largest int and then becomes 0 here.
  if (p > 32767 || p < -32768) p = 0;
  const int charge = ChargeFor(*atom, v, p, carbons);
  if (charge != 0) atom->SetFormalCharge(charge);
}

void KxAssignFormalCharges(KxMolBase& mol) {
  std::vector<KxAtomBase*> carbons;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) KxAssignAtomFormalCharge(*it, carbons);
  if (carbons.size() < 2) return;
  // Indexed by GetIdx(), hence sized by the maximum atom index and not by the number of carbons.
  std::vector<unsigned char> paired(mol.GetMaxAtomIdx(), 0);
  for (KxAtomBase* c : carbons) {
    // Skips the positive carbons in the list and those already joined as someone's partner.
    if (paired[c->GetIdx()] || c->GetFormalCharge() != -1) continue;
    for (KxIter<KxAtomBase> nb(c->GetAtoms()); nb; ++nb) {
      KxAtomBase* partner = *nb;
      if (partner->GetAtomicNum() != 6 || partner->GetFormalCharge() != -1) continue;
      // Only the first partner: a second one would give c two new double bonds.
      KxBondBase* bond = mol.GetBond(c, partner);
      if (bond) bond->SetOrder(2);
      c->SetFormalCharge(0);
      partner->SetFormalCharge(0);
      // With both charges cleared, neither carbon can be picked again. In a chain of three
      // negative carbons visited from one end, the first two pair and the third keeps its -1.
      paired[c->GetIdx()] = paired[partner->GetIdx()] = 1;
      break;
    }
  }
}

bool KxHasPartialCharges(const KxMolBase& mol) {
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it)
    if ((*it)->GetPartialCharge() != 0) return true;
  return false;
}

int KxGetNetCharge(const KxMolBase& mol) {
  // A single nonzero partial charge is enough for the formal charges to be ignored.
  if (KxHasPartialCharges(mol)) {
    double sum = 0;
    for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) sum += (*it)->GetPartialCharge();
    // Truncation after adding half rounds to nearest: -0.5 becomes -1.0 and gives -1, while 0.49
    // becomes 0.99 and gives 0.
    return TruncToInt(sum >= 0 ? sum + 0.5 : sum - 0.5);
  }
  int sum = 0;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) sum += (*it)->GetFormalCharge();
  return sum;
}

}  // namespace KxChem
