// What a query-expression tree alone says about every atom or bond it can accept: the element,
// aromaticity, bond order, degrees, charge, hydrogen counts, ring membership and ring size it
// fixes, and whether it accepts only halogens or elements of a set.
//
// A value analysis answers True when the tree fixes the property (and writes the value to the
// slot), Unknown when the analysed part does not constrain it, and False when the tree gives no
// single value (alternatives that disagree, a contradiction, a negation, no tree). So True with
// v means v holds for every object the tree does not reject. The slot is written only by fixing
// leaves and the combinators; a caller that reads it after another answer presets it. The
// analyses recurse once per level (trees kept by query atoms and bonds are at most
// KxMaxExprHeight levels high).
#pragma once

#include <cstdint>

#include "chem/model/query_expr.h"

namespace KxSystem {
class KxBitVector;
}

namespace KxChem {

class KxAndExpr;
class KxNotExpr;
class KxOrExpr;
class KxQMolBase;

using KxExprIntAnalysis = KxExprTriState (*)(const KxExprBase* expr, int32_t& value);
using KxExprFlagAnalysis = KxExprTriState (*)(const KxExprBase* expr, bool& value);
using KxExprTreeAnalysis = KxExprTriState (*)(const KxExprBase* expr);

// The combinators. Each analyses the right operand first, then the left one, each into a value
// of its own, and writes the caller's slot only as its rule says.
// And: False when both are False; False when both are True with different values; True when
// either is True (the slot takes the right value, then the left one); else Unknown.
KxExprTriState KxExprCombineAnd(const KxAndExpr& node, KxExprIntAnalysis analysis, int32_t& value);
KxExprTriState KxExprCombineAnd(const KxAndExpr& node, KxExprFlagAnalysis analysis, bool& value);
// Or, strict: True when both are True with equal values; Unknown when both are Unknown; else
// False.
KxExprTriState KxExprCombineOrStrict(const KxOrExpr& node, KxExprIntAnalysis analysis, int32_t& value);
KxExprTriState KxExprCombineOrStrict(const KxOrExpr& node, KxExprFlagAnalysis analysis, bool& value);
// Or, loose: as strict, but one True beside one Unknown answers Unknown with the True side's
// value in the slot.
KxExprTriState KxExprCombineOrLoose(const KxOrExpr& node, KxExprIntAnalysis analysis, int32_t& value);
KxExprTriState KxExprCombineOrLoose(const KxOrExpr& node, KxExprFlagAnalysis analysis, bool& value);
// Not: Unknown when the operand's answer is Unknown, else False. A negation fixes no value: a
// fixed operand answers for the atoms it accepts, and the Not accepts the others, whose value
// may be anything (Not of an aliphatic-carbon test accepts aromatic nitrogen).
KxExprTriState KxExprCombineNot(const KxNotExpr& node, KxExprIntAnalysis analysis, int32_t& value);
KxExprTriState KxExprCombineNot(const KxNotExpr& node, KxExprFlagAnalysis analysis, bool& value);

// The value analyses.
KxExprTriState KxExprAnalyzeElement(const KxExprBase* expr, int32_t& atomicNum);
KxExprTriState KxExprAnalyzeAromatic(const KxExprBase* expr, bool& aromatic);
KxExprTriState KxExprAnalyzeBondOrder(const KxExprBase* expr, int32_t& order);
KxExprTriState KxExprAnalyzeConnect(const KxExprBase* expr, int32_t& connections);
KxExprTriState KxExprAnalyzeDegree(const KxExprBase* expr, int32_t& degree);
KxExprTriState KxExprAnalyzeCharge(const KxExprBase* expr, int32_t& charge);
KxExprTriState KxExprAnalyzeMinHCount(const KxExprBase* expr, int32_t& minimum);
KxExprTriState KxExprAnalyzeRing(const KxExprBase* expr, bool& inRing);
// The size of a ring the atom lies on: −1 some ring, 0 none, else that many atoms.
KxExprTriState KxExprAnalyzeRingSize(const KxExprBase* expr, int32_t& size);
// The exact total hydrogen count: True only for a count node whose minimum equals its maximum
// (0 or more) and for the bare SMARTS H (both bounds absent: one hydrogen, and bareH set when
// asked for); every other count node is Unknown, as a range fixes no single count. In an And
// both operands write the slot and the flag, right first; Or is the strict Or with the flag
// shared.
KxExprTriState KxExprAnalyzeHCount(const KxExprBase* expr, int32_t& count, bool* bareH = nullptr);

// True when every accepted atom is a halogen (an element node counts 9, 17, 35 and 53; the
// any-halogen node also accepts 85). A recursive SMARTS node answers from its pattern's first
// atom, the one it anchors.
KxExprTriState KxExprAnalyzeHalogen(const KxExprBase* expr);
// True when every accepted atom's element is in the set (bit n for atomic number n); descend
// lets a recursive SMARTS node answer from its pattern's first atom.
KxExprTriState KxExprElementInSet(const KxExprBase* expr, const KxSystem::KxBitVector& elements, bool descend);

// True with the atomic number for a node that carries one (kinds 5, 6 and 40 to 45), looking at
// that node only; else False.
KxExprTriState KxExprGetFixedElement(const KxExprBase* node, int32_t& atomicNum);
// True as soon as the analysis answers True for some query atom's expression (query order).
KxExprTriState KxQueryAnyAtomExpr(const KxQMolBase& query, KxExprTreeAnalysis analysis);
// The SMARTS default bond, plain or with a ring flag (kinds 23 and 53).
bool KxExprIsDefaultEdge(const KxExprBase* node);
// A stereo node of non-zero value; one of cis/trans value 3, 4, 7 or 8.
bool KxExprHasStereo(const KxExprBase* expr);
bool KxExprHasCisTransStereo(const KxExprBase* expr);
// Some query atom's expression can match hydrogen (KxExprCanMatchHydrogen), respectively
// demands hydrogens (KxExprHasMinHCount).
bool KxQueryHasExplicitHydrogen(const KxQMolBase& query);
bool KxQueryHasMinHCount(const KxQMolBase& query);

}  // namespace KxChem
