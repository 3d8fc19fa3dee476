/*
 * Implements the atom and bond tests that need more than a one-line body, plus two counters that
 * accept any such test. The neighbourhood tests walk an atom's bonds through iterators and keep no
 * state between calls, while the counters let the molecule filter and just count what comes out.
 */
#include "chem/model/chem_predicates.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

bool KxIsRotor::operator()(const KxBondBase& bond) const {
  return KxIsRotorBond(bond, m_countHydrogens);
}

bool KxIsHeavy::operator()(const KxAtomBase& atom) const { return atom.GetAtomicNum() > 1; }

bool KxHasAlphaBetaUnsat::operator()(const KxAtomBase& atom) const {
  for (KxIter<KxBondBase> b1(atom.GetBonds()); b1; ++b1) {
    if ((*b1)->GetOrder() != 1) continue;
    const KxAtomBase* alpha = (*b1)->GetNbr(&atom);
    if (!alpha) continue;
    for (KxIter<KxBondBase> b2(alpha->GetBonds()); b2; ++b2) {
      const KxAtomBase* beta = (*b2)->GetNbr(alpha);
      // Skips the bond back to the starting atom, which would otherwise be examined as if it led
      // onward.
      if (beta == &atom) continue;
      if (!m_includePhosphorusSulfur && beta) {
        unsigned num = beta->GetAtomicNum();
        if (num == 15 || num == 16) continue;
      }
      // An aromatic bond counts even when its stored order is 1. In N-C=O the nitrogen passes
      // through the order 2 bond; in N-C-C it does not.
      if ((*b2)->GetOrder() != 1 || (*b2)->IsAromatic()) return true;
    }
  }
  return false;
}

bool KxIsInvertibleNitrogen::operator()(const KxAtomBase& atom) const {
  if (!atom.IsNitrogen() || atom.GetTotalDegree() != 3 || atom.GetValence() != 3) return false;
  if (atom.IsAromatic()) return false;
  unsigned ringBonds = 0;
  for (KxIter<KxBondBase> it(atom.GetBonds()); it; ++it)
    if ((*it)->IsInRing()) ++ringBonds;
  // Three ring bonds mean that every connection is tied into a ring, as at a bridgehead; one or
  // two still pass.
  return ringBonds < 3;
}

unsigned KxCountAtoms(const KxMolBase& mol, const KxUnaryPredicate<KxAtomBase>& pred) {
  unsigned count = 0;
  for (KxIter<const KxAtomBase> it(mol.GetAtoms(pred)); it; ++it) ++count;
  return count;
}

unsigned KxCountBonds(const KxMolBase& mol, const KxUnaryPredicate<KxBondBase>& pred) {
  unsigned count = 0;
  for (KxIter<const KxBondBase> it(mol.GetBonds(pred)); it; ++it) ++count;
  return count;
}

}  // namespace KxChem
