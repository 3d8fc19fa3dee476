#include "chem/model/query_expr.h"

#include <atomic>
#include <utility>
#include <vector>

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

namespace {
// Function-local, so a registration from another file's static initialiser finds it built.
std::atomic<KxExprOperands>& Operands() {
  static std::atomic<KxExprOperands> operands{nullptr};
  return operands;
}
}  // namespace

KxExprOperands KxRegisterExprOperands(KxExprOperands operands) { return Operands().exchange(operands); }

unsigned KxExprHeight(const KxExprBase* expr, unsigned cap) {
  if (!expr) return 0;
  const KxExprOperands operandsOf = Operands().load();
  // Depth-first with the pending nodes on the heap; a node deeper than cap ends the walk, so
  // the stack holds at most two entries per level up to cap.
  std::vector<std::pair<const KxExprBase*, unsigned>> pending{{expr, 1}};
  unsigned height = 0;
  while (!pending.empty()) {
    const auto [node, depth] = pending.back();
    pending.pop_back();
    if (depth > cap) return cap + 1;
    if (depth > height) height = depth;
    const KxExprBase* operands[2] = {nullptr, nullptr};
    const unsigned n = operandsOf ? operandsOf(*node, operands) : 0;
    for (unsigned i = 0; i < n && i < 2; ++i)
      if (operands[i]) pending.emplace_back(operands[i], depth + 1);
  }
  return height;
}

}  // namespace KxChem
