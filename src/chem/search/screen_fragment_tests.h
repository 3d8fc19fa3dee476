// Whether a molecule holds a small fragment of given elements and bond codes (a path, a ring
// inside a set of atoms, a centre with branches), and the query twins, true only where every
// molecule that the query matches must hold it.
//
// Fragments are vectors of fixed numbers built by the callers:
//   path     e0, c1, e1, ..., ck, ek       (k + 1 distinct atoms, odd length)
//   ring     e0, c0, e1, c1, ..., en-1, cn-1   (n distinct ring atoms, the last code closing)
//   branches c1, e1, ..., cm, em           (one bond code and neighbour element per branch)
// A bond code is 0 for any bond, else a bond order. A path or ring with a code 0 and no code 3
// lets an aromatic bond satisfy any non-zero code (the aromatic allowance). The first bond of a
// molecule ring always takes an aromatic bond for a non-zero code.
//
// A query twin counts a query atom as element e only when its expression fixes e, and a query
// bond as code c only when its expression forces c (under the allowance also when it allows
// exactly order c or an aromatic bond). The path and branch twins of a one-atom query of
// recursive SMARTS alternatives hold when they hold for every alternative.
//
// Under a screen target scope (screen_graph_shape.h) whose molecule has a plain graph, the
// molecule tests walk that graph's arrays, read once for the molecule, rather than its atoms and
// bonds; the answers are the same (the path and ring walks try every placement, and the greedy
// branch placement fits as many branches whatever the neighbour order, each kind of branch
// taking from its own set of neighbours).
//
// They only read their arguments; several threads may test different molecules at once. Work
// grows with the number of paths of the fragment's length, which callers keep short.
#pragma once

#include <vector>

namespace KxChem {

class KxMolBase;
class KxQBondBase;
class KxQMolBase;

bool KxScreenHasPathFragment(const KxMolBase& mol, const std::vector<int>& path);
bool KxScreenQueryHasPathFragment(const KxQMolBase& query, const std::vector<int>& path);

// The ring lies on ring bonds among the atoms whose entry in atomSet (by atom index) is true.
// A ring of fewer than three atoms is never found.
bool KxScreenHasRingFragmentInAtomSet(const KxMolBase& mol, const std::vector<int>& ring,
                                      const std::vector<bool>& atomSet);
bool KxScreenQueryHasRingFragmentInAtomSet(const KxQMolBase& query, const std::vector<int>& ring,
                                           const std::vector<bool>& atomSet);

// Some atom of the centre element with at least three heavy neighbours carries every branch on
// distinct neighbours (ring atoms, with ringOnly). Branches with a non-zero code are placed
// first, then those of code 0, each on the first free neighbour that fits. The query centre
// must itself be a ring atom with ringOnly.
bool KxScreenHasBranchedFragment(const KxMolBase& mol, int centre, const std::vector<int>& branches, bool ringOnly);
bool KxScreenQueryHasBranchedFragment(const KxQMolBase& query, int centre, const std::vector<int>& branches,
                                      bool ringOnly);

// Whether the fragment's codes (the odd positions) hold a 0 and no 3.
bool KxScreenAromaticAllowance(const std::vector<int>& fragment);
// Whether a query bond forces code c: a missing bond fails, code 0 passes; else the order
// analysis fixes c, or, with the allowance, leaves the order open at c while the aromaticity
// analysis leaves it open at aromatic (a bond of order c or aromatic).
bool KxScreenQueryBondHasCode(const KxQBondBase* bond, int code, bool allowance);

}  // namespace KxChem
