/*
 * Works out what a query-expression tree fixes about an atom or bond, such as its element, charge
 * or ring state. Most value analyses share one frame, Analyze, which applies a rule to And, Or and
 * Not nodes and hands the rest to a leaf function; the rules call the public analysis again for
 * the operands. Broadly, True means one fixed value, False no single value, Unknown that the tree
 * leaves the property open. The caller's slot can be written without a True answer, so test the
 * answer first. The hydrogen-count, halogen and element-set analyses walk the tree themselves,
 * with rules of their own.
 */
#include "chem/search/expr_analysis.h"

#include "chem/model/query_mol.h"
#include "chem/search/expr_cast.h"
#include "chem/search/expr_nodes.h"
#include "chem/search/expr_walks.h"
#include "chem/search/recurs_expr.h"
#include "system/bit_vector.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

// References rather than copies: binding them reads no value, so the start-up order of static
// objects in different source files cannot leave them holding an unset answer.
const KxExprTriState& F = KxExprTriState::False;
const KxExprTriState& T = KxExprTriState::True;
const KxExprTriState& U = KxExprTriState::Unknown;

// The rules take the public analysis as a function pointer and recurse through it, so an operand
// at any depth is treated just like the root.
template <class V>
using Analysis = KxExprTriState (*)(const KxExprBase*, V&);

template <class V>
KxExprTriState And(const KxAndExpr& node, Analysis<V> analysis, V& slot) {
  // The operands write to their own variables, so that the two values can be compared and the
  // caller's slot stays untouched unless the answer is True.
  V vr{}, vl{};
  const KxExprTriState r = analysis(node.GetRight(), vr);
  const KxExprTriState l = analysis(node.GetLeft(), vl);
  if (r == F && l == F) return F;
  // Two fixed values that differ cannot be merged: element 6 And element 7 gives False.
  if (r == T && l == T && vr != vl) return F;
  // One fixed operand is enough, even beside a False one, because an And only narrows: element 6
  // And (6 Or 7) gives True with 6. When both are True their values are equal here, so the order
  // of the two writes does not matter.
  if (r == T || l == T) {
    if (r == T) slot = vr;
    if (l == T) slot = vl;
    return T;
  }
  return U;
}

// The strict Or's rule on answers already made.
template <class V>
KxExprTriState OrStrictRule(KxExprTriState r, V vr, KxExprTriState l, V vl, V& slot) {
  // Both branches must fix the same value, since a match may come through either: 6 Or 6 is True
  // with 6, 6 Or 7 is False.
  if (r == T && l == T && vr == vl) {
    slot = vr;
    return T;
  }
  // A fixed branch beside an open one ends as False here; Unknown needs both branches open.
  return r == U && l == U ? U : F;
}

template <class V>
KxExprTriState OrStrict(const KxOrExpr& node, Analysis<V> analysis, V& slot) {
  V vr{}, vl{};
  const KxExprTriState r = analysis(node.GetRight(), vr);
  const KxExprTriState l = analysis(node.GetLeft(), vl);
  return OrStrictRule(r, vr, l, vl, slot);
}

template <class V>
KxExprTriState OrLoose(const KxOrExpr& node, Analysis<V> analysis, V& slot) {
  V vr{}, vl{};
  const KxExprTriState r = analysis(node.GetRight(), vr);
  const KxExprTriState l = analysis(node.GetLeft(), vl);
  if (r == T && l == T) {
    // Differing values leave no single one: bond order 1 Or 2 gives False and the slot is not
    // written.
    if (vr != vl) return F;
    slot = vr;
    return T;
  }
  // This is where the loose rule parts from the strict one: a fixed branch beside an open one
  // gives Unknown instead of False, and the slot still receives the fixed branch's value.
  if ((r == T && l == U) || (r == U && l == T)) {
    slot = r == T ? vr : vl;
    return U;
  }
  return r == U && l == U ? U : F;
}

// Unknown stays Unknown; a fixed or open operand leaves the negation without a single value.
KxExprTriState NotRule(KxExprTriState operand) { return operand == U ? U : F; }

