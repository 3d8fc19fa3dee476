// The recursive SMARTS node: an atom test that holds when a search of its own finds a match
// anchored at the atom, and the one way the walks and analyses reach into its pattern.
#pragma once

#include <cstdint>
#include <memory>

#include "chem/model/query_expr.h"
#include "chem/search/expr_kinds.h"

namespace KxChem {

class KxQMolBase;
class KxSubSearch;

class KxRecursExpr final : public KxExprBase {
 public:
  static constexpr int32_t Kind = KxExprKind::Recurs;
  // Takes ownership of the search (which may be null: the node then matches nothing).
  explicit KxRecursExpr(KxSubSearch* search);
  KxRecursExpr(const KxRecursExpr&) = delete;
  KxRecursExpr& operator=(const KxRecursExpr&) = delete;
  ~KxRecursExpr() override;

  // True when the search has a match whose first pattern atom stands on the atom.
  const KxExprTriState& IsEquivalent(const KxBondBase* bond) const override;
  const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const override;
  // A copy of the search (its limits included) that prints no hints about the target's
  // hydrogens: the outer search has given them.
  KxRecursExpr* CreateCopy() const override;
  int32_t GetKind() const override { return Kind; }
  const KxSubSearch* GetSubSearch() const { return m_search.get(); }

 private:
  std::unique_ptr<KxSubSearch> m_search;
};

// The pattern of a recursive SMARTS node; null for every other node and for a node without a
// search.
const KxQMolBase* KxExprRecursPattern(const KxExprBase& node);

}  // namespace KxChem
