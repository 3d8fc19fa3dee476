#include "chem/model/query_expr.h"

namespace KxChem {

// Constant-initialised (a constexpr constructor), so they are ready before any static
// initialiser asks for them.
const KxExprTriState KxExprTriState::False{0};
const KxExprTriState KxExprTriState::True{1};
const KxExprTriState KxExprTriState::Unknown{2};

namespace {
bool IsFalse(const KxExprTriState& v) { return v == KxExprTriState::False; }
bool IsTrue(const KxExprTriState& v) { return v == KxExprTriState::True; }
// The constant that a value stands for.
const KxExprTriState& Canonical(const KxExprTriState& v) {
  return IsFalse(v) ? KxExprTriState::False : IsTrue(v) ? KxExprTriState::True : KxExprTriState::Unknown;
}
}  // namespace

const KxExprTriState& operator!(const KxExprTriState& a) {
  return IsTrue(a) ? KxExprTriState::False : IsFalse(a) ? KxExprTriState::True : KxExprTriState::Unknown;
}

const KxExprTriState& operator&&(const KxExprTriState& a, const KxExprTriState& b) {
  if (IsFalse(a)) return KxExprTriState::False;
  if (IsTrue(a)) return Canonical(b);
  return IsFalse(b) ? KxExprTriState::False : KxExprTriState::Unknown;
}

const KxExprTriState& operator||(const KxExprTriState& a, const KxExprTriState& b) {
  if (IsTrue(a)) return KxExprTriState::True;
  if (IsFalse(a)) return Canonical(b);
  return IsTrue(b) ? KxExprTriState::True : KxExprTriState::Unknown;
}

}  // namespace KxChem