template <class V>
KxExprTriState Not(const KxNotExpr& node, Analysis<V> analysis, V& slot) {
  // The operand writes straight into the caller's slot, so the negated value can be left there
  // although the answer is never True.
  return NotRule(analysis(node.GetOperand(), slot));
}

// The two forms differ only for a True operand beside an Unknown one: Strict answers False, Loose
// answers Unknown and passes the value on.
enum class OrForm { Strict, Loose };
// With False, a negation answers False even over an operand that says nothing; with Combine, such
// a negation stays Unknown.
enum class NotForm { False, Combine };

// The shared frame of the value analyses; leaf answers for every other node: True with the
// value for a fixing node, False for a node that reports a fixing kind but is another class,
// Unknown for a node that says nothing about the property.
template <class V, class Leaf>
KxExprTriState Analyze(const KxExprBase* expr, V& slot, Analysis<V> self, OrForm orForm, NotForm notForm,
                       KxExprTriState constAnswer, Leaf leaf) {
  // A missing expression is False, not Unknown; beside a fixed operand in an And the result is
  // still True.
  if (!expr) return F;
  switch (expr->GetKind()) {
    case KxExprKind::And: {
      const KxAndExpr* n = KxExprAs<KxAndExpr>(expr);
      return n ? And(*n, self, slot) : F;
    }
    case KxExprKind::Or: {
      const KxOrExpr* n = KxExprAs<KxOrExpr>(expr);
      if (!n) return F;
      return orForm == OrForm::Strict ? OrStrict(*n, self, slot) : OrLoose(*n, self, slot);
    }
    case KxExprKind::Not: {
      const KxNotExpr* n = KxExprAs<KxNotExpr>(expr);
      return n && notForm == NotForm::Combine ? Not(*n, self, slot) : F;
    }
    // The analysis chooses what a constant means. It shows when two constants are joined: they
    // stay Unknown if constants are Unknown, and give False if they are False.
    case KxExprKind::Const:
      return constAnswer;
    default:
      return leaf(*expr, slot);
  }
}

// True with get(node) when the node is a T; False when it only reports T's kind.
template <class T, class V, class Get>
KxExprTriState Take(const KxExprBase& node, V& slot, Get get) {
  const T* n = KxExprAs<T>(&node);
  if (!n) return F;
  // The slot is written only after the class check, so a node that merely shares the kind leaves
  // it unchanged.
  slot = static_cast<V>(get(*n));
  return KxExprTriState::True;
}

const auto kAtomicNum = [](const auto& n) { return n.GetAtomicNum(); };
const auto kAromatic = [](const auto& n) { return n.GetAromatic(); };
const auto kOrder = [](const auto& n) { return n.GetOrder(); };
const auto kInRing = [](const auto& n) { return n.GetInRing(); };
const auto kMinimum = [](const auto& n) { return n.GetMinimum(); };
const auto kCharge = [](const auto& n) { return n.GetCharge(); };

// The kinds are listed before the lookup because KxExprGetFixedElement answers False for any other
// node, while this analysis needs Unknown there. A new element-bearing kind must be added in both
// places.
KxExprTriState ElementLeaf(const KxExprBase& node, int32_t& slot) {
  switch (node.GetKind()) {
    case KxExprKind::Element:
    case KxExprKind::AromElem:
    case KxExprKind::RingElem:
    case KxExprKind::AromRingElem:
    case KxExprKind::ElemMinHCount:
    case KxExprKind::ElemCharge:
    case KxExprKind::ElemMinDegree:
    case KxExprKind::AromElemMinDegree:
      return KxExprGetFixedElement(&node, slot);
    default:
      return U;
  }
}

