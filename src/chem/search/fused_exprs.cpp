/*
 * Tests one atom or bond against the values a fused node stores, joining the comparisons with &&
 * and turning the result into a tri-state through KxExprAnswer. Each class answers for one kind of
 * object; its overload for the other kind returns False without touching the argument. In the
 * overload that does the work the pointer is dereferenced unchecked, so callers must pass a real
 * object.
 */
#include "chem/search/fused_exprs.h"

#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/search/expr_answer.h"

namespace KxChem {

const KxExprTriState& KxRingElemExpr::IsEquivalent(const KxBondBase*) const { return KxExprTriState::False; }
const KxExprTriState& KxRingElemExpr::IsEquivalent(const KxAtomBase* atom) const {
  // The element is compared first, so the ring flag is asked for only when the element fits.
  return KxExprAnswer(KxExprEqual(atom->GetAtomicNum(), m_atomicNum) && atom->IsInRing() == m_inRing);
}

const KxExprTriState& KxAromRingElemExpr::IsEquivalent(const KxBondBase*) const { return KxExprTriState::False; }
const KxExprTriState& KxAromRingElemExpr::IsEquivalent(const KxAtomBase* atom) const {
  return KxExprAnswer(KxExprEqual(atom->GetAtomicNum(), m_atomicNum) && atom->IsAromatic() == m_aromatic &&
                      atom->IsInRing() == m_inRing);
}

const KxExprTriState& KxElemMinHCountExpr::IsEquivalent(const KxBondBase*) const { return KxExprTriState::False; }
const KxExprTriState& KxElemMinHCountExpr::IsEquivalent(const KxAtomBase* atom) const {
  // Widening to int64_t keeps the comparison signed, so a negative minimum is met by a count of 0.
  // The braces also stop the build if the getter's type could lose values in the conversion.
  return KxExprAnswer(KxExprEqual(atom->GetAtomicNum(), m_atomicNum) && int64_t{atom->GetTotalHCount()} >= m_minimum);
}

const KxExprTriState& KxElemChargeExpr::IsEquivalent(const KxBondBase*) const { return KxExprTriState::False; }
const KxExprTriState& KxElemChargeExpr::IsEquivalent(const KxAtomBase* atom) const {
  // The charge must match exactly, and a stored 0 demands a neutral atom.
  return KxExprAnswer(KxExprEqual(atom->GetAtomicNum(), m_atomicNum) && atom->GetFormalCharge() == m_charge);
}

const KxExprTriState& KxElemMinDegreeExpr::IsEquivalent(const KxBondBase*) const { return KxExprTriState::False; }
const KxExprTriState& KxElemMinDegreeExpr::IsEquivalent(const KxAtomBase* atom) const {
  return KxExprAnswer(KxExprEqual(atom->GetAtomicNum(), m_atomicNum) && int64_t{atom->GetDegree()} >= m_minimum);
}

const KxExprTriState& KxAromElemMinDegreeExpr::IsEquivalent(const KxBondBase*) const { return KxExprTriState::False; }
const KxExprTriState& KxAromElemMinDegreeExpr::IsEquivalent(const KxAtomBase* atom) const {
  return KxExprAnswer(KxExprEqual(atom->GetAtomicNum(), m_atomicNum) && atom->IsAromatic() == m_aromatic &&
                      int64_t{atom->GetDegree()} >= m_minimum);
}

const KxExprTriState& KxRingBondOrderExpr::IsEquivalent(const KxBondBase* bond) const {
  return KxExprAnswer(KxExprEqual(bond->GetOrder(), m_order) && bond->IsInRing() == m_inRing);
}
const KxExprTriState& KxRingBondOrderExpr::IsEquivalent(const KxAtomBase*) const { return KxExprTriState::False; }

const KxExprTriState& KxAromBondOrderExpr::IsEquivalent(const KxBondBase* bond) const {
  return KxExprAnswer(KxExprEqual(bond->GetOrder(), m_order) && bond->IsAromatic() == m_aromatic);
}
const KxExprTriState& KxAromBondOrderExpr::IsEquivalent(const KxAtomBase*) const { return KxExprTriState::False; }

const KxExprTriState& KxRingDefaultEdgeExpr::IsEquivalent(const KxBondBase* bond) const {
  // This has to come before the order test, since an aromatic bond is accepted whatever its order.
  if (bond->IsAromatic()) return KxExprTriState::True;
  // With m_inRing true, a single ring bond passes, while a single chain bond and a non-aromatic
  // double ring bond both fail.
  return KxExprAnswer(bond->GetOrder() == 1 && bond->IsInRing() == m_inRing);
}
const KxExprTriState& KxRingDefaultEdgeExpr::IsEquivalent(const KxAtomBase*) const { return KxExprTriState::False; }

const KxExprTriState& KxAromRingBondOrderExpr::IsEquivalent(const KxBondBase* bond) const {
  // Unlike the default-edge node, an aromatic bond gets no exemption here: order, aromatic flag
  // and ring flag must all agree.
  return KxExprAnswer(KxExprEqual(bond->GetOrder(), m_order) && bond->IsAromatic() == m_aromatic &&
                      bond->IsInRing() == m_inRing);
}
const KxExprTriState& KxAromRingBondOrderExpr::IsEquivalent(const KxAtomBase*) const { return KxExprTriState::False; }

}  // namespace KxChem
