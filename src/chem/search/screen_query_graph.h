// The graph of a query as the target of screen patterns. A query atom or bond keeps the fields
// of the molecule it was drawn from, which its expression need not demand: an atom that accepts
// nitrogen or oxygen may still say oxygen, and a pattern run on the query itself would claim
// that oxygen for every molecule the query matches.
#pragma once

#include <memory>

namespace KxChem {

class KxQMolBase;

// A copy of query (expressions included, rings perceived) whose atoms carry the element their
// expression fixes, else 0, and whose bonds the order their expression fixes, else 0. A pattern
// that tests only elements, bond orders, degrees and ring membership then matches the copy only
// where it matches every molecule the query matches. With aromaticity, for patterns that test
// it too, atoms and bonds carry the aromatic flag their expressions fix, and those whose
// expressions leave it open are left out of the copy.
std::unique_ptr<KxQMolBase> KxScreenQueryGraph(const KxQMolBase& query, bool aromaticity = false);

}  // namespace KxChem