// Combined nodes carry the aromatic flag next to other data, so atom and bond kinds both appear
// here; a kind left out of the list counts as saying nothing about aromaticity.
KxExprTriState AromaticLeaf(const KxExprBase& node, bool& slot) {
  switch (node.GetKind()) {
    case KxExprKind::AromElem: return Take<KxAromElemExpr>(node, slot, kAromatic);
    case KxExprKind::Aromatic: return Take<KxAromaticExpr>(node, slot, kAromatic);
    case KxExprKind::AromRingElem: return Take<KxAromRingElemExpr>(node, slot, kAromatic);
    case KxExprKind::AromElemMinDegree: return Take<KxAromElemMinDegreeExpr>(node, slot, kAromatic);
    case KxExprKind::AromBondOrder: return Take<KxAromBondOrderExpr>(node, slot, kAromatic);
    case KxExprKind::AromRingBondOrder: return Take<KxAromRingBondOrderExpr>(node, slot, kAromatic);
    default: return U;
  }
}

KxExprTriState BondOrderLeaf(const KxExprBase& node, int32_t& slot) {
  switch (node.GetKind()) {
    case KxExprKind::BondOrder: return Take<KxBondOrderExpr>(node, slot, kOrder);
    case KxExprKind::RingBondOrder: return Take<KxRingBondOrderExpr>(node, slot, kOrder);
    case KxExprKind::AromBondOrder: return Take<KxAromBondOrderExpr>(node, slot, kOrder);
    case KxExprKind::AromRingBondOrder: return Take<KxAromRingBondOrderExpr>(node, slot, kOrder);
    default: return U;
  }
}

// The flag is reported as stored, so a node that demands no ring answers True with false in the
// slot; the answer says the ring state is fixed, not that it is a ring.
KxExprTriState RingLeaf(const KxExprBase& node, bool& slot) {
  switch (node.GetKind()) {
    case KxExprKind::Ring: return Take<KxRingExpr>(node, slot, kInRing);
    case KxExprKind::RingElem: return Take<KxRingElemExpr>(node, slot, kInRing);
    case KxExprKind::AromRingElem: return Take<KxAromRingElemExpr>(node, slot, kInRing);
    case KxExprKind::RingBondOrder: return Take<KxRingBondOrderExpr>(node, slot, kInRing);
    case KxExprKind::AromRingBondOrder: return Take<KxAromRingBondOrderExpr>(node, slot, kInRing);
    case KxExprKind::RingDefaultEdge: {
      // Without the flag the node still accepts aromatic ring bonds: no single ring value.
      const KxRingDefaultEdgeExpr* n = KxExprAs<KxRingDefaultEdgeExpr>(&node);
      if (!n || !n->GetInRing()) return F;
      slot = true;
      return T;
    }
    default: return U;
  }
}

}  // namespace

// These overloads expose the file-local templates for int and flag analyses. The analysis passed
// in is run on the operands, the right one first, and must follow the same answer convention for
// the result to mean anything.
KxExprTriState KxExprCombineAnd(const KxAndExpr& node, KxExprIntAnalysis analysis, int32_t& value) {
  return And(node, analysis, value);
}
KxExprTriState KxExprCombineAnd(const KxAndExpr& node, KxExprFlagAnalysis analysis, bool& value) {
  return And(node, analysis, value);
}
KxExprTriState KxExprCombineOrStrict(const KxOrExpr& node, KxExprIntAnalysis analysis, int32_t& value) {
  return OrStrict(node, analysis, value);
}
KxExprTriState KxExprCombineOrStrict(const KxOrExpr& node, KxExprFlagAnalysis analysis, bool& value) {
  return OrStrict(node, analysis, value);
}
KxExprTriState KxExprCombineOrLoose(const KxOrExpr& node, KxExprIntAnalysis analysis, int32_t& value) {
  return OrLoose(node, analysis, value);
}
KxExprTriState KxExprCombineOrLoose(const KxOrExpr& node, KxExprFlagAnalysis analysis, bool& value) {
  return OrLoose(node, analysis, value);
}
KxExprTriState KxExprCombineNot(const KxNotExpr& node, KxExprIntAnalysis analysis, int32_t& value) {
  return Not(node, analysis, value);
}
KxExprTriState KxExprCombineNot(const KxNotExpr& node, KxExprFlagAnalysis analysis, bool& value) {
  return Not(node, analysis, value);
}

