// A node seen as the class its kind names: two classes share kind 13, and a node from elsewhere
// may report any kind, so the kind alone never licenses a cast.
#pragma once

#include "chem/model/query_expr.h"

namespace KxChem {

// The node as a T when it reports T's kind and is a T; else null (also for a null node).
template <class T>
const T* KxExprAs(const KxExprBase* node) {
  return node && node->GetKind() == T::Kind ? dynamic_cast<const T*>(node) : nullptr;
}
template <class T>
T* KxExprAs(KxExprBase* node) {
  return node && node->GetKind() == T::Kind ? dynamic_cast<T*>(node) : nullptr;
}

}  // namespace KxChem
