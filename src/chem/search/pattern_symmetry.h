// Order constraints that break a pattern's symmetry, so that a count of matches over distinct
// target atom sets, or the question whether there is one, walks one placement of each set of
// equivalent ones instead of all of them.
//
// An automorphism of the pattern maps atoms onto atoms of the same expression and bonds onto
// bonds of the same expression; every match composed with one is a match over the same target
// atoms. The constraints (image of a lower than image of b, by target atom index) come from a
// chain of stabilisers: of the matches related by automorphisms exactly one keeps them all, so
// a walk that refuses the others still meets every target atom set it met before. Expressions
// count as the same only when their trees are equal node by node over the node classes whose
// fields can be read; any other node makes its atom or bond unlike every other, which costs
// symmetry, never a match. A pattern with more than kMaxSymmetryAtoms atoms is left without
// constraints, as is one whose automorphisms pass kMaxAutomorphisms or take more than
// kMaxSymmetrySteps steps to find.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace KxChem {

class KxExprBase;
class KxQAtomBase;
class KxQBondBase;

constexpr unsigned kMaxSymmetryAtoms = 24;
constexpr unsigned kMaxAutomorphisms = 5040;
constexpr unsigned kMaxSymmetrySteps = 1u << 20;

// Whether two expression trees are equal node by node (null equals only null). Nodes of a class
// this does not read are never equal, not even to themselves.
bool KxSameExprTree(const KxExprBase* a, const KxExprBase* b);

// Pairs (a, b) of pattern atom indices: a match kept must put a on a target atom of lower index
// than b's. atoms holds every pattern atom, best in the order a walk places them (the earlier
// atoms take the constraints, so they cut the walk sooner); bonds every pattern bond. Empty
// when the pattern has no symmetry (or is outside the limits above).
std::vector<std::pair<uint32_t, uint32_t>> KxPatternSymmetryOrder(const std::vector<KxQAtomBase*>& atoms,
                                                                 const std::vector<KxQBondBase*>& bonds);

}  // namespace KxChem