// Example: element 6 And charge 1 gives True with 6, while element 6 Or charge 1 gives False,
// because the second branch admits other elements.
KxExprTriState KxExprAnalyzeElement(const KxExprBase* expr, int32_t& atomicNum) {
  return Analyze(expr, atomicNum, KxExprAnalyzeElement, OrForm::Strict, NotForm::False, U, ElementLeaf);
}

// Negation is not turned into the opposite flag: Not over an aromatic node gives False, whereas
// Not over a plain element node stays Unknown.
KxExprTriState KxExprAnalyzeAromatic(const KxExprBase* expr, bool& aromatic) {
  return Analyze(expr, aromatic, KxExprAnalyzeAromatic, OrForm::Loose, NotForm::Combine, F, AromaticLeaf);
}

// The default-bond kinds are absent from the leaf's list and so answer Unknown, as they accept an
// aromatic bond of whatever order.
KxExprTriState KxExprAnalyzeBondOrder(const KxExprBase* expr, int32_t& order) {
  return Analyze(expr, order, KxExprAnalyzeBondOrder, OrForm::Loose, NotForm::False, F, BondOrderLeaf);
}

KxExprTriState KxExprAnalyzeConnect(const KxExprBase* expr, int32_t& connections) {
  auto leaf = [](const KxExprBase& node, int32_t& slot) {
    if (node.GetKind() != KxExprKind::Connect) return U;
    return Take<KxConnectExpr>(node, slot, [](const KxConnectExpr& n) { return n.GetConnections(); });
  };
  return Analyze(expr, connections, KxExprAnalyzeConnect, OrForm::Strict, NotForm::False, U, leaf);
}

KxExprTriState KxExprAnalyzeDegree(const KxExprBase* expr, int32_t& degree) {
  // Kind 13 is also the heavy-degree node's, which holds no degree: it answers False.
  auto leaf = [](const KxExprBase& node, int32_t& slot) {
    if (node.GetKind() != KxExprKind::Degree) return U;
    return Take<KxDegreeExpr>(node, slot, [](const KxDegreeExpr& n) { return n.GetDegree(); });
  };
  return Analyze(expr, degree, KxExprAnalyzeDegree, OrForm::Strict, NotForm::False, U, leaf);
}

// A charge of 0 is a fixed value like the others: it answers True with 0, unlike a tree without a
// charge node, which answers Unknown.
KxExprTriState KxExprAnalyzeCharge(const KxExprBase* expr, int32_t& charge) {
  auto leaf = [](const KxExprBase& node, int32_t& slot) {
    switch (node.GetKind()) {
      case KxExprKind::Charge: return Take<KxChargeExpr>(node, slot, kCharge);
      case KxExprKind::ElemCharge: return Take<KxElemChargeExpr>(node, slot, kCharge);
      default: return U;
    }
  };
  return Analyze(expr, charge, KxExprAnalyzeCharge, OrForm::Strict, NotForm::False, U, leaf);
}

// Minimums are not merged: at least 1 And at least 2 are differing values, so the shared And rule
// answers False.
KxExprTriState KxExprAnalyzeMinHCount(const KxExprBase* expr, int32_t& minimum) {
  auto leaf = [](const KxExprBase& node, int32_t& slot) {
    switch (node.GetKind()) {
      case KxExprKind::MinHCount: return Take<KxMinHCountExpr>(node, slot, kMinimum);
      case KxExprKind::ElemMinHCount: return Take<KxElemMinHCountExpr>(node, slot, kMinimum);
      default: return U;
    }
  };
  return Analyze(expr, minimum, KxExprAnalyzeMinHCount, OrForm::Loose, NotForm::False, U, leaf);
}

KxExprTriState KxExprAnalyzeRing(const KxExprBase* expr, bool& inRing) {
  return Analyze(expr, inRing, KxExprAnalyzeRing, OrForm::Strict, NotForm::Combine, U, RingLeaf);
}

