// The logical nodes of a query-expression tree (And, Or, Not) and the constant-true node.
//
// A logical node owns its operands; an operand may be null, which tests as False, walks as
// nothing and copies as null. Destruction never recurses, so a tree of any height can be freed;
// everything else that reads a tree recurses once per level, which is why a query atom or bond
// keeps no tree taller than KxMaxExprHeight (KxQBase::SetExpr refuses one).
#pragma once

#include <cstdint>

#include "chem/model/query_expr.h"
#include "chem/search/expr_kinds.h"

namespace KxChem {

// Answers the left operand's test when it is not True (the right one is not asked), else the
// right one's.
class KxAndExpr final : public KxExprBase {
 public:
  static constexpr int32_t Kind = KxExprKind::And;
  // Takes ownership of both operands.
  KxAndExpr(KxExprBase* left, KxExprBase* right) : m_left(left), m_right(right) {}
  KxAndExpr(const KxAndExpr&) = delete;
  KxAndExpr& operator=(const KxAndExpr&) = delete;
  ~KxAndExpr() override;

  const KxExprTriState& IsEquivalent(const KxBondBase* bond) const override;
  const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const override;
  KxAndExpr* CreateCopy() const override;
  int32_t GetKind() const override { return Kind; }

  const KxExprBase* GetLeft() const { return m_left; }
  const KxExprBase* GetRight() const { return m_right; }
  KxExprBase* GetLeft() { return m_left; }
  KxExprBase* GetRight() { return m_right; }
  // Replace an operand by expr, taking ownership, and delete the one it had (unless it is expr).
  void SetLeft(KxExprBase* expr);
  void SetRight(KxExprBase* expr);
  // Hands both operands to the caller and leaves nulls in their place.
  void ReleaseOperands(KxExprBase*& left, KxExprBase*& right);

 private:
  KxExprBase* m_left;
  KxExprBase* m_right;
};

// True when the left operand's test is True (the right one is not asked), else left || right.
class KxOrExpr final : public KxExprBase {
 public:
  static constexpr int32_t Kind = KxExprKind::Or;
  // Takes ownership of both operands.
  KxOrExpr(KxExprBase* left, KxExprBase* right) : m_left(left), m_right(right) {}
  KxOrExpr(const KxOrExpr&) = delete;
  KxOrExpr& operator=(const KxOrExpr&) = delete;
  ~KxOrExpr() override;

  const KxExprTriState& IsEquivalent(const KxBondBase* bond) const override;
  const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const override;
  KxOrExpr* CreateCopy() const override;
  int32_t GetKind() const override { return Kind; }

  const KxExprBase* GetLeft() const { return m_left; }
  const KxExprBase* GetRight() const { return m_right; }
  KxExprBase* GetLeft() { return m_left; }
  KxExprBase* GetRight() { return m_right; }
  void ReleaseOperands(KxExprBase*& left, KxExprBase*& right);

 private:
  KxExprBase* m_left;
  KxExprBase* m_right;
};

// The three-valued negation of the operand's test.
class KxNotExpr final : public KxExprBase {
 public:
  static constexpr int32_t Kind = KxExprKind::Not;
  // Takes ownership of the operand.
  explicit KxNotExpr(KxExprBase* operand) : m_operand(operand) {}
  KxNotExpr(const KxNotExpr&) = delete;
  KxNotExpr& operator=(const KxNotExpr&) = delete;
  ~KxNotExpr() override;

  const KxExprTriState& IsEquivalent(const KxBondBase* bond) const override;
  const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const override;
  KxNotExpr* CreateCopy() const override;
  int32_t GetKind() const override { return Kind; }

  const KxExprBase* GetOperand() const { return m_operand; }
  KxExprBase* GetOperand() { return m_operand; }
  KxExprBase* ReleaseOperand();

 private:
  KxExprBase* m_operand;
};

// Matches every atom and every bond.
class KxConstExpr final : public KxExprBase {
 public:
  static constexpr int32_t Kind = KxExprKind::Const;
  KxConstExpr() = default;
  const KxExprTriState& IsEquivalent(const KxBondBase*) const override { return KxExprTriState::True; }
  const KxExprTriState& IsEquivalent(const KxAtomBase*) const override { return KxExprTriState::True; }
  KxConstExpr* CreateCopy() const override { return new KxConstExpr; }
  int32_t GetKind() const override { return Kind; }
};

}  // namespace KxChem
