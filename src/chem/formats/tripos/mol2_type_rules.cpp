#include "chem/formats/tripos/mol2_type_rules.h"

#include "chem/formats/tripos/tripos_types.h"
#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/mol_base.h"
#include "chem/perception/neighbourhood.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;
using namespace KxTriposType;

namespace {

constexpr int kAromaticCode = 5;

// How many double bonds the atom's aromatic codes give; -1 for elements that keep theirs.
int DoubleBondsToHandOut(const KxAtomBase& atom) {
  switch (atom.GetAtomicNum()) {
    case 6: return KxTriposTypeIndex(atom.GetType()) == Ccat ? 0 : 1;
    case 7: case 16: return 2;
    case 15: return 1;
    case 17: return 3;
    default: return -1;
  }
}

struct BondCodes {
  unsigned count = 0;
  int sum = 0;
  bool allAromatic = true;
};

BondCodes CodesOf(const KxAtomBase& atom) {
  BondCodes codes;
  for (KxIter<KxBondBase> it(atom.GetBonds()); it; ++it) {
    ++codes.count;
    codes.sum += (*it)->GetIntType();
    if ((*it)->GetIntType() != kAromaticCode) codes.allAromatic = false;
  }
  return codes;
}

void ChargePlanarNitrogen(KxAtomBase& atom, const BondCodes& codes, bool hydrogensComplete) {
  const unsigned degree = atom.GetTotalDegree();
  if (degree == 2) {
    if (hydrogensComplete && codes.allAromatic) atom.SetFormalCharge(-1);
  } else if (degree == 3 && codes.sum == 5) {
    return;
  } else if (degree >= 3 && atom.GetPartialCharge() >= 1.0) {
    atom.SetFormalCharge(1);
  }
}

// The first aromatic-coded single bond from the atom to a partner the test accepts, or null.
template <class Test>
KxBondBase* FirstAromaticCodedSingleTo(const KxAtomBase& atom, Test accepts) {
  for (KxIter<KxBondBase> it(atom.GetBonds()); it; ++it) {
    KxBondBase* bond = *it;
    if (bond->GetOrder() == 1 && bond->GetIntType() == kAromaticCode && accepts(*bond->GetNbr(&atom))) return bond;
  }
  return nullptr;
}

bool IsUnsaturatedCarbon(const KxAtomBase& atom, int charge) {
  return atom.IsCarbon() && atom.GetValence() == 3 && atom.GetFormalCharge() == charge && atom.GetTotalDegree() != 1;
}

// Oxygen or sulfur neighbours of the atom, this one among them.
unsigned CountChalcogenNbrs(const KxAtomBase& atom) {
  unsigned n = 0;
  for (KxIter<KxAtomBase> it(atom.GetAtoms()); it; ++it)
    if ((*it)->IsOxygen() || (*it)->IsSulfur()) ++n;
  return n;
}

}  // namespace

void KxFixMOL2TerminalAromaticBonds(KxAtomBase& atom) {
  int doubles = DoubleBondsToHandOut(atom);
  if (doubles < 0) return;
  for (KxIter<KxBondBase> it(atom.GetBonds()); it; ++it) {
    if ((*it)->GetIntType() != kAromaticCode) continue;
    if (doubles > 0) {
      (*it)->SetIntType(2);
      --doubles;
    } else {
      (*it)->SetIntType(1);
    }
  }
}

void KxAssignMOL2Charges(KxMolBase& mol, bool hydrogensComplete) {
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    KxAtomBase& atom = **it;
    const unsigned type = KxTriposTypeIndex(atom.GetType());
    switch (type) {
      case C1: case C2: case C3: case Car: {
        if (!hydrogensComplete) break;
        const BondCodes codes = CodesOf(atom);
        if (codes.count == 3 && codes.sum == 3) atom.SetFormalCharge(-1);
        break;
      }
      case Ccat: {
        const BondCodes codes = CodesOf(atom);
        if (!(codes.count == 3 && codes.sum == 4)) atom.SetFormalCharge(1);
        break;
      }
      case Nar:
        if (atom.GetTotalDegree() >= 3) atom.SetFormalCharge(1);
        break;
      case Npl3:
        ChargePlanarNitrogen(atom, CodesOf(atom), hydrogensComplete);
        break;
      default:
        break;
    }
  }
}

void KxFixMOL2ChargedGroups(KxMolBase& mol) {
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    KxAtomBase& carbon = **it;
    if (!IsUnsaturatedCarbon(carbon, 1)) continue;
    KxBondBase* bond = FirstAromaticCodedSingleTo(carbon, [](const KxAtomBase& nbr) {
      return nbr.IsNitrogen() && nbr.GetValence() == 3 && nbr.GetFormalCharge() == 0 && nbr.GetTotalHCount() == 2;
    });
    if (!bond) continue;
    carbon.SetFormalCharge(0);
    bond->GetNbr(&carbon)->SetFormalCharge(1);
    bond->SetOrder(2);
  }
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    KxAtomBase& carbon = **it;
    if (!IsUnsaturatedCarbon(carbon, 0)) continue;
    KxBondBase* bond = FirstAromaticCodedSingleTo(carbon, [](const KxAtomBase& nbr) {
      return (nbr.IsOxygen() || nbr.IsSulfur()) && nbr.GetValence() == 2 && nbr.GetFormalCharge() == 0;
    });
    if (!bond) continue;
    bond->GetNbr(&carbon)->SetFormalCharge(1);
    bond->SetOrder(2);
  }
}

int KxTriposImplicitHCount(const KxAtomBase& atom) {
  const int e = int(atom.GetExplicitValence());
  switch (KxTriposTypeIndex(atom.GetType())) {
    case Br: case Cl: case F: case I:
      if (e > 0) return 0;
      return atom.GetPartialCharge() >= 0.5 ? 1 : 0;
    case C1: case C2: case C3: case Car: case N4: case Si:
      return 4 - e;
    case Ccat: case N2: case Nar: case P3:
      return 3 - e;
    case N3: case Nam: case Npl3:
      return (KxHasDoubleBond(atom) ? 4 : 3) - e;
    case O2: case O3: case S2: case S3: {
      if (e == 0) return 2;
      if (e >= 2) return 0;
      const KxAtomBase* nbr = KxGetFirstNbr(atom);
      return nbr && CountChalcogenNbrs(*nbr) <= 1 ? 1 : 0;
    }
    default:
      return 0;
  }
}

}  // namespace KxChem
