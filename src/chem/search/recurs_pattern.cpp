/*
 * Reports no sub-search pattern for any node, without looking at it.
 */
#include "chem/search/recurs_pattern.h"

namespace KxChem {

const KxQMolBase* KxExprRecursPattern(const KxExprBase&) { return nullptr; }

}  // namespace KxChem
