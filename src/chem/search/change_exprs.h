// The reaction-change nodes of query-expression trees: data that a reaction product atom
// carries for reaction handling, with no restriction on matching. Bonds: False.
#pragma once

#include <cstdint>

#include "chem/model/query_expr.h"
#include "chem/search/expr_kinds.h"

namespace KxChem {

// A hydrogen-count change asked of a reaction product atom. With a base below 0 (what the
// SMARTS parser stores) it matches every atom; else the hydrogen count must be base + change.
class KxHCountChangeExpr final : public KxExprBase {
 public:
  static constexpr int32_t Kind = KxExprKind::HCountChange;
  KxHCountChangeExpr(int32_t base, int32_t change) : m_base(base), m_change(change) {}

  const KxExprTriState& IsEquivalent(const KxBondBase* bond) const override;
  const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const override;
  KxHCountChangeExpr* CreateCopy() const override { return new KxHCountChangeExpr(*this); }
  int32_t GetKind() const override { return Kind; }
  int32_t GetBase() const { return m_base; }
  int32_t GetChange() const { return m_change; }

 private:
  int32_t m_base;
  int32_t m_change;
};

// A formal-charge change asked of a reaction product atom; matches every atom.
class KxFormalChargeChangeExpr final : public KxExprBase {
 public:
  static constexpr int32_t Kind = KxExprKind::FormalChargeChange;
  explicit KxFormalChargeChangeExpr(int32_t change) : m_change(change) {}

  const KxExprTriState& IsEquivalent(const KxBondBase* bond) const override;
  const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const override;
  KxFormalChargeChangeExpr* CreateCopy() const override { return new KxFormalChargeChangeExpr(*this); }
  int32_t GetKind() const override { return Kind; }
  int32_t GetChange() const { return m_change; }

 private:
  int32_t m_change;
};

// A parity change asked of a reaction product atom; matches every atom.
class KxAtomParityChangeExpr final : public KxExprBase {
 public:
  static constexpr int32_t Kind = KxExprKind::AtomParityChange;
  explicit KxAtomParityChangeExpr(int32_t parity) : m_parity(parity) {}

  const KxExprTriState& IsEquivalent(const KxBondBase* bond) const override;
  const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const override;
  KxAtomParityChangeExpr* CreateCopy() const override { return new KxAtomParityChangeExpr(*this); }
  int32_t GetKind() const override { return Kind; }
  int32_t GetParity() const { return m_parity; }

 private:
  int32_t m_parity;
};

}  // namespace KxChem
