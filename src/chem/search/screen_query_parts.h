// Taking a one-atom query apart into the recursive SMARTS it is built from, and telling whether
// a query or a match on a query graph fixes the elements of its atoms.
#pragma once

#include <vector>

namespace KxChem {

class KxAtomBase;
class KxBondBase;
class KxExprBase;
class KxMatchBase;
class KxQMolBase;

// The patterns of the recursive SMARTS that the single atom of query is a conjunction of (And
// nodes walked breadth first, left operand first; Not operands passed over). Any other operand,
// a missing one included, gives none; so does a query of more or fewer than one atom. Returns
// out's size. out borrows the patterns from the query's nodes: it is valid while query lives.
int KxSplitQueryRecursiveAnd(std::vector<const KxQMolBase*>& out, const KxQMolBase& query);
// The same for alternatives: a lone recursive SMARTS gives its pattern, an Or tree whose
// operands are all recursive SMARTS or Or nodes their patterns; anything else (a Not included)
// gives none.
int KxSplitQueryRecursiveOr(std::vector<const KxQMolBase*>& out, const KxQMolBase& query);

// The tree of a member of a query graph: null for an atom (bond) that is no query atom (bond) or
// carries none, which then fixes nothing.
const KxExprBase* KxQueryAtomTree(const KxAtomBase& atom);
const KxExprBase* KxQueryBondTree(const KxBondBase& bond);

// Some query atom's expression fixes no single atomic number.
bool KxQueryHasUndefinedElement(const KxQMolBase& query);
// Some target atom of the match (a match on the query's own graph) is not a query atom of query
// whose expression fixes its atomic number.
bool KxMatchHasUndefinedElementAtom(const KxQMolBase& query, const KxMatchBase& match);

}  // namespace KxChem
