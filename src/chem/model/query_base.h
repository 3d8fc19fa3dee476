// KxQBase: the match condition that every query atom and query bond owns, and the holder that
// both keep it in.
#pragma once

#include <memory>

#include "chem/model/query_expr.h"

namespace KxChem {

// The second interface of a query atom or bond. The shell never looks inside an expression:
// it stores, copies and deletes it.
class KxQBase {
 public:
  // Destroying through this interface destroys the whole atom or bond.
  virtual ~KxQBase() = default;
  // Stores a copy of expr (its CreateCopy) in place of the current expression; the caller
  // keeps expr. True when a copy was stored. A tree taller than KxMaxExprHeight levels is
  // refused with a warning and leaves no expression.
  virtual bool SetExpr(const KxExprBase& expr) = 0;
  // The same; null leaves no expression and answers false.
  virtual bool SetExpr(const KxExprBase* expr) = 0;
  // The expression, or null.
  virtual const KxExprBase* GetExpr() const = 0;
  virtual KxExprBase* GetExpr() = 0;

 protected:
  KxQBase() = default;
  KxQBase(const KxQBase&) = default;
  KxQBase& operator=(const KxQBase&) = default;
};

// One owned expression, or none.
class KxExprHolder {
 public:
  KxExprHolder() = default;
  KxExprHolder(const KxExprHolder&) = delete;
  KxExprHolder& operator=(const KxExprHolder&) = delete;

  // Keeps a copy of expr, or nothing: null, and a tree taller than KxMaxExprHeight, which is
  // refused with a warning, leave no expression.
  bool Set(const KxExprBase* expr);
  KxExprBase* Get() const { return m_expr.get(); }

 private:
  std::unique_ptr<KxExprBase> m_expr;
};

}  // namespace KxChem
