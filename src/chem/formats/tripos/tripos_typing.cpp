/*
 * Derives Tripos atom and bond types from element, charge, connections and bonds. An atom's
 * element settles its type directly, except for carbon, nitrogen, oxygen and sulfur, which go on
 * to a function that looks at their surroundings. The tests in those functions overlap, so their
 * order is part of the rules. Two registered write steps store the resulting texts on the atoms
 * and bonds of a molecule.
 */
#include "chem/formats/tripos/tripos_typing.h"

#include <cstring>
#include <string>

#include "chem/formats/tripos/tripos_types.h"
#include "chem/io/mol_writer_registry.h"
#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/mol_base.h"
#include "chem/perception/neighbourhood.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;
using namespace KxTriposType;

namespace {

// A positive charge outranks aromaticity, but the uncharged cationic pattern is tried only on
// carbons that are not aromatic. Connections decide the rest: 1 or 2 give C.1, 3 gives C.2, and
// other counts C.3.
unsigned CarbonType(const KxAtomBase& atom) {
  if (atom.GetFormalCharge() >= 1) return Ccat;
  if (atom.IsAromatic()) return Car;
  if (KxIsTriposCationicCarbon(atom)) return Ccat;
  switch (atom.GetTotalDegree()) {
    case 1: case 2: return C1;
    case 3: return C2;
    default: return C3;
  }
}

// A neighbour that conjugates a three-connected nitrogen into a planar one.
bool IsConjugatingNbr(const KxAtomBase& nbr) {
  if (nbr.IsAromatic() || KxHasDoubleBond(nbr)) return true;
  const int charge = nbr.GetFormalCharge();
  return nbr.IsCarbon() && nbr.GetTotalDegree() == 3 && (charge == 1 || charge == -1);
}

unsigned ThreeConnectedNitrogenType(const KxAtomBase& atom) {
  if (atom.IsAromatic() && atom.GetFormalCharge() == 1) return Nar;
  for (KxIter<KxAtomBase> it(atom.GetAtoms()); it; ++it)
    if ((*it)->IsCarbon() && KxHasDoubleBondedOxygen(**it)) return Nam;
  if (KxHasDoubleBond(atom)) return Npl3;
  for (KxIter<KxAtomBase> it(atom.GetAtoms()); it; ++it)
    if (IsConjugatingNbr(**it)) return Npl3;
  return N3;
}

unsigned NitrogenType(const KxAtomBase& atom) {
  switch (atom.GetTotalDegree()) {
    case 1: return N1;
    case 2:
      if (atom.IsAromatic()) return Nar;
      // An imine nitrogen has valence 3 and is N.2; two double bonds make 4 and give N.1.
      return atom.GetValence() < 4 ? N2 : N1;
    case 3: return ThreeConnectedNitrogenType(atom);
    default: return N4;
  }
}

unsigned OxygenType(const KxAtomBase& atom) {
  if (atom.GetTotalDegree() != 1) return O3;
  for (KxIter<KxAtomBase> it(atom.GetAtoms()); it; ++it) {
    const KxAtomBase& nbr = **it;
    // Asked before the charge, so the charged oxygen of a carboxylate gets O.co2 like its partner
    // instead of O.3.
    if (nbr.IsCarbon() && nbr.GetTotalDegree() == 3 && KxCountTerminalOxygens(nbr) >= 2) return Oco2;
  }
  return atom.GetFormalCharge() == -1 ? O3 : O2;
}

// Double-bonded oxygens are counted first: a sulfone has two, a sulfoxide one. Without them, a
// singly connected sulfur is S.2 unless its charge is -1.
unsigned SulfurType(const KxAtomBase& atom) {
  const unsigned oxo = KxCountDoubleBondedOxygens(atom);
  if (oxo >= 2) return So2;
  if (oxo == 1) return So;
  if (atom.GetTotalDegree() == 1 && atom.GetFormalCharge() != -1) return S2;
  return S3;
}

// The arguments have fixed roles, so KxTriposBondType tries both directions of a bond.
bool IsAmideBond(const KxAtomBase& nitrogen, const KxAtomBase& carbon) {
  return nitrogen.IsNitrogen() && carbon.IsCarbon() && carbon.GetTotalDegree() == 3 &&
         KxHasDoubleBondedOxygen(carbon) && nitrogen.GetTotalDegree() == 3;
}

// Carbon, nitrogen, oxygen and sulfur: their neighbourhood picks among their types, and every
// one of them has some.
constexpr unsigned kByNeighbourhood = KxTriposTypeCount;

// The type of the atom's element, kByNeighbourhood for the four above.
unsigned ElementType(const KxAtomBase& atom) {
  switch (atom.GetAtomicNum()) {
    // The one case that reads the type text already on the atom. Lp is stored back as Lp, so
    // typing a molecule again keeps its lone pairs.
    case 0: return std::strcmp(atom.GetType(), "Lp") == 0 ? Lp : Du;
    case 1: return H;
    case 3: return Li;
    case 6: case 7: case 8: case 16: return kByNeighbourhood;
    case 9: return F;
    case 11: return Na;
    case 12: return Mg;
    case 13: return Al;
    case 14: return Si;
    case 15: return P3;
    case 17: return Cl;
    case 19: return K;
    case 20: return Ca;
    case 24:
      switch (atom.GetTotalDegree()) {
        case 4: return Crth;
        case 6: return Croh;
        default: return Du;
      }
    case 25: return Mn;
    case 26: return Fe;
    case 27: return atom.GetTotalDegree() == 6 ? Cooh : Du;
    case 29: return Cu;
    case 30: return Zn;
    case 34: return Se;
    case 35: return Br;
    case 42: return Mo;
    case 50: return Sn;
    case 53: return I;
    default: return Du;
  }
}

// Drops the bool result, giving the step the same shape as KxTriposBondTypes.
void AssignAtomTypes(KxMolBase& mol) { KxTriposAtomTypes(mol); }

const bool kTypingRegistered = (KxRegisterWriteStep(KxWriteStep::TriposAtomTypes, AssignAtomTypes),
                          KxRegisterWriteStep(KxWriteStep::TriposBondTypes, KxTriposBondTypes), true);

}  // namespace

