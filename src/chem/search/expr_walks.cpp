/*
 * Walks query-expression trees to find kinds, judge hydrogen demands, collect or count nodes, and
 * clear ring-size flags. The tree functions and the whole-query functions call each other: a query
 * function hands each atom or bond expression to a tree function, which goes back to a query
 * function when it meets a recursive node's pattern. Nothing is kept between calls; collected
 * kinds and counts build up in a set or counter that the caller passes by reference. The
 * flag-clearing pair changes nodes in place and stays out of patterns.
 */
#include "chem/search/expr_walks.h"

#include "chem/model/query_mol.h"
#include "chem/search/expr_analysis.h"
#include "chem/search/expr_cast.h"
#include "chem/search/expr_nodes.h"
#include "chem/search/recurs_expr.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

bool KxExprHasKind(const KxExprBase* expr, int32_t kind, KxExprNodePredicate pred) {
  while (expr) {
    const int32_t k = expr->GetKind();
    // A node of the wanted kind settles its whole subtree. If pred rejects an And, the Ands nested
    // below it are not tried, though a sibling branch still is.
    if (k == kind) return pred ? pred(*expr) : true;
    if (auto* n = KxExprAs<KxAndExpr>(expr))
      return KxExprHasKind(n->GetLeft(), kind, pred) || KxExprHasKind(n->GetRight(), kind, pred);
    if (auto* n = KxExprAs<KxOrExpr>(expr))
      return KxExprHasKind(n->GetLeft(), kind, pred) || KxExprHasKind(n->GetRight(), kind, pred);
    if (auto* n = KxExprAs<KxNotExpr>(expr)) {
      expr = n->GetOperand();
      continue;
    }
    if (k == KxExprKind::Recurs) {
      const KxQMolBase* pattern = KxExprRecursPattern(*expr);
      // The pattern is searched through both its atoms and its bonds, whatever the outer query
      // call asked for, so an atoms-only search can still find a bond kind inside a recursive atom
      // expression.
      return pattern && KxQueryHasExprKind(*pattern, kind, true, true, pred);
    }
    return false;
  }
  return false;
}

bool KxQueryHasExprKind(const KxQMolBase& query, int32_t kind, bool atoms, bool bonds, KxExprNodePredicate pred) {
  if (atoms)
    for (KxIter<KxQAtomBase> a(query.GetQAtoms()); a; ++a)
      if (KxExprHasKind(a->GetExpr(), kind, pred)) return true;
  if (bonds)
    for (KxIter<KxQBondBase> b(query.GetQBonds()); b; ++b)
      if (KxExprHasKind(b->GetExpr(), kind, pred)) return true;
  return false;
}

bool KxExprHasHyb(const KxExprBase* expr) { return KxExprHasKind(expr, KxExprKind::Hyb); }

bool KxExprHasKind32(const KxExprBase* expr) { return KxExprHasKind(expr, 32); }

namespace {
// Counts KxElementExpr nodes alone; another node type that carries an atomic number does not
// qualify.
bool IsHydrogenElement(const KxExprBase* expr) {
  const KxElementExpr* e = KxExprAs<KxElementExpr>(expr);
  return e && e->GetAtomicNum() == 1;
}
}  // namespace

bool KxExprCanMatchHydrogen(const KxExprBase* expr) {
  if (!expr) return false;
  if (auto* n = KxExprAs<KxAndExpr>(expr))
    return KxExprCanMatchHydrogen(n->GetLeft()) || KxExprCanMatchHydrogen(n->GetRight());
  if (auto* n = KxExprAs<KxOrExpr>(expr))
    return KxExprCanMatchHydrogen(n->GetLeft()) || KxExprCanMatchHydrogen(n->GetRight());
  if (auto* n = KxExprAs<KxNotExpr>(expr)) {
    const KxExprBase* operand = n->GetOperand();
    if (IsHydrogenElement(operand)) return false;
    // Only an Or whose two direct operands are element nodes is recognised here. Not(Or(C, H))
    // stops with false, while Not(Or(H, charge)) falls through and gets the operand's own answer,
    // true.
    if (auto* o = KxExprAs<KxOrExpr>(operand)) {
      const bool bothElements = KxExprAs<KxElementExpr>(o->GetLeft()) && KxExprAs<KxElementExpr>(o->GetRight());
      if (bothElements && (IsHydrogenElement(o->GetLeft()) || IsHydrogenElement(o->GetRight()))) return false;
    }
    return KxExprCanMatchHydrogen(operand);
  }
  if (IsHydrogenElement(expr)) return true;
  if (expr->GetKind() == KxExprKind::Recurs) {
    const KxQMolBase* pattern = KxExprRecursPattern(*expr);
    return pattern && KxQueryHasExplicitHydrogen(*pattern);
  }
  return false;
}