// The stored size comes back as it is, including −1 for any ring and 0 for none, so check for
// these before using it as a length. Size 5 And size 6 gives False for want of a single size,
// although an atom shared by two rings can satisfy both.
KxExprTriState KxExprAnalyzeRingSize(const KxExprBase* expr, int32_t& size) {
  auto leaf = [](const KxExprBase& node, int32_t& slot) {
    if (node.GetKind() != KxExprKind::Size) return U;
    return Take<KxSizeExpr>(node, slot, [](const KxSizeExpr& n) { return n.GetSize(); });
  };
  return Analyze(expr, size, KxExprAnalyzeRingSize, OrForm::Strict, NotForm::False, U, leaf);
}

// Kept out of the shared frame because it has a second output, bareH, and its own And rule.
// Passing null for bareH skips that output.
KxExprTriState KxExprAnalyzeHCount(const KxExprBase* expr, int32_t& count, bool* bareH) {
  if (!expr) return F;
  switch (expr->GetKind()) {
    case KxExprKind::HCount: {
      const KxHCountExpr* n = KxExprAs<KxHCountExpr>(expr);
      if (!n) return F;
      const int32_t m = n->GetMinimum(), M = n->GetMaximum();
      // Both bounds absent means exactly one hydrogen; bareH lets the caller tell this from an
      // explicit count of 1, which takes the next branch.
      if (m < 0 && M < 0) {
        count = 1;
        if (bareH) *bareH = true;
        return T;
      }
      if (m >= 0 && m == M) {
        count = m;
        if (bareH) *bareH = false;
        return T;
      }
      // A real range such as 1 to 3, or a single bound, fixes no exact count.
      return U;
    }
    case KxExprKind::And: {
      const KxAndExpr* n = KxExprAs<KxAndExpr>(expr);
      if (!n) return F;
      // Both operands write the caller's slot, the left one last.
      const KxExprTriState r = KxExprAnalyzeHCount(n->GetRight(), count, bareH);
      const KxExprTriState l = KxExprAnalyzeHCount(n->GetLeft(), count, bareH);
      // A False operand rules here, whereas in the shared And a True one wins over it.
      if (r == F || l == F) return F;
      return r == T || l == T ? T : U;
    }
    case KxExprKind::Or: {
      const KxOrExpr* n = KxExprAs<KxOrExpr>(expr);
      if (!n) return F;
      int32_t vr = 0, vl = 0;
      const KxExprTriState r = KxExprAnalyzeHCount(n->GetRight(), vr, bareH);
      const KxExprTriState l = KxExprAnalyzeHCount(n->GetLeft(), vl, bareH);
      // The operands needed the bareH argument, which the template's function pointer cannot
      // carry, so they were run above and only the rule is reused. The count is written only for a
      // True result.
      return OrStrictRule(r, vr, l, vl, count);
    }
    case KxExprKind::Not: {
      const KxNotExpr* n = KxExprAs<KxNotExpr>(expr);
      return n ? NotRule(KxExprAnalyzeHCount(n->GetOperand(), count, bareH)) : F;
    }
    default:
      return U;
  }
}

namespace {

// Only the two plain element kinds qualify; combined nodes such as element with charge do not.
bool IsElementNode(const KxExprBase* expr) {
  const int32_t kind = expr ? expr->GetKind() : 0;
  return kind == KxExprKind::Element || kind == KxExprKind::AromElem;
}

// The And rule that the halogen and element-set analyses share: an element beside a recursive
// SMARTS node answers for both; else a False operand rules, then a True one.
template <class Analysis>
KxExprTriState ElementClassAnd(const KxAndExpr& node, Analysis analysis) {
  const KxExprTriState l = analysis(node.GetLeft());
  const KxExprTriState r = analysis(node.GetRight());
  const KxExprBase* right = node.GetRight();
  // Depends on the order: the element must be the left operand and the recursive node the right
  // one. Then a True element wins even if the pattern answered False.
  if (IsElementNode(node.GetLeft()) && right && right->GetKind() == KxExprKind::Recurs && l == T) return T;
  // These analyses ask whether the element belongs to a class, so one operand outside it rules out
  // the whole And.
  if (l == F || r == F) return F;
  return l == T || r == T ? T : U;
}

// Both branches must be in the class: fluorine Or chlorine is True for halogens. An open branch
// gives False, so this rule never answers Unknown.
template <class Analysis>
KxExprTriState ElementClassOr(const KxOrExpr& node, Analysis analysis) {
  return analysis(node.GetRight()) == T && analysis(node.GetLeft()) == T ? T : F;
}

// A recursive SMARTS node constrains only the atom its pattern's first atom stands on: the
// other pattern atoms describe neighbours, so they say nothing about the atom itself.
const KxExprBase* AnchoredAtomExpr(const KxQMolBase& pattern) {
  // A pattern without atoms gives null, which both calling analyses answer with False.
  KxIter<KxQAtomBase> first(pattern.GetQAtoms());
  return first ? first->GetExpr() : nullptr;
}

// Astatine (85) is not counted, so an element node fixed to it answers False, while the halogen
// node answers True.
bool IsCountedHalogen(int32_t atomicNum) {
  return atomicNum == 9 || atomicNum == 17 || atomicNum == 35 || atomicNum == 53;
}

}  // namespace

