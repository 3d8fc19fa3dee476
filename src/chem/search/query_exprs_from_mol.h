// Expression trees drawn from the properties of a query molecule's own atoms and bonds (as
// KxQMolTmplt copies them from a molecule): the body of KxQMolBase::BuildQueryExprs, which this
// layer registers with the molecule model at start-up.
#pragma once

#include "chem/model/query_expr.h"

namespace KxChem {

class KxAtomBase;
class KxQMolBase;

// Replaces the expression of every query atom and bond by one built from its properties as the
// option words (KxQueryExprOptions) select, and stores 1 under "__query_source" on the query.
// With no options every tree is the constant-true node. True.
bool KxBuildQueryExprs(KxQMolBase& query, unsigned atomOptions, unsigned bondOptions);

// The neighbours that are oxygen with heavy-atom degree 1 (doubly bonded or hydroxyl oxygens).
unsigned KxCountOxoNeighbours(const KxAtomBase& atom);
// Carbon with at least two such oxygens; phosphorus or sulfur with at least three.
bool KxIsOxoAcidCentre(const KxAtomBase& atom);

// A null accumulator takes the term; otherwise the accumulator becomes And(accumulator, term).
// Takes ownership of the term.
void KxExprAndAssign(KxExprBase*& accumulated, KxExprBase* term);

}  // namespace KxChem