bool KxExprHasMinHCount(const KxExprBase* expr) {
  if (!expr) return false;
  if (auto* n = KxExprAs<KxAndExpr>(expr)) return KxExprHasMinHCount(n->GetLeft()) || KxExprHasMinHCount(n->GetRight());
  if (auto* n = KxExprAs<KxOrExpr>(expr)) return KxExprHasMinHCount(n->GetLeft()) || KxExprHasMinHCount(n->GetRight());
  if (auto* n = KxExprAs<KxNotExpr>(expr)) return KxExprHasMinHCount(n->GetOperand());
  // A negative bound means that side is open, so (1, -1) and (0, -1) qualify, while (2, 2) has a
  // maximum and (-1, 3) has no minimum.
  if (auto* n = KxExprAs<KxHCountExpr>(expr)) return n->GetMinimum() >= 0 && n->GetMaximum() < 0;
  // The node type alone decides; a stored minimum of 0 still answers true.
  if (KxExprAs<KxMinHCountExpr>(expr) || KxExprAs<KxElemMinHCountExpr>(expr)) return true;
  if (auto* n = KxExprAs<KxImplicitExpr>(expr)) return n->GetCount() != 0;
  if (expr->GetKind() == KxExprKind::Recurs) {
    const KxQMolBase* pattern = KxExprRecursPattern(*expr);
    return pattern && KxQueryHasMinHCount(*pattern);
  }
  return false;
}

void KxExprCollectKinds(const KxExprBase* expr, std::set<int32_t>& kinds, KxExprPatternKinds walk) {
  while (expr) {
    kinds.insert(expr->GetKind());
    if (auto* n = KxExprAs<KxAndExpr>(expr)) {
      // Only the left operand costs a stack frame; the loop carries on with the right one, so a
      // long right-leaning chain stays shallow.
      KxExprCollectKinds(n->GetLeft(), kinds, walk);
      expr = n->GetRight();
    } else if (auto* n = KxExprAs<KxOrExpr>(expr)) {
      KxExprCollectKinds(n->GetLeft(), kinds, walk);
      expr = n->GetRight();
    } else if (auto* n = KxExprAs<KxNotExpr>(expr)) {
      expr = n->GetOperand();
    } else {
      // The recursive node's own kind is already in the set, so a null walk leaves out just what
      // lies inside its pattern.
      if (expr->GetKind() == KxExprKind::Recurs && walk)
        if (const KxQMolBase* pattern = KxExprRecursPattern(*expr)) walk(*pattern, kinds);
      return;
    }
  }
}

unsigned KxQueryAtomExprKinds(const KxQMolBase& query, std::set<int32_t>& kinds) {
  // Passing the function itself as the walk makes nested patterns contribute their atom kinds at
  // any depth, and never their bond kinds.
  for (KxIter<KxQAtomBase> a(query.GetQAtoms()); a; ++a) KxExprCollectKinds(a->GetExpr(), kinds, KxQueryAtomExprKinds);
  return static_cast<unsigned>(kinds.size());
}

unsigned KxQueryBondExprKinds(const KxQMolBase& query, std::set<int32_t>& kinds) {
  for (KxIter<KxQBondBase> b(query.GetQBonds()); b; ++b) KxExprCollectKinds(b->GetExpr(), kinds, KxQueryBondExprKinds);
  return static_cast<unsigned>(kinds.size());
}

unsigned KxCountExprNodes(const KxExprBase* expr) {
  unsigned count = 0;
  KxCountExprNodesInto(expr, count);
  return count;
}

// Adds to count without resetting it, which lets one counter run across many trees.
void KxCountExprNodesInto(const KxExprBase* expr, unsigned& count) {
  while (expr) {
    ++count;
    if (auto* n = KxExprAs<KxAndExpr>(expr)) {
      KxCountExprNodesInto(n->GetLeft(), count);
      expr = n->GetRight();
    } else if (auto* n = KxExprAs<KxOrExpr>(expr)) {
      KxCountExprNodesInto(n->GetLeft(), count);
      expr = n->GetRight();
    } else if (auto* n = KxExprAs<KxNotExpr>(expr)) {
      expr = n->GetOperand();
    } else {
      if (expr->GetKind() == KxExprKind::Recurs)
        if (const KxQMolBase* pattern = KxExprRecursPattern(*expr)) count += KxQueryCountExprNodes(*pattern);
      return;
    }
  }
}

unsigned KxQueryCountExprNodes(const KxQMolBase& query) {
  unsigned count = 0;
  for (KxIter<KxQAtomBase> a(query.GetQAtoms()); a; ++a) KxCountExprNodesInto(a->GetExpr(), count);
  for (KxIter<KxQBondBase> b(query.GetQBonds()); b; ++b) KxCountExprNodesInto(b->GetExpr(), count);
  return count;
}

void KxExprClearSmallestRingFlags(KxExprBase* expr) {
  while (expr) {
    if (auto* n = KxExprAs<KxAndExpr>(expr)) {
      KxExprClearSmallestRingFlags(n->GetLeft());
      expr = n->GetRight();
    } else if (auto* n = KxExprAs<KxOrExpr>(expr)) {
      KxExprClearSmallestRingFlags(n->GetLeft());
      expr = n->GetRight();
    } else if (auto* n = KxExprAs<KxNotExpr>(expr)) {
      expr = n->GetOperand();
    } else {
      // Any other leaf, a recursive node included, ends the walk unchanged.
      if (auto* size = KxExprAs<KxSizeExpr>(expr)) size->SetSmallestRingOnly(false);
      return;
    }
  }
}

void KxQMolClearSmallestRingFlags(KxQMolBase& query) {
  // Bond expressions are not visited.
  for (KxIter<KxQAtomBase> a(query.GetQAtoms()); a; ++a) KxExprClearSmallestRingFlags(a->GetExpr());
}

}  // namespace KxChem
