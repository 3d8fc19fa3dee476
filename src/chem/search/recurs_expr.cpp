/*
 * Answers atom tests by running the node's own search at the given atom, and copies a node by
 * cloning that search.
 */
#include "chem/search/recurs_expr.h"

#include "chem/search/expr_answer.h"
#include "chem/search/expr_cast.h"
#include "chem/search/sub_search.h"

namespace KxChem {

KxRecursExpr::KxRecursExpr(KxSubSearch* search) : m_search(search) {}

KxRecursExpr::~KxRecursExpr() = default;

const KxExprTriState& KxRecursExpr::IsEquivalent(const KxBondBase*) const { return KxExprTriState::False; }

const KxExprTriState& KxRecursExpr::IsEquivalent(const KxAtomBase* atom) const {
  // The order of the operands matters: a null atom or a missing search gives False before the
  // search is dereferenced.
  return KxExprAnswer(atom && m_search && m_search->AtomMatch(*atom));
}

KxRecursExpr* KxRecursExpr::CreateCopy() const {
  if (!m_search) return new KxRecursExpr(nullptr);
  auto* search = new KxSubSearch(*m_search);
  // Set on the clone alone, so the original node goes on giving its hints.
  search->SetHydrogenHints(false);
  return new KxRecursExpr(search);
}

const KxQMolBase* KxExprRecursPattern(const KxExprBase& node) {
  const KxRecursExpr* recurs = KxExprAs<KxRecursExpr>(&node);
  return recurs && recurs->GetSubSearch() ? &recurs->GetSubSearch()->GetPattern() : nullptr;
}

}  // namespace KxChem
