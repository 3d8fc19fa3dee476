#include "chem/formats/tripos/mol2_read_fields.h"

#include <strings.h>

#include "chem/formats/tripos/mol2_atom_element.h"
#include "chem/formats/tripos/mol2_type_rules.h"
#include "chem/formats/tripos/tripos_types.h"
#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/elements.h"
#include "chem/model/mol_base.h"
#include "chem/perception/formal_charges.h"
#include "chem/perception/kekule.h"
#include "chem/perception/residue_atom.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

// Bond type text to Tripos bond code by its first two characters; -1 makes no bond, 0 a bond
// that is removed again (a dummy bond).
int BondCode(const std::string& type) {
  const char first = type.empty() ? 0 : char(type[0] | 0x20);
  const char second = type.size() < 2 ? 0 : char(type[1] | 0x20);
  switch (type.empty() ? 0 : type[0]) {
    case '2': return 2;
    case '3': return 3;
    case '4': return 4;
    default: break;
  }
  if (first == 'a') return second == 'r' ? 5 : 1;
  if (first == 'd') return second == 'u' ? 0 : 1;
  if (first == 'n' && second == 'c') return -1;
  return 1;
}

// Tripos type texts that name no element: dummies, lone pairs and the query types. The
// element of such an atom comes from its name.
bool IsTriposNonElementType(const std::string& type) {
  static const char* const kTypes[] = {"Du", "Du.C", "Any", "Hal", "Het", "Hev", "LP"};
  for (const char* t : kTypes)
    if (strcasecmp(type.c_str(), t) == 0) return true;
  return false;
}

}  // namespace

KxAtomBase* KxAddMOL2Atom(KxMolBase& mol, const KxMOL2AtomFields& fields, bool forcefield, bool texts) {
  const std::string& type = fields.type;
  unsigned element = 0;
  bool symbolFromType = false;
  if (forcefield || type.empty()) {
    element = KxElementFromAtomName(fields.name.c_str());
  } else {
    const char symbol[3] = {type[0], type.size() > 1 && type[1] != '.' ? type[1] : char(0), 0};
    element = KxGetAtomicNum(symbol);
    symbolFromType = element != 0;
    if (!symbolFromType) {
      if (!IsTriposNonElementType(type)) return nullptr;
      element = KxElementFromAtomName(fields.name.c_str());
    }
  }

  KxAtomBase* atom = mol.NewAtom(element);
  if (texts) atom->SetName(fields.name);
  if (forcefield) {
    atom->SetType(type);
  } else {
    atom->SetType(KxTriposTypeIndex(type.c_str()) ? type.c_str() : "Du");
    // Only a type that names the isotope: a "Du" atom named H stays plain hydrogen.
    if (element == 1 && symbolFromType) {
      if (type[0] == 'D' || type[0] == 'd') atom->SetIsotope(2);
      if (type[0] == 'T' || type[0] == 't') atom->SetIsotope(3);
    }
  }
  if (forcefield && !fields.substructure.empty() && fields.substructure != "<0>") {
    KxResidue residue;
    residue.SetName(fields.substructure);
    residue.SetResidueNumber(fields.substructureId);
    KxAtomSetResidue(*atom, residue);
  }
  atom->SetPartialCharge(fields.charge);
  mol.SetAtomCoords(atom, fields.xyz);
  return atom;
}

bool KxAddMOL2Bond(KxMolBase& mol, const std::vector<KxAtomBase*>& atoms, int origin, int target,
                   const std::string& type, bool texts) {
  const int n = int(atoms.size());
  // A bond to no atom of the record, or of an atom to itself, would leave the molecule in
  // pieces that the file does not describe.
  if (origin < 1 || origin > n || target < 1 || target > n || origin == target) return false;
  KxAtomBase* bgn = atoms[origin - 1];
  KxAtomBase* end = atoms[target - 1];
  if (bgn->IsConnected(end)) return true;
  const int code = BondCode(type);
  if (code <= 0) return true;  // "nc" is no bond, and a dummy bond is not kept
  KxBondBase* bond = mol.NewBond(bgn, end, 0);
  bond->SetIntType(code);
  if (texts) bond->SetType(type);
  return true;
}

void KxRebuildMOL2FromTypes(KxMolBase& mol, bool hydrogensComplete) {
  if (!hydrogensComplete) {
    for (KxIter<KxAtomBase> it(mol.GetAtoms()); it && !hydrogensComplete; ++it)
      hydrogensComplete = (*it)->IsHydrogen();
  }
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) {
    KxBondBase& bond = **it;
    if (bond.GetIntType() != 5) continue;
    if (bond.GetBgn()->GetTotalDegree() == 1)
      KxFixMOL2TerminalAromaticBonds(*bond.GetEnd());
    else if (bond.GetEnd()->GetTotalDegree() == 1)
      KxFixMOL2TerminalAromaticBonds(*bond.GetBgn());
  }
  KxAssignMOL2Charges(mol, hydrogensComplete);
  KxKekulize(mol);
  if (hydrogensComplete) {
    KxFixMOL2ChargedGroups(mol);
  } else {
    for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
      const int h = KxTriposImplicitHCount(**it);
      if (h > 0) (*it)->SetImplicitHCount(unsigned(h));
    }
  }
  KxAssignFormalCharges(mol);
}

}  // namespace KxChem