KxExprTriState KxExprAnalyzeHalogen(const KxExprBase* expr) {
  if (!expr) return F;
  if (expr->GetKind() == KxExprKind::Halogen) return KxExprAs<KxHalogenExpr>(expr) ? T : F;
  int32_t atomicNum = 0;
  // Testing for a fixed element before the switch settles plain and combined element nodes alike,
  // for instance chlorine with a charge.
  if (KxExprGetFixedElement(expr, atomicNum) == T) return IsCountedHalogen(atomicNum) ? T : F;
  switch (expr->GetKind()) {
    case KxExprKind::And: {
      const KxAndExpr* n = KxExprAs<KxAndExpr>(expr);
      return n ? ElementClassAnd(*n, KxExprAnalyzeHalogen) : F;
    }
    case KxExprKind::Or: {
      const KxOrExpr* n = KxExprAs<KxOrExpr>(expr);
      return n ? ElementClassOr(*n, KxExprAnalyzeHalogen) : F;
    }
    case KxExprKind::Not:
    case KxExprKind::Const:
      return F;
    case KxExprKind::Recurs: {
      const KxQMolBase* pattern = KxExprRecursPattern(*expr);
      // The anchor atom's answer is passed on unchanged, Unknown included; the element-set
      // analysis below turns that Unknown into False.
      return pattern ? KxExprAnalyzeHalogen(AnchoredAtomExpr(*pattern)) : F;
    }
    default:
      return U;
  }
}

KxExprTriState KxExprElementInSet(const KxExprBase* expr, const KxSystem::KxBitVector& elements, bool descend) {
  if (!expr) return F;
  // Binds the set and the flag, so that the shared And and Or rules can call the analysis with the
  // expression alone.
  auto self = [&](const KxExprBase* e) { return KxExprElementInSet(e, elements, descend); };
  int32_t atomicNum = 0;
  if (KxExprGetFixedElement(expr, atomicNum) == T) {
    // The range is checked before the bit is read: in a set of 54 bits, element 53 is looked up
    // and element 54 counts as absent.
    const bool in = atomicNum >= 0 && static_cast<uint32_t>(atomicNum) < elements.GetSize() &&
                    elements.IsBitOn(static_cast<unsigned>(atomicNum));
    return in ? T : F;
  }
  switch (expr->GetKind()) {
    case KxExprKind::And: {
      const KxAndExpr* n = KxExprAs<KxAndExpr>(expr);
      return n ? ElementClassAnd(*n, self) : F;
    }
    case KxExprKind::Or: {
      const KxOrExpr* n = KxExprAs<KxOrExpr>(expr);
      return n ? ElementClassOr(*n, self) : F;
    }
    case KxExprKind::Not: {
      const KxNotExpr* n = KxExprAs<KxNotExpr>(expr);
      // Negating an element outside the set does not make it a member: the answer is False for a
      // True or False operand alike.
      return n ? NotRule(self(n->GetOperand())) : F;
    }
    case KxExprKind::Const:
      return F;
    case KxExprKind::Recurs: {
      // Without descend the pattern is not opened and a recursive node answers False.
      const KxQMolBase* pattern = descend ? KxExprRecursPattern(*expr) : nullptr;
      return pattern && self(AnchoredAtomExpr(*pattern)) == T ? T : F;
    }
    default:
      return U;
  }
}

