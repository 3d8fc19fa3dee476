/*
 * Tests, copies and frees the logical nodes of a query-expression tree. The atom and bond
 * overloads share one template per connective, and each operand is asked through Test, which also
 * settles the null case. Destructors and setters pass what they drop to DeleteOperands, which
 * works through a list of pending nodes, emptying each node before deleting it.
 */
#include "chem/search/logic_exprs.h"

#include <vector>

#include "chem/search/expr_cast.h"

namespace KxChem {

namespace {

// Since a null expression gives False here, a KxNotExpr without an operand answers the negation of
// False.
template <class Target>
const KxExprTriState& Test(const KxExprBase* expr, const Target* target) {
  return expr ? expr->IsEquivalent(target) : KxExprTriState::False;
}

KxExprBase* Copy(const KxExprBase* expr) { return expr ? expr->CreateCopy() : nullptr; }

// Nodes waiting to be freed: a few on the stack, more on the heap.
class PendingNodes {
 public:
  // Nulls are dropped here, so a null from Pop can only mean that nothing is left.
  void Push(KxExprBase* node) {
    if (!node) return;
    if (m_size < kInline)
      m_inline[m_size++] = node;
    else
      m_more.push_back(node);
  }
  // The heap part empties first. The inline array is therefore full whenever m_more holds
  // anything, and the order stays last in, first out: of 33 nodes pushed, the 33rd goes to m_more
  // and comes out first.
  KxExprBase* Pop() {
    if (!m_more.empty()) {
      KxExprBase* node = m_more.back();
      m_more.pop_back();
      return node;
    }
    return m_size ? m_inline[--m_size] : nullptr;
  }

 private:
  // Each step of DeleteOperands pops one node and pushes at most two. Starting from two nodes, a
  // chain that is deep on the right gains one per step and passes 32 after 31 steps.
  static constexpr unsigned kInline = 32;
  KxExprBase* m_inline[kInline];
  unsigned m_size = 0;
  std::vector<KxExprBase*> m_more;
};

// Moves a logical node's operands into pending, leaving it without any.
void TakeOperands(KxExprBase& node, PendingNodes& pending) {
  // Both stay null for a node that is not logical, and b for a Not; Push ignores them.
  KxExprBase* a = nullptr;
  KxExprBase* b = nullptr;
  if (auto* n = KxExprAs<KxAndExpr>(&node))
    n->ReleaseOperands(a, b);
  else if (auto* n = KxExprAs<KxOrExpr>(&node))
    n->ReleaseOperands(a, b);
  else if (auto* n = KxExprAs<KxNotExpr>(&node))
    a = n->ReleaseOperand();
  pending.Push(a);
  pending.Push(b);
}

bool IsLogical(const KxExprBase* expr) {
  if (!expr) return false;
  const int32_t kind = expr->GetKind();
  return kind == KxExprKind::And || kind == KxExprKind::Or || kind == KxExprKind::Not;
}

// Frees the operands of a node being destroyed with the logical nodes below them taken apart
// first, so that no destructor meets an operand that still has operands of its own.
void DeleteOperands(KxExprBase* a, KxExprBase* b) {
  // Leaves and nulls need no list. An emptied node's destructor also ends here, with two nulls,
  // which keeps the nesting shallow.
  if (!IsLogical(a) && !IsLogical(b)) {
    delete a;
    delete b;
    return;
  }
  PendingNodes pending;
  pending.Push(a);
  pending.Push(b);
  while (KxExprBase* node = pending.Pop()) {
    TakeOperands(*node, pending);
    delete node;
  }
}

// Returns how many entries it filled, which may themselves be null. Entries beyond that count are
// left untouched, so a caller must not read operands[1] of a Not.
unsigned Operands(const KxExprBase& node, const KxExprBase* operands[2]) {
  if (auto* n = KxExprAs<KxAndExpr>(&node)) {
    operands[0] = n->GetLeft();
    operands[1] = n->GetRight();
    return 2;
  }
  if (auto* n = KxExprAs<KxOrExpr>(&node)) {
    operands[0] = n->GetLeft();
    operands[1] = n->GetRight();
    return 2;
  }
  if (auto* n = KxExprAs<KxNotExpr>(&node)) {
    operands[0] = n->GetOperand();
    return 1;
  }
  return 0;
}

// The molecule model measures trees before it keeps them; it learns here where operands are.
[[maybe_unused]] const bool kOperandsRegistered = (KxRegisterExprOperands(&Operands), true);

// The order of operands matters: a left result that is neither True nor False is returned as it
// is, even where the right one would be False.
template <class Target>
const KxExprTriState& TestAnd(const KxExprBase* left, const KxExprBase* right, const Target* target) {
  const KxExprTriState& l = Test(left, target);
  return l != KxExprTriState::True ? l : Test(right, target);
}

template <class Target>
const KxExprTriState& TestOr(const KxExprBase* left, const KxExprBase* right, const Target* target) {
  const KxExprTriState& l = Test(left, target);
  return l == KxExprTriState::True ? KxExprTriState::True : l || Test(right, target);
}

}  // namespace

KxAndExpr::~KxAndExpr() { DeleteOperands(m_left, m_right); }

const KxExprTriState& KxAndExpr::IsEquivalent(const KxBondBase* bond) const { return TestAnd(m_left, m_right, bond); }
const KxExprTriState& KxAndExpr::IsEquivalent(const KxAtomBase* atom) const { return TestAnd(m_left, m_right, atom); }
KxAndExpr* KxAndExpr::CreateCopy() const { return new KxAndExpr(Copy(m_left), Copy(m_right)); }

// The old operand is freed before expr is stored, so expr must not be a node inside the old tree
// unless it was released from there first.
void KxAndExpr::SetLeft(KxExprBase* expr) {
  if (expr == m_left) return;
  DeleteOperands(m_left, nullptr);
  m_left = expr;
}

// The same node must never stand on both sides, as the destructor deletes each.
void KxAndExpr::SetRight(KxExprBase* expr) {
  if (expr == m_right) return;
  DeleteOperands(m_right, nullptr);
  m_right = expr;
}

void KxAndExpr::ReleaseOperands(KxExprBase*& left, KxExprBase*& right) {
  left = m_left;
  right = m_right;
  m_left = m_right = nullptr;
}

KxOrExpr::~KxOrExpr() { DeleteOperands(m_left, m_right); }

const KxExprTriState& KxOrExpr::IsEquivalent(const KxBondBase* bond) const { return TestOr(m_left, m_right, bond); }
const KxExprTriState& KxOrExpr::IsEquivalent(const KxAtomBase* atom) const { return TestOr(m_left, m_right, atom); }
KxOrExpr* KxOrExpr::CreateCopy() const { return new KxOrExpr(Copy(m_left), Copy(m_right)); }

void KxOrExpr::ReleaseOperands(KxExprBase*& left, KxExprBase*& right) {
  left = m_left;
  right = m_right;
  m_left = m_right = nullptr;
}

KxNotExpr::~KxNotExpr() { DeleteOperands(m_operand, nullptr); }

const KxExprTriState& KxNotExpr::IsEquivalent(const KxBondBase* bond) const { return !Test(m_operand, bond); }
const KxExprTriState& KxNotExpr::IsEquivalent(const KxAtomBase* atom) const { return !Test(m_operand, atom); }
KxNotExpr* KxNotExpr::CreateCopy() const { return new KxNotExpr(Copy(m_operand)); }

KxExprBase* KxNotExpr::ReleaseOperand() {
  KxExprBase* operand = m_operand;
  m_operand = nullptr;
  return operand;
}

}  // namespace KxChem