std::string KxTriposBondType(const KxBondBase& bond) {
  if (bond.IsAromatic()) return "ar";
  const unsigned order = bond.GetOrder();
  if (order == 1 && (IsAmideBond(*bond.GetBgn(), *bond.GetEnd()) || IsAmideBond(*bond.GetEnd(), *bond.GetBgn())))
    return "am";
  return order > 0 ? std::to_string(order) : "du";
}

// Besides a charged carbon, accepts one double bond to a nitrogen of charge 1 together with at
// least one single bond to a neutral nitrogen, as in guanidinium. Any other double bond, or a
// second one, rejects the carbon at once, so urea fails at its oxygen.
bool KxIsTriposCationicCarbon(const KxAtomBase& atom) {
  if (atom.GetFormalCharge() >= 1) return true;
  unsigned singleToNeutralN = 0;
  bool doubleToCationicN = false;
  for (KxIter<KxBondBase> it(atom.GetBonds()); it; ++it) {
    const KxAtomBase& nbr = *(*it)->GetNbr(&atom);
    switch ((*it)->GetOrder()) {
      case 1:
        if (nbr.IsNitrogen() && nbr.GetFormalCharge() == 0) ++singleToNeutralN;
        break;
      case 2:
        if (doubleToCationicN || !nbr.IsNitrogen() || nbr.GetFormalCharge() != 1) return false;
        doubleToCationicN = true;
        break;
      default:
        break;
    }
  }
  return doubleToCationicN && singleToNeutralN > 0;
}

unsigned KxTriposAtomType(const KxAtomBase& atom) {
  const unsigned type = ElementType(atom);
  if (type != kByNeighbourhood) return type;
  switch (atom.GetAtomicNum()) {
    case 6: return CarbonType(atom);
    case 7: return NitrogenType(atom);
    case 8: return OxygenType(atom);
    // Only sulfur gets here, as ElementType sends just four elements on.
    default: return SulfurType(atom);
  }
}

// Needs no look at the surroundings for the four elements: their marker, 44, differs from Du.
bool KxHasTriposAtomType(const KxAtomBase& atom) { return ElementType(atom) != Du; }

// An atom without a type is stored as Du and turns the result false, but the loop goes on to type
// the rest. An empty molecule gives true.
bool KxTriposAtomTypes(KxMolBase& mol) {
  bool all = true;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    const unsigned type = KxTriposAtomType(**it);
    (*it)->SetType(KxTriposTypeNames[type < KxTriposTypeCount ? type : Du]);
    if (type == Du) all = false;
  }
  return all;
}

void KxTriposBondTypes(KxMolBase& mol) {
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) (*it)->SetType(KxTriposBondType(**it));
}

}  // namespace KxChem
