// The one place where the walks and analyses reach into a recursive SMARTS node: the query
// molecule of the sub-search it owns.
#pragma once

namespace KxChem {

class KxExprBase;
class KxQMolBase;

// The pattern of a recursive SMARTS node (kind 21); null for every other node and for a
// recursive node without a sub-search. The recursive node class comes with the matcher that
// its sub-search needs; until then no node has a pattern.
const KxQMolBase* KxExprRecursPattern(const KxExprBase& node);

}  // namespace KxChem
