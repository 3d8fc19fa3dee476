// The tests by which a screen creator decides whether its screen type can describe a query:
// expressions on every atom and bond, and only expression kinds that the type understands.
// They answer and print nothing; each creator words its own refusals.
#pragma once

#include <cstdint>
#include <set>

namespace KxChem {

class KxQMolBase;

// The query has atoms, and every atom and bond carries an expression.
bool KxQueryHasAllExpressions(const KxQMolBase& query);

// Every kind in the atom expressions (operators and the atom expressions of recursive patterns
// included) is allowed; a query without atoms, or whose atoms give no kind, fails.
bool KxQueryUsesOnlyAtomExprKinds(const KxQMolBase& query, const std::set<int32_t>& allowed);
// The same for bond expressions; a query without bonds passes, but bonds without any kind (or
// kinds without bonds) fail.
bool KxQueryUsesOnlyBondExprKinds(const KxQMolBase& query, const std::set<int32_t>& allowed);

}  // namespace KxChem