// Examines this one node and does not descend into And, Or or Not. Other kinds answer False, not
// Unknown, and atomicNum changes only with True.
KxExprTriState KxExprGetFixedElement(const KxExprBase* node, int32_t& atomicNum) {
  if (!node) return F;
  switch (node->GetKind()) {
    case KxExprKind::Element: return Take<KxElementExpr>(*node, atomicNum, kAtomicNum);
    case KxExprKind::AromElem: return Take<KxAromElemExpr>(*node, atomicNum, kAtomicNum);
    case KxExprKind::RingElem: return Take<KxRingElemExpr>(*node, atomicNum, kAtomicNum);
    case KxExprKind::AromRingElem: return Take<KxAromRingElemExpr>(*node, atomicNum, kAtomicNum);
    case KxExprKind::ElemMinHCount: return Take<KxElemMinHCountExpr>(*node, atomicNum, kAtomicNum);
    case KxExprKind::ElemCharge: return Take<KxElemChargeExpr>(*node, atomicNum, kAtomicNum);
    case KxExprKind::ElemMinDegree: return Take<KxElemMinDegreeExpr>(*node, atomicNum, kAtomicNum);
    case KxExprKind::AromElemMinDegree: return Take<KxAromElemMinDegreeExpr>(*node, atomicNum, kAtomicNum);
    default: return F;
  }
}

// Stops at the first atom whose analysis is True; Unknown counts as no, so the result is True or
// False, and False for a query without atoms.
KxExprTriState KxQueryAnyAtomExpr(const KxQMolBase& query, KxExprTreeAnalysis analysis) {
  for (KxIter<KxQAtomBase> a(query.GetQAtoms()); a; ++a)
    if (analysis(a->GetExpr()) == T) return T;
  return F;
}

// Judges the node itself by its reported kind, so a default bond nested inside an And or Or is not
// noticed.
bool KxExprIsDefaultEdge(const KxExprBase* node) {
  const int32_t kind = node ? node->GetKind() : 0;
  return kind == KxExprKind::DefaultEdge || kind == KxExprKind::RingDefaultEdge;
}

bool KxExprHasStereo(const KxExprBase* expr) {
  // The predicate turns down a stored value of 0 and nodes that report the stereo kind but are of
  // another class.
  return KxExprHasKind(expr, KxExprKind::Stereo, [](const KxExprBase& node) {
    const KxStereoExpr* n = KxExprAs<KxStereoExpr>(&node);
    return n && n->GetStereo() != 0;
  });
}

bool KxExprHasCisTransStereo(const KxExprBase* expr) {
  return KxExprHasKind(expr, KxExprKind::Stereo, [](const KxExprBase& node) {
    const KxStereoExpr* n = KxExprAs<KxStereoExpr>(&node);
    // A node of another class is given 0, which is not among the accepted values. This test is
    // narrower than KxExprHasStereo: a value of 1 passes there but not here.
    const int32_t v = n ? n->GetStereo() : 0;
    return v == 3 || v == 4 || v == 7 || v == 8;
  });
}

// Goes by whether an atom's expression can match hydrogen, not by hydrogen atoms drawn in the
// query.
bool KxQueryHasExplicitHydrogen(const KxQMolBase& query) {
  for (KxIter<KxQAtomBase> a(query.GetQAtoms()); a; ++a)
    if (KxExprCanMatchHydrogen(a->GetExpr())) return true;
  return false;
}

// Asks only whether such a condition occurs; use KxExprAnalyzeMinHCount when the count itself is
// needed.
bool KxQueryHasMinHCount(const KxQMolBase& query) {
  for (KxIter<KxQAtomBase> a(query.GetQAtoms()); a; ++a)
    if (KxExprHasMinHCount(a->GetExpr())) return true;
  return false;
}

}  // namespace KxChem
