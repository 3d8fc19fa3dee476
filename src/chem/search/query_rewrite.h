// The two passes that rewrite every expression tree of a query molecule in place: after SMARTS
// parsing (minimum degrees and fused nodes) and before a molecule screen sets its query bits
// (minimum degrees, explicit ring tests and the screen's own fusions). The query's graph stays
// as it is, and a tree is only ever replaced by one with fewer nodes or by itself and a term
// that the query's graph already implies.
#pragma once

namespace KxChem {

class KxQMolBase;

// Gives every atom with more than two query neighbours a minimum-degree test (unless its tree
// holds one anywhere), then replaces atom and bond trees by their fused forms (KxFuseAtomExpr,
// KxFuseBondExpr) where those are smaller. Atoms and bonds without a tree keep none. True.
bool KxAddMinDegreeExprs(KxQMolBase& query);

// The same minimum-degree step; then, with the query's rings perceived, a ring test for ring
// atoms whose trees fix them aliphatic and for ring bonds whose trees hold no aromatic test or
// fix them aliphatic; then the screen fusions (KxFuseScreenAtomExpr, KxFuseScreenBondExpr). True.
bool KxPrepareScreenQuery(KxQMolBase& query);

}  // namespace KxChem
