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
constexpr float kAnionPartialCharge = -0.75f;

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

bool IsAromaticCoded(const KxBondBase& bond) { return bond.GetIntType() == kAromaticCode; }

constexpr unsigned kLargestRing = 6;

// Calls visit(ring) for the rings of size atoms through ring[0] over aromatic-coded bonds, each
// once per direction, until visit returns true; true then. The depth is the ring size, at most
// six, whatever the molecule.
template <class Visit>
bool AnyAromaticRing(const KxAtomBase** ring, unsigned length, unsigned size, Visit& visit) {
  const KxAtomBase* last = ring[length - 1];
  for (KxIter<KxBondBase> it(last->GetBonds()); it; ++it) {
    if (!IsAromaticCoded(**it)) continue;
    const KxAtomBase* next = (*it)->GetNbr(last);
    if (length == size) {
      if (next == ring[0] && visit(static_cast<const KxAtomBase* const*>(ring))) return true;
      continue;
    }
    bool onPath = false;
    for (unsigned i = 0; i < length; ++i) onPath = onPath || ring[i] == next;
    if (onPath) continue;
    ring[length] = next;
    if (AnyAromaticRing(ring, length + 1, size, visit)) return true;
  }
  return false;
}

template <class Visit>
bool AnyAromaticRingThrough(const KxAtomBase& atom, unsigned size, Visit visit) {
  const KxAtomBase* ring[kLargestRing] = {&atom};
  return AnyAromaticRing(ring, 1, size, visit);
}

bool IsThreeConnectedNar(const KxAtomBase& a) {
  return KxTriposTypeIndex(a.GetType()) == Nar && a.GetTotalDegree() >= 3;
}

// A double bond (code 2) from the atom to an atom outside the ring.
bool HasExocyclicDouble(const KxAtomBase& atom, const KxAtomBase* const* ring, unsigned size) {
  for (KxIter<KxBondBase> it(atom.GetBonds()); it; ++it) {
    if ((*it)->GetIntType() != 2) continue;
    const KxAtomBase* other = (*it)->GetNbr(&atom);
    bool inRing = false;
    for (unsigned i = 0; i < size; ++i) inRing = inRing || ring[i] == other;
    if (!inRing) return true;
  }
  return false;
}

// A three-connected "N.ar" is the pyridinium type, except where the ring needs its lone pair and
// not a double bond: in a five-membered aromatic ring it is the ring's donor (pyrrole, indole,
// imidazole, the azoles) unless the ring has another (an oxygen, a sulfur or selenium, or an
// earlier three-connected "N.ar": one imidazolium N stays neutral, the other carries the
// charge); in a six-membered ring whose other atoms give one double bond out of the ring (the
// C=O of pyridones, quinolones, uracils) it is neutral too.
bool IsNeutralRingNitrogen(const KxAtomBase& n) {
  const auto fiveRingDonor = [&n](const KxAtomBase* const* ring) {
    for (unsigned i = 1; i < 5; ++i) {
      const unsigned z = ring[i]->GetAtomicNum();
      if (z == 8 || z == 16 || z == 34 || (IsThreeConnectedNar(*ring[i]) && ring[i]->GetIdx() < n.GetIdx()))
        return false;
    }
    return true;
  };
  const auto pyridoneLike = [](const KxAtomBase* const* ring) {
    for (unsigned i = 1; i < 6; ++i)
      if (HasExocyclicDouble(*ring[i], ring, 6)) return true;
    return false;
  };
  return AnyAromaticRingThrough(n, 5, fiveRingDonor) || AnyAromaticRingThrough(n, 6, pyridoneLike);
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
        if (atom.GetTotalDegree() >= 3 && !IsNeutralRingNitrogen(atom)) atom.SetFormalCharge(1);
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
    case O3: case S3:
      // An sp3 oxygen or sulfur with one bond is a hydroxyl or thiol, also next to another
      // oxygen (boric, phosphoric, sulfuric and carboxylic acids, hemiacetals): the anion has
      // its own type ("O.co2") or a partial charge near -1 in the file (hydroxyl oxygens of
      // the usual charge models stay above -0.75, carboxylate and phosphate ones below).
      if (e == 0) return 2;
      if (e >= 2) return 0;
      return atom.GetPartialCharge() <= kAnionPartialCharge ? 0 : 1;
    case O2: case S2: {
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
