/*
 * Splits one-atom queries into the patterns of their recursive SMARTS and reports whether atoms
 * have a fixed element. Both split functions fetch the sole atom's expression and pass an And or
 * Or root to one shared walk, which differs only in how it treats Not operands.
 */
#include "chem/search/screen_query_parts.h"

#include <cstdint>
#include <deque>

#include "chem/model/has_idx.h"
#include "chem/model/query_mol.h"
#include "chem/search/expr_analysis.h"
#include "chem/search/expr_cast.h"
#include "chem/search/logic_exprs.h"
#include "chem/search/match.h"
#include "chem/search/recurs_expr.h"
#include "system/iter_handle.h"

namespace KxChem {
namespace {

using KxSystem::KxIter;

// The expression of the query's only atom; null when it has more or fewer atoms or none.
const KxExprBase* SoleAtomExpr(const KxQMolBase& query) {
  if (query.NumAtoms() != 1) return nullptr;
  KxIter<KxQAtomBase> atom(query.GetQAtoms());
  return atom ? atom->GetExpr() : nullptr;
}

// Walks the tree of Node operands from root; recursive SMARTS operands give their patterns,
// Not operands are skipped when skipNot, anything else empties out.
template <class Node>
int CollectRecursive(std::vector<const KxQMolBase*>& out, const Node& root, bool skipNot) {
  // Operands that are Nodes themselves wait in the queue, so shallower patterns come out first:
  // ((a, b), c) gives c, a, b.
  std::deque<const Node*> queue{&root};
  while (!queue.empty()) {
    const Node* node = queue.front();
    queue.pop_front();
    for (const KxExprBase* operand : {node->GetLeft(), node->GetRight()}) {
      if (const KxQMolBase* pattern = operand ? KxExprRecursPattern(*operand) : nullptr) {
        out.push_back(pattern);
      } else if (const Node* inner = KxExprAs<Node>(operand)) {
        queue.push_back(inner);
      } else if (!(skipNot && KxExprAs<KxNotExpr>(operand))) {
        // A partial list would mislead: with an alternative missing, the minimum taken over the
        // rest could be too high.
        out.clear();
        return 0;
      }
    }
  }
  return static_cast<int>(out.size());
}

bool FixesAnElement(const KxExprBase* expr) {
  int32_t atomicNum = 0;
  return KxExprAnalyzeElement(expr, atomicNum) == KxExprTriState::True;
}

}  // namespace

int KxSplitQueryRecursiveAnd(std::vector<const KxQMolBase*>& out, const KxQMolBase& query) {
  out.clear();
  const auto* root = KxExprAs<KxAndExpr>(SoleAtomExpr(query));
  // Skipping a Not operand only drops a condition, so bounds from the other conjuncts still hold.
  // In an Or it would be an alternative that needs none of the listed patterns, hence false there.
  return root ? CollectRecursive(out, *root, true) : 0;
}

int KxSplitQueryRecursiveOr(std::vector<const KxQMolBase*>& out, const KxQMolBase& query) {
  out.clear();
  const KxExprBase* expr = SoleAtomExpr(query);
  if (!expr) return 0;
  if (const KxQMolBase* pattern = KxExprRecursPattern(*expr)) {
    out.push_back(pattern);
    return 1;
  }
  const auto* root = KxExprAs<KxOrExpr>(expr);
  return root ? CollectRecursive(out, *root, false) : 0;
}

bool KxQueryHasUndefinedElement(const KxQMolBase& query) {
  for (KxIter<KxQAtomBase> a(query.GetQAtoms()); a; ++a)
    if (!FixesAnElement(a->GetExpr())) return true;
  return false;
}

const KxExprBase* KxQueryAtomTree(const KxAtomBase& atom) {
  return atom.IsA(KxQAtomBase::KxClassId) ? static_cast<const KxQAtomBase&>(atom).GetExpr() : nullptr;
}

const KxExprBase* KxQueryBondTree(const KxBondBase& bond) {
  return bond.IsA(KxQBondBase::KxClassId) ? static_cast<const KxQBondBase&>(bond).GetExpr() : nullptr;
}

bool KxMatchHasUndefinedElementAtom(const KxQMolBase& query, const KxMatchBase& match) {
  for (KxIter<KxAtomBase> t(match.GetTargetAtoms()); t; ++t) {
    // Target atoms are looked up by index, so the match must come from a graph numbered like
    // query; otherwise the wrong expressions are judged. A match without target atoms gives false.
    const KxAtomBase* atom = query.GetAtom(KxHasIdx<KxAtomBase>(t->GetIdx()));
    if (!atom || !atom->IsA(KxQAtomBase::KxClassId)) return true;
    if (!FixesAnElement(static_cast<const KxQAtomBase*>(atom)->GetExpr())) return true;
  }
  return false;
}

}  // namespace KxChem
