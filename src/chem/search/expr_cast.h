// A node seen as the class its kind names: two classes share kind 13, and a node from elsewhere
// may report any kind, so the kind alone never licenses a cast.
#pragma once

#include <type_traits>
#include <typeinfo>

#include "chem/model/query_expr.h"

namespace KxChem {

// The node as a T when it reports T's kind and is a T; else null (also for a null node). The
// node classes are final, so comparing the exact type is the whole test.
template <class T>
const T* KxExprAs(const KxExprBase* node) {
  static_assert(std::is_final_v<T>, "a node class");
  return node && node->GetKind() == T::Kind && typeid(*node) == typeid(T) ? static_cast<const T*>(node) : nullptr;
}
template <class T>
T* KxExprAs(KxExprBase* node) {
  return const_cast<T*>(KxExprAs<T>(static_cast<const KxExprBase*>(node)));
}

}  // namespace KxChem
