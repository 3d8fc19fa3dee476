/*
 * Shrinks query trees by replacing an And of two simple tests with one node that checks both. The
 * four tree fusers (atom, bond and their screen forms) share one frame and differ in their list of
 * pair fusions and in how they treat a Not. The frame works bottom up: it fuses the operands,
 * stores smaller ones back into the tree it was given, then tries the list on the root. The input
 * may therefore change even when the result is not used. A result is a newly allocated tree that
 * shares no node with the input, and null means there was nothing to offer.
 */
#include "chem/search/expr_fusion.h"

#include <cstddef>
#include <typeinfo>

#include "chem/search/expr_cast.h"
#include "chem/search/expr_nodes.h"
#include "chem/search/expr_walks.h"

namespace KxChem {

// Looks at the two direct operands only, left before right, and checks the exact class as well as
// the kind, because a node may report a kind without being of its class.
template <class T>
const T* KxAndExprFindChild(const KxExprBase* node, int32_t kind) {
  const KxAndExpr* root = KxExprAs<KxAndExpr>(node);
  if (!root) return nullptr;
  for (const KxExprBase* operand : {root->GetLeft(), root->GetRight()})
    if (operand && operand->GetKind() == kind && typeid(*operand) == typeid(T)) return static_cast<const T*>(operand);
  return nullptr;
}

// The template is defined in this source file, so other source files can rely only on the classes
// instantiated here; using it elsewhere with a further class needs another line.
template const KxAromElemExpr* KxAndExprFindChild<KxAromElemExpr>(const KxExprBase*, int32_t);
template const KxAromaticExpr* KxAndExprFindChild<KxAromaticExpr>(const KxExprBase*, int32_t);
template const KxBondOrderExpr* KxAndExprFindChild<KxBondOrderExpr>(const KxExprBase*, int32_t);
template const KxElementExpr* KxAndExprFindChild<KxElementExpr>(const KxExprBase*, int32_t);
template const KxHCountExpr* KxAndExprFindChild<KxHCountExpr>(const KxExprBase*, int32_t);
template const KxMinDegreeExpr* KxAndExprFindChild<KxMinDegreeExpr>(const KxExprBase*, int32_t);
template const KxRingExpr* KxAndExprFindChild<KxRingExpr>(const KxExprBase*, int32_t);

namespace {

// The two operands of an And as an A and a B, in either order; make builds the fused node.
template <class A, class B, class Make>
KxExprBase* FusePair(const KxExprBase* node, Make make) {
  // A and B are different classes, so finding both means that they are the And's two operands.
  // Nothing else hangs below the And, and the fused node loses no condition.
  const A* a = KxAndExprFindChild<A>(node);
  const B* b = a ? KxAndExprFindChild<B>(node) : nullptr;
  return b ? make(*a, *b) : nullptr;
}

KxExprBase* FuseElemArom(const KxExprBase* node) {
  return FusePair<KxElementExpr, KxAromaticExpr>(node, [](const KxElementExpr& e, const KxAromaticExpr& a) {
    // The flag comes first here, while the two larger nodes below take the atomic number first.
    // Swapped arguments would still compile, as int and bool convert to each other.
    return new KxAromElemExpr(a.GetAromatic(), e.GetAtomicNum());
  });
}

KxExprBase* FuseAromElemRing(const KxExprBase* node) {
  return FusePair<KxAromElemExpr, KxRingExpr>(node, [](const KxAromElemExpr& e, const KxRingExpr& r) {
    return new KxAromRingElemExpr(e.GetAtomicNum(), e.GetAromatic(), r.GetInRing());
  });
}

KxExprBase* FuseAromElemMinDegree(const KxExprBase* node) {
  return FusePair<KxAromElemExpr, KxMinDegreeExpr>(node, [](const KxAromElemExpr& e, const KxMinDegreeExpr& d) {
    return new KxAromElemMinDegreeExpr(e.GetAtomicNum(), e.GetAromatic(), d.GetMinimum());
  });
}

KxExprBase* FuseRingAromBondOrder(const KxExprBase* node) {
  return FusePair<KxRingExpr, KxAromBondOrderExpr>(node, [](const KxRingExpr& r, const KxAromBondOrderExpr& b) {
    return new KxAromRingBondOrderExpr(b.GetOrder(), b.GetAromatic(), r.GetInRing());
  });
}

// And(ring false, default bond) rejects the aromatic ring bonds that the fused node accepts.
KxExprBase* FuseRingDefaultEdge(const KxExprBase* node) {
  return FusePair<KxRingExpr, KxDefaultEdgeExpr>(node, [](const KxRingExpr& r, const KxDefaultEdgeExpr&) {
    return r.GetInRing() ? new KxRingDefaultEdgeExpr(true) : nullptr;
  });
}

// And(constant true, x) answers as x.
KxExprBase* DropConst(const KxExprBase* node) {
  const KxAndExpr* root = KxExprAs<KxAndExpr>(node);
  if (!root) return nullptr;
  const KxExprBase* left = root->GetLeft();
  const KxExprBase* right = root->GetRight();
  // Returns a copy because the root keeps its operands. A constant beside a null operand is left
  // alone, as there is nothing to stand for the And.
  if (KxExprAs<KxConstExpr>(left) && right) return right->CreateCopy();
  if (KxExprAs<KxConstExpr>(right) && left) return left->CreateCopy();
  return nullptr;
}

using Fuser = KxExprBase* (*)(KxExprBase* tree);
using PairFusion = KxExprBase* (*)(const KxExprBase* node);

struct FusionList {
  const PairFusion* fusions;
  size_t size;
};

// Replaces an operand by its fused form when that has fewer nodes; set is SetLeft or SetRight.
void FuseOperand(KxAndExpr& root, KxExprBase* operand, Fuser self, void (KxAndExpr::*set)(KxExprBase*)) {
  // Counted before the recursive call, which can shrink the operand in place; the result must be
  // measured against the original size.
  const unsigned nodes = KxCountExprNodes(operand);
  if (nodes <= 1) return;
  // An operand that is an Or yields null, so nothing below an Or gets fused.
  KxExprBase* fused = self(operand);
  if (fused && KxCountExprNodes(fused) < nodes)
    (root.*set)(fused);
  else
    delete fused;
}

// The frame the four fusers share, for a tree whose root is an And.
KxExprBase* FuseAnd(KxAndExpr& root, Fuser self, FusionList list) {
  // Operands go first because their fused form may complete a pair at the root. With the screen
  // atom list, And(And(Elem 6, aromatic true), minimum degree 3) has 5 nodes; the left operand
  // becomes one aromatic-element node, leaving 3, and the root then fuses to a single node holding
  // 6, true and 3.
  FuseOperand(root, root.GetLeft(), self, &KxAndExpr::SetLeft);
  FuseOperand(root, root.GetRight(), self, &KxAndExpr::SetRight);
  // Three nodes are the And and two leaves. The limit also holds back the dropping of a constant:
  // beside an Or of two tests the tree has 5 nodes and keeps its constant. The fusions in a list
  // need different class pairs, so at most one applies and their order does not change the result.
  if (KxCountExprNodes(&root) == 3)
    for (size_t i = 0; i < list.size; ++i)
      if (KxExprBase* fused = list.fusions[i](&root)) return fused;
  // Read again, since the calls above may have replaced either operand.
  const KxExprBase* left = root.GetLeft();
  const KxExprBase* right = root.GetRight();
  // Not null even when nothing was fused, so a caller has to compare node counts to learn whether
  // the result is smaller.
  return new KxAndExpr(left ? left->CreateCopy() : nullptr, right ? right->CreateCopy() : nullptr);
}

// A Not of a lone ring (or, for bonds, aromatic) test as that test with its flag inverted.
KxExprBase* InvertLoneFlag(const KxNotExpr& node, bool aromaticToo) {
  const KxExprBase* operand = node.GetOperand();
  if (const KxRingExpr* r = KxExprAs<KxRingExpr>(operand)) return new KxRingExpr(!r->GetInRing());
  if (aromaticToo)
    if (const KxAromaticExpr* a = KxExprAs<KxAromaticExpr>(operand)) return new KxAromaticExpr(!a->GetAromatic());
  return nullptr;
}

bool IsTrivial(const KxExprBase* tree) { return KxCountExprNodes(tree) <= 1; }

}  // namespace

KxExprBase* KxFuseElemHCount(const KxExprBase* node) {
  return FusePair<KxElementExpr, KxHCountExpr>(node, [](const KxElementExpr& e, const KxHCountExpr& h) {
    // A negative bound is absent. A count of 2 or more, (2, -1), becomes a minimum of 2; (2, 2),
    // (-1, 3) and the bare (-1, -1) say something a minimum cannot express and stay unfused.
    const bool minimumOnly = h.GetMinimum() >= 0 && h.GetMaximum() < 0;
    return minimumOnly ? new KxElemMinHCountExpr(e.GetAtomicNum(), h.GetMinimum()) : nullptr;
  });
}

KxExprBase* KxFuseElemMinHCount(const KxExprBase* node) {
  return FusePair<KxElementExpr, KxMinHCountExpr>(node, [](const KxElementExpr& e, const KxMinHCountExpr& h) {
    return new KxElemMinHCountExpr(e.GetAtomicNum(), h.GetMinimum());
  });
}

KxExprBase* KxFuseRingElem(const KxExprBase* node) {
  return FusePair<KxElementExpr, KxRingExpr>(node, [](const KxElementExpr& e, const KxRingExpr& r) {
    return new KxRingElemExpr(e.GetAtomicNum(), r.GetInRing());
  });
}

KxExprBase* KxFuseElemCharge(const KxExprBase* node) {
  return FusePair<KxElementExpr, KxChargeExpr>(node, [](const KxElementExpr& e, const KxChargeExpr& c) {
    return new KxElemChargeExpr(e.GetAtomicNum(), c.GetCharge());
  });
}

KxExprBase* KxFuseElemMinDegree(const KxExprBase* node) {
  return FusePair<KxElementExpr, KxMinDegreeExpr>(node, [](const KxElementExpr& e, const KxMinDegreeExpr& d) {
    return new KxElemMinDegreeExpr(e.GetAtomicNum(), d.GetMinimum());
  });
}

KxExprBase* KxFuseAromBondOrder(const KxExprBase* node) {
  return FusePair<KxBondOrderExpr, KxAromaticExpr>(node, [](const KxBondOrderExpr& b, const KxAromaticExpr& a) {
    return new KxAromBondOrderExpr(b.GetOrder(), a.GetAromatic());
  });
}

KxExprBase* KxFuseRingBondOrder(const KxExprBase* node) {
  return FusePair<KxBondOrderExpr, KxRingExpr>(node, [](const KxBondOrderExpr& b, const KxRingExpr& r) {
    return new KxRingBondOrderExpr(b.GetOrder(), r.GetInRing());
  });
}

KxExprBase* KxFuseAtomExpr(KxExprBase* tree) {
  // No entry here builds an aromatic-element node, so the last two apply only when the tree
  // already contains one.
  static const PairFusion kFusions[] = {KxFuseRingElem,      KxFuseElemHCount,      KxFuseElemMinHCount,
                                        KxFuseElemCharge,    KxFuseElemMinDegree,   FuseAromElemMinDegree,
                                        FuseAromElemRing};
  if (IsTrivial(tree)) return nullptr;
  if (KxAndExpr* root = KxExprAs<KxAndExpr>(tree)) return FuseAnd(*root, KxFuseAtomExpr, {kFusions, std::size(kFusions)});
  // For atoms a negated ring test is inverted but a negated aromatic test is kept, and the operand
  // of any other Not is not fused.
  if (const KxNotExpr* n = KxExprAs<KxNotExpr>(tree)) return InvertLoneFlag(*n, false);
  return nullptr;
}

KxExprBase* KxFuseBondExpr(KxExprBase* tree) {
  static const PairFusion kFusions[] = {DropConst, FuseRingDefaultEdge, KxFuseRingBondOrder, KxFuseAromBondOrder};
  if (IsTrivial(tree)) return nullptr;
  if (KxAndExpr* root = KxExprAs<KxAndExpr>(tree)) return FuseAnd(*root, KxFuseBondExpr, {kFusions, std::size(kFusions)});
  if (KxNotExpr* n = KxExprAs<KxNotExpr>(tree)) {
    if (KxExprBase* inverted = InvertLoneFlag(*n, true)) return inverted;
    KxExprBase* operand = n->GetOperand();
    // Unlike the atom form, this one descends through a Not. The operand's size is taken after the
    // call, so a result that merely copies an operand already shrunk in place is not smaller and
    // is deleted.
    KxExprBase* fused = KxFuseBondExpr(operand);
    if (fused && KxCountExprNodes(fused) < KxCountExprNodes(operand)) return new KxNotExpr(fused);
    delete fused;
  }
  return nullptr;
}

KxExprBase* KxFuseScreenAtomExpr(KxExprBase* tree) {
  // The first fusion feeds the last two, so nesting matters: And(And(Elem 7, aromatic true), ring
  // true) ends as one node, while And(And(Elem 7, ring true), aromatic true) keeps its 5, as
  // element and ring have no fusion in this list.
  static const PairFusion kFusions[] = {FuseElemArom, KxFuseElemMinDegree, KxFuseElemCharge, FuseAromElemRing,
                                        FuseAromElemMinDegree};
  if (IsTrivial(tree)) return nullptr;
  KxAndExpr* root = KxExprAs<KxAndExpr>(tree);
  return root ? FuseAnd(*root, KxFuseScreenAtomExpr, {kFusions, std::size(kFusions)}) : nullptr;
}

KxExprBase* KxFuseScreenBondExpr(KxExprBase* tree) {
  // Order and aromaticity fuse first and can then take in a ring test, so And(And(order 1,
  // aromatic false), ring true) ends as one node. A Not at the root gives null, as in the screen
  // form for atoms.
  static const PairFusion kFusions[] = {KxFuseAromBondOrder, KxFuseRingBondOrder, FuseRingAromBondOrder};
  if (IsTrivial(tree)) return nullptr;
  KxAndExpr* root = KxExprAs<KxAndExpr>(tree);
  return root ? FuseAnd(*root, KxFuseScreenBondExpr, {kFusions, std::size(kFusions)}) : nullptr;
}

}  // namespace KxChem
