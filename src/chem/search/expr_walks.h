// Structural questions about query-expression trees: which kinds a tree holds, whether it can
// match hydrogen or demands hydrogens, how many nodes it has.
//
// And and Or are walked into both operands, Not into its operand, and a recursive SMARTS node
// into the atom and bond expressions of its pattern as each function says. A null tree holds
// nothing. The walks recurse once per level; the trees that query atoms and bonds keep are at
// most KxMaxExprHeight levels high.
#pragma once

#include <cstdint>
#include <set>

namespace KxChem {

class KxExprBase;
class KxQMolBase;

// A test on one node, for KxExprHasKind.
using KxExprNodePredicate = bool (*)(const KxExprBase& node);

// True when the tree holds a node of the kind (for which pred holds, when given). The kind is
// tested before anything else, so kinds 1 to 3 find And, Or and Not nodes themselves.
bool KxExprHasKind(const KxExprBase* expr, int32_t kind, KxExprNodePredicate pred = nullptr);
// KxExprHasKind over the expressions of the query's atoms (when atoms is set) and then of its
// bonds (when bonds is set); atoms and bonds without an expression are passed over.
bool KxQueryHasExprKind(const KxQMolBase& query, int32_t kind, bool atoms, bool bonds,
                        KxExprNodePredicate pred = nullptr);
// A hybridisation node (kind 20).
bool KxExprHasHyb(const KxExprBase* expr);
// A node of kind 32, which no node class reports: always false.
bool KxExprHasKind32(const KxExprBase* expr);

// Whether the tree can accept a hydrogen atom: an element node of atomic number 1 anywhere but
// under a Not that rules hydrogen out (Not of H, Not of an Or of two elements one of which is H).
bool KxExprCanMatchHydrogen(const KxExprBase* expr);
// Whether the tree demands hydrogens by a minimum: a count with a minimum and no maximum, a
// minimum-count node, an element-with-minimum-count node, a non-zero implicit count.
bool KxExprHasMinHCount(const KxExprBase* expr);

// The walk that a recursive SMARTS node's pattern is handed to by KxExprCollectKinds.
using KxExprPatternKinds = unsigned (*)(const KxQMolBase& pattern, std::set<int32_t>& kinds);
// Adds the kind of every node to kinds; a recursive node's pattern goes to walk (when given).
void KxExprCollectKinds(const KxExprBase* expr, std::set<int32_t>& kinds, KxExprPatternKinds walk);
// The kinds of every atom (bond) expression of the query, recursive patterns contributing
// their atom (bond) kinds; answers the size of kinds afterwards.
unsigned KxQueryAtomExprKinds(const KxQMolBase& query, std::set<int32_t>& kinds);
unsigned KxQueryBondExprKinds(const KxQMolBase& query, std::set<int32_t>& kinds);

// Node counts; a recursive node counts 1 plus the nodes of its pattern's expressions.
unsigned KxCountExprNodes(const KxExprBase* expr);
void KxCountExprNodesInto(const KxExprBase* expr, unsigned& count);
// Over every atom expression, then every bond expression; a missing expression counts 0.
unsigned KxQueryCountExprNodes(const KxQMolBase& query);

// Clears the smallest-ring-only flag of every ring-size node reached over And, Or and Not, so
// that a size asks for some ring of that size. Recursive patterns are not entered.
void KxExprClearSmallestRingFlags(KxExprBase* expr);
void KxQMolClearSmallestRingFlags(KxQMolBase& query);

}  // namespace KxChem
