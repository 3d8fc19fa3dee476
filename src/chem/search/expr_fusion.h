// Rewriting of query-expression trees into smaller equivalent ones: an And of two simple tests
// becomes the fused node that stands for it.
//
// A fuser works bottom-up through And nodes: each operand of more than one node is fused first
// and replaced when that makes it smaller, then an And of exactly three nodes is tried against
// the fuser's own list of pair fusions. Fusers may replace operands inside the tree they are
// given, so callers pass a private copy; the result is a new tree that the caller owns, or null
// when nothing applies.
#pragma once

#include <cstdint>

#include "chem/model/query_expr.h"

namespace KxChem {

// Pair fusions: an And of the two named tests, in either order, as one node; null for any
// other node.
// Element and a hydrogen count with a minimum and no maximum: element with minimum count. An
// exact count, a range and a count without a minimum are never fused.
KxExprBase* KxFuseElemHCount(const KxExprBase* node);
KxExprBase* KxFuseElemMinHCount(const KxExprBase* node);  // element, minimum count
KxExprBase* KxFuseRingElem(const KxExprBase* node);       // element, ring
KxExprBase* KxFuseElemCharge(const KxExprBase* node);     // element, charge
KxExprBase* KxFuseElemMinDegree(const KxExprBase* node);  // element, minimum degree
KxExprBase* KxFuseAromBondOrder(const KxExprBase* node);  // bond order, aromatic
KxExprBase* KxFuseRingBondOrder(const KxExprBase* node);  // bond order, ring

// The operand of an And node that reports the kind and is a T (the left operand first); null
// when node is not an And or neither operand is one.
template <class T>
const T* KxAndExprFindChild(const KxExprBase* node, int32_t kind = T::Kind);

// For the SMARTS pass: element with ring, with hydrogen count, with minimum count, with
// charge, with minimum degree; aromatic element with minimum degree, with ring. A Not of a
// lone ring test becomes the ring test with the flag inverted.
KxExprBase* KxFuseAtomExpr(KxExprBase* tree);
// For the SMARTS pass: an And with the constant-true node becomes the other operand; ring with
// the default bond (ring flag set only: without it the fused node would also take aromatic
// ring bonds), bond order with ring, bond order with aromatic. A Not of a lone ring or
// aromatic test is inverted; a Not of a bigger tree keeps the Not over the fused tree.
KxExprBase* KxFuseBondExpr(KxExprBase* tree);
// For the screen pass: element with aromatic, with minimum degree, with charge; aromatic
// element with ring, with minimum degree. Only an And at the root is fused.
KxExprBase* KxFuseScreenAtomExpr(KxExprBase* tree);
// For the screen pass: bond order with aromatic, with ring; ring with aromatic bond order.
KxExprBase* KxFuseScreenBondExpr(KxExprBase* tree);

}  // namespace KxChem
