/*
 * Tests a bond against the default-bond and bond-order nodes and gives each result as a tri-state
 * answer.
 */
#include "chem/search/bond_exprs.h"

#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/search/expr_answer.h"

namespace KxChem {

const KxExprTriState& KxDefaultEdgeExpr::IsEquivalent(const KxBondBase* bond) const {
  // An aromatic bond matches whatever order it stores, so an aromatic bond of order 2 passes.
  return KxExprAnswer(bond->GetOrder() == 1 || bond->IsAromatic());
}
const KxExprTriState& KxDefaultEdgeExpr::IsEquivalent(const KxAtomBase*) const { return KxExprTriState::False; }

const KxExprTriState& KxBondOrderExpr::IsEquivalent(const KxBondBase* bond) const {
  return KxExprAnswer(KxExprEqual(bond->GetOrder(), m_order));
}
const KxExprTriState& KxBondOrderExpr::IsEquivalent(const KxAtomBase*) const { return KxExprTriState::False; }

}  // namespace KxChem
