/*
 * Works out MacroModel type numbers from an atom's element, charge, hydrogens and bonds, and
 * stores them in the atoms' int types. One function switches on the element: those with several
 * types go to a helper of their own, others have a fixed number, and the rest are looked up as
 * ions. The molecule-wide pass is registered as a write step, because the writer only copies int
 * types and needs them set first. Each type depends on the atom and its neighbours, not on types
 * already given, so the order of atoms does not matter.
 */
#include "chem/formats/macromodel/macromodel_typing.h"

#include <initializer_list>

#include "chem/formats/macromodel/macromodel_tables.h"
#include "chem/io/mol_writer_registry.h"
#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/mol_base.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

struct BondCounts {
  unsigned doubles = 0, triples = 0;
};

BondCounts CountBonds(const KxAtomBase& atom) {
  BondCounts counts;
  // Only orders 2 and 3 are counted; anything else leaves both counts alone. Aromatic atoms are
  // therefore tested separately for nitrogen.
  for (KxIter<KxBondBase> it(atom.GetBonds()); it; ++it) {
    if (it->GetOrder() == 2) ++counts.doubles;
    if (it->GetOrder() == 3) ++counts.triples;
  }
  return counts;
}

// By the hydrogen count: the type at that position, or fallback past the end.
int ByHydrogens(unsigned h, std::initializer_list<int> types, int fallback) {
  // The size test comes first, so a large count never indexes past the list. With {2, 7, 8}, one
  // hydrogen gives 7 and three give the fallback.
  return h < types.size() ? types.begin()[h] : fallback;
}

int HydrogenType(const KxAtomBase& atom) {
  KxIter<KxAtomBase> nbrs(atom.GetAtoms());
  // A lone hydrogen has no neighbour to dereference, so this must stay ahead of the next line.
  // Otherwise the first neighbour alone decides.
  if (!nbrs) return 48;
  const KxAtomBase& nbr = **nbrs;
  // Charge goes before element: a hydrogen on N+ is 44, not 43.
  if (nbr.GetFormalCharge() > 0) return 44;
  if (nbr.GetFormalCharge() < 0) return 45;
  if (nbr.IsNitrogen()) return 43;
  if (nbr.IsOxygen()) return 42;
  return 41;
}

int CarbonType(const KxAtomBase& atom) {
  const int charge = atom.GetFormalCharge();
  if (charge > 0) return 11;
  if (charge < 0) return 10;
  const unsigned h = atom.GetImplicitHCount();
  // Total degree includes implicit hydrogens and so stands in for hybridisation. The aldehyde
  // carbon of CC=O has two bonds and one hydrogen: degree 3, h = 1, type 7.
  switch (atom.GetTotalDegree()) {
    case 0: case 1: return 14;
    case 2: return ByHydrogens(h, {1, 9}, 14);
    case 3: return ByHydrogens(h, {2, 7, 8}, 14);
    // Methane has no united-atom type: the sp3 type, whose hydrogens the reader restores.
    default: return ByHydrogens(h, {3, 4, 5, 6, 3}, 14);
  }
}

// True for an aromatic nitrogen or one next to an aromatic atom or an atom with a double bond, as
// in an amide. A neighbour with only a triple bond does not count.
bool IsConjugatedNitrogen(const KxAtomBase& atom) {
  if (atom.IsAromatic()) return true;
  for (KxIter<KxAtomBase> it(atom.GetAtoms()); it; ++it)
    if (it->IsAromatic() || CountBonds(**it).doubles > 0) return true;
  return false;
}

int NitrogenType(const KxAtomBase& atom) {
  const BondCounts bonds = CountBonds(atom);
  // Multiple bonds are judged before charge and hydrogens, so a triple bond gives 24 whatever the
  // charge.
  if (bonds.triples > 0) return 24;
  if (bonds.doubles == 2) return 26;
  if (bonds.doubles > 2) return 40;
  const int charge = atom.GetFormalCharge();
  const unsigned h = atom.GetImplicitHCount();
  // The conjugation walk runs only when the nitrogen has no double bond itself. An amide NH2 gets
  // here through its C=O neighbour and takes 30.
  if (bonds.doubles == 1 || IsConjugatedNitrogen(atom)) {
    if (charge == -1) return 39;
    if (charge == 0) return ByHydrogens(h, {25, 29, 30}, 40);
    if (charge == 1) return ByHydrogens(h, {31, 36, 37}, 40);
    return 40;
  }
  // Ammonia and ammonium have no united-atom type (29 is the conjugated NH): the sp3 types, whose
  // hydrogens the reader restores.
  if (charge == 0) return ByHydrogens(h, {26, 27, 28, 26}, 40);
  if (charge == 1) return ByHydrogens(h, {32, 33, 34, 35, 32}, 40);
  return 40;
}

int OxygenType(const KxAtomBase& atom) {
  const int charge = atom.GetFormalCharge();
  const unsigned degree = atom.GetTotalDegree();
  // Charge is tested first, since O- and a carbonyl oxygen both have degree 1.
  if (charge == -1) return 18;
  if (charge == 0 && degree == 1) return 15;
  if (charge == 0 && degree == 2) return ByHydrogens(atom.GetImplicitHCount(), {16, 17, 19}, 23);
  // An oxonium with a multiple bond (carbon monoxide's) keeps its charge as the sp2 one.
  if (charge == 1 && degree <= 2) return 20;
  if (charge == 1 && degree == 3) return 21;
  return 23;
}

int SulfurType(const KxAtomBase& atom) {
  const int charge = atom.GetFormalCharge();
  if (charge == -1) return 51;
  if (charge == 1) return 100;
  if (charge != 0) return 52;
  switch (atom.GetImplicitHCount()) {
    // With no hydrogens, a single neighbour means a thione-like sulfur (101); otherwise it is 49.
    case 0: return atom.GetTotalDegree() == 1 ? 101 : 49;
    case 1: return 50;
    default: return 52;
  }
}

void AssignTypes(KxMolBase& mol) { KxMacroModelAtomTypes(mol); }

// The comma expression makes the registration run during static initialisation; the bool itself
// carries no information.
const bool kTypingRegistered = (KxRegisterWriteStep(KxWriteStep::MacroModelAtomTypes, AssignTypes), true);

}  // namespace

int KxGetMacroModelAtomType(const KxAtomBase& atom) {
  switch (atom.GetAtomicNum()) {
    case 1: return HydrogenType(atom);
    case 5: return atom.GetTotalDegree() == 4 ? 55 : 54;
    case 6: return CarbonType(atom);
    case 7: return NitrogenType(atom);
    case 8: return OxygenType(atom);
    case 9: return 56;
    case 14: return 60;
    case 15: return 53;
    case 16: return SulfurType(atom);
    // Chlorine with a charge other than 0 or -1 has no type and gets 0.
    case 17: return atom.GetFormalCharge() == -1 ? 102 : atom.GetFormalCharge() == 0 ? 57 : 0;
    case 35: return 58;
    case 53: return 59;
    default: return KxMacroModelIonType(atom.GetAtomicNum(), atom.GetFormalCharge());
  }
}

bool KxMacroModelAtomTypes(KxMolBase& mol) {
  bool complete = true;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    const int type = KxGetMacroModelAtomType(**it);
    it->SetIntType(type);
    // The loop goes on after a 0, so one unsupported atom does not leave the later ones untyped.
    if (type == 0) complete = false;
  }
  return complete;
}

}  // namespace KxChem
