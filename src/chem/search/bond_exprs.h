// The leaf nodes of query-expression trees that test bonds; asked about an atom they answer False.
#pragma once

#include <cstdint>

#include "chem/model/query_expr.h"
#include "chem/search/expr_kinds.h"

namespace KxChem {

// The SMARTS default bond: single or aromatic.
class KxDefaultEdgeExpr final : public KxExprBase {
 public:
  static constexpr int32_t Kind = KxExprKind::DefaultEdge;
  KxDefaultEdgeExpr() = default;

  const KxExprTriState& IsEquivalent(const KxBondBase* bond) const override;
  const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const override;
  KxDefaultEdgeExpr* CreateCopy() const override { return new KxDefaultEdgeExpr(*this); }
  int32_t GetKind() const override { return Kind; }
};

// The bond order equals the stored one.
class KxBondOrderExpr final : public KxExprBase {
 public:
  static constexpr int32_t Kind = KxExprKind::BondOrder;
  explicit KxBondOrderExpr(int32_t order) : m_order(order) {}

  const KxExprTriState& IsEquivalent(const KxBondBase* bond) const override;
  const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const override;
  KxBondOrderExpr* CreateCopy() const override { return new KxBondOrderExpr(*this); }
  int32_t GetKind() const override { return Kind; }
  int32_t GetOrder() const { return m_order; }

 private:
  int32_t m_order;
};

}  // namespace KxChem
