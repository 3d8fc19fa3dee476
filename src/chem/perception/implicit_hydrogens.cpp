/*
 * Derives implicit hydrogen counts by subtracting an atom's explicit bond orders from a target
 * valence chosen by element and surroundings, and stores or queries those counts over a molecule.
 * The calculation for one atom only reads the atom and its neighbours; the assigning pass then
 * writes back the counts that differ. An element needs a place in both switches: the first turns
 * unlisted ones away with 0, and the default of the second uses a target of 2.
 */
#include "chem/perception/implicit_hydrogens.h"

#include "chem/model/mol_base.h"
#include "chem/perception/atom_bond_walk.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

// The neighbour across the atom's first bond of the order, or null.
const KxAtomBase* FirstNbrByOrder(const KxAtomBase& atom, unsigned order) {
  const KxBondBase* b = KxFindAtomBond(atom, [order](const KxBondBase& bond) { return bond.GetOrder() == order; });
  return b ? b->GetNbr(&atom) : nullptr;
}

bool HasBondAbove(const KxAtomBase& atom, unsigned order) {
  return KxFindAtomBond(atom, [order](const KxBondBase& bond) { return bond.GetOrder() > order; }) != nullptr;
}

bool HasBondOfOrder(const KxAtomBase& atom, unsigned order) {
  return KxFindAtomBond(atom, [order](const KxBondBase& bond) { return bond.GetOrder() == order; }) != nullptr;
}

// The double-bonded neighbour matters only to a nitrogen of one bond, so only there is it looked for.
int NitrogenCount(const KxAtomBase& atom, int v, unsigned d) {
  const KxAtomBase* dbl = d == 1 ? FirstNbrByOrder(atom, 2) : nullptr;
  // A terminal nitrogen doubly bonded to a nitrogen of explicit valence 4, as at the end of an
  // azide, takes no hydrogen: 2 - 2 = 0.
  if (dbl && dbl->GetAtomicNum() == 7 && dbl->GetExplicitValence() == 4) return 2 - v;
  if (!HasBondAbove(atom, 1)) {
    for (KxIter<KxAtomBase> n(atom.GetAtoms()); n; ++n) {
      // One neighbour that is neither hydrogen nor a carbon without double bonds lowers the target
      // to 3. An amide nitrogen with one bond gets 3 - 1 = 2, a methylamine nitrogen 4 - 1 = 3.
      const bool plain = n->IsHydrogen() || (n->IsCarbon() && !HasBondOfOrder(**n, 2));
      if (!plain) return 3 - v;
    }
    return 4 - v;
  }
  // The terminal nitrogen of an amidinium group is counted as charged, 4 - 2 = 2; on a carbon of
  // degree 2 or less it gets 3 - 2 = 1.
  if (dbl && dbl->GetAtomicNum() == 6 && dbl->GetDegree() > 2) return 4 - v;
  return 3 - v;
}

bool HasDoubleBondToOxygen(const KxAtomBase& atom) {
  return KxFindAtomBond(atom, [&atom](const KxBondBase& bond) {
           const KxAtomBase* nbr = bond.GetNbr(&atom);
           return bond.GetOrder() == 2 && nbr && nbr->IsOxygen();
         }) != nullptr;
}

// The explicit hydrogens and the explicit valence; every atom is asked, so a default atom's list
// is read once for both.
struct ExplicitCounts {
  unsigned hydrogens, valence;
};

ExplicitCounts CountExplicit(const KxAtomBase& atom) {
  const KxBondList* list = KxFindBondList(atom);
  if (!list) return {atom.GetExplicitHCount(), atom.GetExplicitValence()};
  ExplicitCounts c{0, 0};
  for (const KxBondBase* b : *list) {
    c.valence += b->GetOrder();
    const KxAtomBase* nbr = b->GetNbr(&atom);
    if (nbr && nbr->GetAtomicNum() == 1) ++c.hydrogens;
  }
  return c;
}

}  // namespace

bool KxIsHydrogen::operator()(const KxAtomBase& atom) const { return atom.IsHydrogen(); }

unsigned KxCalcImplicitHCount(const KxAtomBase& atom) {
  const unsigned element = atom.GetAtomicNum();
  switch (element) {
    case 6: case 7: case 8: case 15: case 16: case 34: case 52:
      break;
    default:
      return 0;
  }
  const ExplicitCounts explicitCounts = CountExplicit(atom);
  if (explicitCounts.hydrogens > 0) return 0;
  const int v = static_cast<int>(explicitCounts.valence);
  const unsigned d = atom.GetDegree();
  int count = 0;
  switch (element) {
    case 6: {
      const KxAtomBase* tri = d == 1 ? FirstNbrByOrder(atom, 3) : nullptr;
      // An isocyanide carbon gets 3 - 3 = 0, while the end carbon of an alkyne gets 4 - 3 = 1.
      count = tri && tri->GetAtomicNum() == 7 && tri->GetDegree() > 1 ? 3 - v : 4 - v;
      break;
    }
    case 7:
      count = NitrogenCount(atom, v, d);
      break;
    case 8: {
      const KxAtomBase* first = nullptr;
      if (v == 1)
        for (KxIter<KxAtomBase> n(atom.GetAtoms()); n && !first; ++n) first = *n;
      // A singly bonded oxygen beside a C=O or P=O gets 0, as in a carboxylate; a plain alcohol
      // oxygen gets 2 - 1 = 1.
      count = first && HasDoubleBondToOxygen(*first) ? 0 : 2 - v;
      break;
    }
    case 15:
      count = HasBondAbove(atom, 1) ? 5 - v : 3 - v;
      break;
    default:  // S, Se, Te
      count = 2 - v;
  }
  // The difference is negative for atoms above the target, such as a sulfone sulfur with 2 - 6 =
  // -4, and is cut to 0.
  return count > 0 ? static_cast<unsigned>(count) : 0;
}

bool KxAssignImplicitHydrogens(KxMolBase& mol) {
  bool changed = false;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    const unsigned count = KxCalcImplicitHCount(**it);
    if (count != it->GetImplicitHCount()) {
      it->SetImplicitHCount(count);
      changed = true;
    }
  }
  return changed;
}

bool KxHasExplicitHydrogens(const KxMolBase& mol) {
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it)
    if (it->GetAtomicNum() == 1) return true;
  return false;
}

bool KxHasImplicitHydrogens(const KxMolBase& mol) {
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it)
    if (it->GetImplicitHCount() != 0) return true;
  return false;
}

}  // namespace KxChem
