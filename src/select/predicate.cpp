#include "select/predicate.h"

namespace KxSel {

bool Predicate::Contains(PredicateType type) const {
  // Trees built by the parser are shallow (their nesting is bounded), so a recursive walk
  // cannot exhaust the stack on parsed input.
  if (GetType() == type) return true;
  for (const PredicatePtr& child : GetChildren()) {
    if (child && child->Contains(type)) return true;
  }
  return false;
}

}  // namespace KxSel
