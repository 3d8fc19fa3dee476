/*
 * Decides whether a query's expressions stay within what a screen type allows. The kind tests
 * collect the kinds found in the trees into a set and ask whether that set lies inside the allowed
 * one.
 */
#include "chem/search/screen_query_checks.h"

#include <algorithm>

#include "chem/model/query_mol.h"
#include "chem/search/expr_walks.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

bool KxQueryHasAllExpressions(const KxQMolBase& query) {
  if (query.NumAtoms() == 0) return false;
  for (KxIter<KxQAtomBase> a(query.GetQAtoms()); a; ++a)
    if (!a->GetExpr()) return false;
  for (KxIter<KxQBondBase> b(query.GetQBonds()); b; ++b)
    if (!b->GetExpr()) return false;
  return true;
}

static bool AllAllowed(const std::set<int32_t>& kinds, const std::set<int32_t>& allowed) {
  // std::includes needs both ranges sorted alike, which std::set guarantees. An empty kinds set
  // passes, so the callers must deal with missing expressions themselves before they get here.
  return std::includes(allowed.begin(), allowed.end(), kinds.begin(), kinds.end());
}

bool KxQueryUsesOnlyAtomExprKinds(const KxQMolBase& query, const std::set<int32_t>& allowed) {
  if (query.NumAtoms() == 0) return false;
  std::set<int32_t> kinds;
  if (KxQueryAtomExprKinds(query, kinds) == 0) return false;
  return AllAllowed(kinds, allowed);
}

bool KxQueryUsesOnlyBondExprKinds(const KxQMolBase& query, const std::set<int32_t>& allowed) {
  std::set<int32_t> kinds;
  const bool collected = KxQueryBondExprKinds(query, kinds) != 0;
  if ((query.NumBonds() != 0) != collected) return false;
  return AllAllowed(kinds, allowed);
}

}  // namespace KxChem
