/*
 * Answers match questions for the reaction-change nodes: bonds fail, the charge and parity nodes
 * accept an atom without reading it, and the hydrogen-count node alone can turn one down.
 */
#include "chem/search/change_exprs.h"

#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/search/expr_answer.h"

namespace KxChem {

const KxExprTriState& KxHCountChangeExpr::IsEquivalent(const KxBondBase*) const { return KxExprTriState::False; }
const KxExprTriState& KxHCountChangeExpr::IsEquivalent(const KxAtomBase* atom) const {
  if (m_base < 0) return KxExprTriState::True;
  // The sum is made in 64 bits so that it cannot overflow; base 2 with change −1 asks for 1
  // hydrogen.
  return KxExprAnswer(int64_t{atom->GetTotalHCount()} == int64_t{m_base} + m_change);
}

const KxExprTriState& KxFormalChargeChangeExpr::IsEquivalent(const KxBondBase*) const { return KxExprTriState::False; }
const KxExprTriState& KxFormalChargeChangeExpr::IsEquivalent(const KxAtomBase*) const { return KxExprTriState::True; }

const KxExprTriState& KxAtomParityChangeExpr::IsEquivalent(const KxBondBase*) const { return KxExprTriState::False; }
const KxExprTriState& KxAtomParityChangeExpr::IsEquivalent(const KxAtomBase*) const { return KxExprTriState::True; }

}  // namespace KxChem
