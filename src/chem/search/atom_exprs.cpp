/*
 * Answers, for one atom at a time, whether it meets a single query condition such as element,
 * charge, hydrogen count or ring membership. Each class has two overloads: the one for bonds
 * returns False, since these conditions apply to atoms only, and the one for atoms compares a
 * property with the value stored in the expression. Results are references to tri-state constants
 * rather than new objects. The atom pointer is used without a null test, so callers must pass a
 * real atom.
 */
#include "chem/search/atom_exprs.h"

#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/search/expr_answer.h"
#include "chem/perception/rings.h"
#include "chem/search/screen_ring_search.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

namespace KxChem {

const KxExprTriState& KxElementExpr::IsEquivalent(const KxBondBase*) const { return KxExprTriState::False; }
const KxExprTriState& KxElementExpr::IsEquivalent(const KxAtomBase* atom) const {
  return KxExprAnswer(KxExprEqual(atom->GetAtomicNum(), m_atomicNum));
}

const KxExprTriState& KxAromElemExpr::IsEquivalent(const KxBondBase*) const { return KxExprTriState::False; }
const KxExprTriState& KxAromElemExpr::IsEquivalent(const KxAtomBase* atom) const {
  // The flag must agree both ways: a query for non-aromatic carbon rejects an aromatic one, and
  // the reverse.
  return KxExprAnswer(KxExprEqual(atom->GetAtomicNum(), m_atomicNum) && atom->IsAromatic() == m_aromatic);
}

const KxExprTriState& KxMassExpr::IsEquivalent(const KxBondBase*) const { return KxExprTriState::False; }
const KxExprTriState& KxMassExpr::IsEquivalent(const KxAtomBase* atom) const {
  const unsigned isotope = atom->GetIsotope();
  // A negative mass also accepts atoms with no isotope set: 13 matches only isotope 13, while -13
  // matches 13 or 0. Widening before the negation keeps the smallest int from overflowing.
  const bool ok = m_mass >= 0 ? KxExprEqual(isotope, m_mass) : isotope == 0 || KxExprEqual(isotope, -int64_t{m_mass});
  return KxExprAnswer(ok);
}

const KxExprTriState& KxHCountExpr::IsEquivalent(const KxBondBase*) const { return KxExprTriState::False; }
const KxExprTriState& KxHCountExpr::IsEquivalent(const KxAtomBase* atom) const {
  const int64_t h = atom->GetTotalHCount();
  bool ok;
  // A negative bound means that bound is absent. With both absent the atom needs exactly one
  // hydrogen; (-1, 2) accepts 0 to 2, (2, -1) accepts 2 or more, and (1, 3) accepts 1 to 3.
  if (m_minimum < 0)
    ok = m_maximum < 0 ? h == 1 : h <= m_maximum;
  else
    ok = h >= m_minimum && (m_maximum < 0 || h <= m_maximum);
  return KxExprAnswer(ok);
}

const KxExprTriState& KxMinHCountExpr::IsEquivalent(const KxBondBase*) const { return KxExprTriState::False; }
const KxExprTriState& KxMinHCountExpr::IsEquivalent(const KxAtomBase* atom) const {
  // Compared as signed 64-bit values, so a negative minimum accepts every atom; in an unsigned
  // comparison -1 would become a huge number and reject them.
  return KxExprAnswer(int64_t{atom->GetTotalHCount()} >= m_minimum);
}

const KxExprTriState& KxChargeExpr::IsEquivalent(const KxBondBase*) const { return KxExprTriState::False; }
const KxExprTriState& KxChargeExpr::IsEquivalent(const KxAtomBase* atom) const {
  // The sign counts: a query for -1 does not match +1, and 0 matches neutral atoms only.
  return KxExprAnswer(atom->GetFormalCharge() == m_charge);
}

const KxExprTriState& KxConnectExpr::IsEquivalent(const KxBondBase*) const { return KxExprTriState::False; }
const KxExprTriState& KxConnectExpr::IsEquivalent(const KxAtomBase* atom) const {
  // Tests the total degree, where KxDegreeExpr tests the plain degree and KxHvyDegreeExpr the
  // heavy degree, so the three are not interchangeable.
  return KxExprAnswer(KxExprEqual(atom->GetTotalDegree(), m_connections));
}

const KxExprTriState& KxDegreeExpr::IsEquivalent(const KxBondBase*) const { return KxExprTriState::False; }
const KxExprTriState& KxDegreeExpr::IsEquivalent(const KxAtomBase* atom) const {
  return KxExprAnswer(KxExprEqual(atom->GetDegree(), m_degree));
}

const KxExprTriState& KxHvyDegreeExpr::IsEquivalent(const KxBondBase*) const { return KxExprTriState::False; }
const KxExprTriState& KxHvyDegreeExpr::IsEquivalent(const KxAtomBase* atom) const {
  return KxExprAnswer(KxExprEqual(atom->GetHvyDegree(), m_hvyDegree));
}

const KxExprTriState& KxMinDegreeExpr::IsEquivalent(const KxBondBase*) const { return KxExprTriState::False; }
const KxExprTriState& KxMinDegreeExpr::IsEquivalent(const KxAtomBase* atom) const {
  // Widened to signed for the same reason as the minimum hydrogen count.
  return KxExprAnswer(int64_t{atom->GetDegree()} >= m_minimum);
}

const KxExprTriState& KxImplicitExpr::IsEquivalent(const KxBondBase*) const { return KxExprTriState::False; }
const KxExprTriState& KxImplicitExpr::IsEquivalent(const KxAtomBase* atom) const {
  // Tests the implicit count alone, whereas KxHCountExpr and KxMinHCountExpr test the total.
  return KxExprAnswer(KxExprEqual(atom->GetImplicitHCount(), m_count));
}

const KxExprTriState& KxSizeExpr::IsEquivalent(const KxBondBase*) const { return KxExprTriState::False; }
const KxExprTriState& KxSizeExpr::IsEquivalent(const KxAtomBase* atom) const {
  bool ok;
  // The special values must be tested before the range: -1 asks for any ring and 0 for none, while
  // 1, 2 and values below -1 can't match because a ring has at least three atoms. With m_smallest
  // set only the smallest ring counts, so an atom shared by a five-ring and a six-ring matches 5
  // but not 6; without it, both sizes can match. The cast to unsigned is reached only with sizes
  // of 3 or more.
  if (m_size == -1)
    ok = atom->IsInRing();
  else if (m_size == 0)
    ok = !atom->IsInRing();
  else if (m_size < 3)
    ok = false;
  else if (m_smallest)
    ok = KxExprEqual(KxAtomGetSmallestRingSize(*atom), m_size);
  else
    ok = KxScreenAtomIsInRingSize(*atom, static_cast<unsigned>(m_size));
  return KxExprAnswer(ok);
}

const KxExprTriState& KxRingBondCountExpr::IsEquivalent(const KxBondBase*) const { return KxExprTriState::False; }
const KxExprTriState& KxRingBondCountExpr::IsEquivalent(const KxAtomBase* atom) const {
  // Zero ring bonds is the same as being outside every ring, so the bonds need not be visited.
  if (m_ringBonds == 0) return atom->IsInRing() ? KxExprTriState::False : KxExprTriState::True;
  // Stops as soon as the count passes the target: for 2, the third ring bond already gives False.
  // A negative target never matches, since the count starts at 0.
  int64_t count = 0;
  for (KxSystem::KxIter<KxBondBase> bond(atom->GetBonds()); bond; ++bond)
    if (bond->IsInRing() && ++count > m_ringBonds) return KxExprTriState::False;
  return KxExprAnswer(count == m_ringBonds);
}

const KxExprTriState& KxValenceExpr::IsEquivalent(const KxBondBase*) const { return KxExprTriState::False; }
const KxExprTriState& KxValenceExpr::IsEquivalent(const KxAtomBase* atom) const {
  return KxExprAnswer(KxExprEqual(atom->GetValence(), m_valence));
}

const KxExprTriState& KxHybExpr::IsEquivalent(const KxBondBase*) const { return KxExprTriState::False; }
const KxExprTriState& KxHybExpr::IsEquivalent(const KxAtomBase* atom) const {
  return KxExprAnswer(KxExprEqual(atom->GetHyb(), m_hyb));
}

const KxExprTriState& KxMetalExpr::IsEquivalent(const KxBondBase*) const { return KxExprTriState::False; }
const KxExprTriState& KxMetalExpr::IsEquivalent(const KxAtomBase* atom) const {
  // Decided by atomic number alone, so charge and bonding play no part; the halogen test below
  // works the same way.
  return KxExprAnswer(KxIsMetalAtomicNum(atom->GetAtomicNum()));
}

const KxExprTriState& KxHalogenExpr::IsEquivalent(const KxBondBase*) const { return KxExprTriState::False; }
const KxExprTriState& KxHalogenExpr::IsEquivalent(const KxAtomBase* atom) const {
  return KxExprAnswer(KxIsHalogenAtomicNum(atom->GetAtomicNum()));
}

const KxExprTriState& KxSymClassExpr::IsEquivalent(const KxBondBase*) const {
  // Unlike the other bond overloads, this one also logs a warning, so a symmetry-class expression
  // placed on a bond shows up at run time.
  KxSystem::KxWarning("KxSymClassExpr::IsEquivalent(const KxBondBase*) called");
  return KxExprTriState::False;
}
const KxExprTriState& KxSymClassExpr::IsEquivalent(const KxAtomBase* atom) const {
  return KxExprAnswer(KxExprEqual(atom->GetSymmetryClass(), m_symClass));
}

}  // namespace KxChem
