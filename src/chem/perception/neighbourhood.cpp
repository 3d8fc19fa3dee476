/*
 * Answers questions about one atom by walking its bonds or neighbours afresh on each call, with no
 * state kept between calls. Queries that return a bond or atom give the first match in iteration
 * order, so their answer depends on that order when several match, and null when none does. The
 * double, triple and single bond checks share one search by bond order, while the counting queries
 * walk to the end.
 */
#include "chem/perception/neighbourhood.h"

#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "system/iter_handle.h"

namespace KxChem {

namespace {

using BondIter = KxSystem::KxIter<KxBondBase>;

// The first bond of the given order, or null.
KxBondBase* FirstBondOfOrder(const KxAtomBase& atom, unsigned order) {
  for (BondIter it(atom.GetBonds()); it; ++it)
    if ((*it)->GetOrder() == order) return *it;
  return nullptr;
}

}  // namespace

unsigned KxCountDoubleBonds(const KxAtomBase& atom) {
  unsigned n = 0;
  for (BondIter it(atom.GetBonds()); it; ++it)
    if ((*it)->GetOrder() == 2) ++n;
  return n;
}

unsigned KxCountDoubleBondedOxygens(const KxAtomBase& atom) {
  unsigned n = 0;
  // The order is tested first, so the neighbour is looked up only across double bonds. A
  // carboxylate carbon gives 1, its other oxygen being singly bonded.
  for (BondIter it(atom.GetBonds()); it; ++it)
    if ((*it)->GetOrder() == 2 && (*it)->GetNbr(&atom)->IsOxygen()) ++n;
  return n;
}

KxAtomBase* KxGetDoubleBondedNbr(const KxAtomBase& atom) {
  KxBondBase* bond = FirstBondOfOrder(atom, 2);
  return bond ? bond->GetNbr(&atom) : nullptr;
}

KxAtomBase* KxGetTripleBondedNbr(const KxAtomBase& atom) {
  KxBondBase* bond = FirstBondOfOrder(atom, 3);
  return bond ? bond->GetNbr(&atom) : nullptr;
}

KxAtomBase* KxGetOtherNbr(const KxAtomBase& atom, const KxAtomBase* excluded) {
  // With a null excluded atom nothing is skipped and the first neighbour is returned.
  for (KxSystem::KxIter<KxAtomBase> it(atom.GetAtoms()); it; ++it)
    if (*it != excluded) return *it;
  return nullptr;
}

KxBondBase* KxGetFirstBond(const KxAtomBase& atom) {
  BondIter it(atom.GetBonds());
  // The iterator is tested before it is read, because an atom without bonds leaves nothing to
  // dereference.
  return it ? *it : nullptr;
}

KxAtomBase* KxGetFirstNbr(const KxAtomBase& atom) {
  KxSystem::KxIter<KxAtomBase> it(atom.GetAtoms());
  return it ? *it : nullptr;
}

bool KxHasDoubleBond(const KxAtomBase& atom) { return FirstBondOfOrder(atom, 2) != nullptr; }

bool KxHasDoubleBondedOxygen(const KxAtomBase& atom) {
  // Same condition as KxCountDoubleBondedOxygens, but it stops at the first hit.
  for (BondIter it(atom.GetBonds()); it; ++it)
    if ((*it)->GetOrder() == 2 && (*it)->GetNbr(&atom)->IsOxygen()) return true;
  return false;
}

bool KxHasMultipleBond(const KxAtomBase& atom) {
  for (BondIter it(atom.GetBonds()); it; ++it)
    if (static_cast<unsigned>((*it)->GetOrder()) > 1) return true;
  return false;
}

bool KxHasSingleBondOrImplicitH(const KxAtomBase& atom) {
  // Implicit hydrogens have no bond object, so their count is consulted separately, and first,
  // which spares the bond walk when it is not zero.
  return atom.GetImplicitHCount() != 0 || FirstBondOfOrder(atom, 1) != nullptr;
}

bool KxHasTripleBond(const KxAtomBase& atom) { return FirstBondOfOrder(atom, 3) != nullptr; }

unsigned KxCountTerminalOxygens(const KxAtomBase& atom) {
  unsigned n = 0;
  // Bond order plays no part: both oxygens of a carboxylate count, the double-bonded one included.
  for (KxSystem::KxIter<KxAtomBase> it(atom.GetAtoms()); it; ++it)
    if ((*it)->IsOxygen() && (*it)->GetTotalDegree() == 1) ++n;
  return n;
}

unsigned KxCountHeavyBondedNbrs(const KxAtomBase& atom) {
  unsigned n = 0;
  for (BondIter it(atom.GetBonds()); it; ++it) {
    if ((*it)->GetOrder() == 0) continue;
    const KxAtomBase* nbr = (*it)->GetNbr(&atom);
    // Only atomic number 1 is left out, so an atom with number 0 counts as heavy.
    if (nbr && nbr->GetAtomicNum() != 1) ++n;
  }
  return n;
}

}  // namespace KxChem
