#include "chem/model/query_base.h"

#include "system/error_handler.h"

namespace KxChem {

bool KxExprHolder::Set(const KxExprBase* expr) {
  if (KxExprHeight(expr) > KxMaxExprHeight) {
    KxSystem::KxWarning("KxQBase::SetExpr() : expression tree deeper than %u levels refused", KxMaxExprHeight);
    m_expr.reset();
    return false;
  }
  // The copy is made before the held expression goes, which may be expr itself.
  KxExprBase* copy = expr ? expr->CreateCopy() : nullptr;
  m_expr.reset(copy);
  return copy != nullptr;
}

}  // namespace KxChem
