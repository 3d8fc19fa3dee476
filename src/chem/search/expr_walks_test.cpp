// The tree walks: kinds found and collected, hydrogen questions, node counts, ring-size flags.
#include "chem/search/expr_walks.h"

#include <gtest/gtest.h>

#include <set>

#include "chem/search/expr_test_util.h"
#include "chem/search/query_expr_options.h"

namespace KxChemTest {
namespace expr_walks_test {

// Shorthand for a hydrogen-count node, where -1 leaves that bound open.
KxExprBase* H(int lo, int hi) { return new KxHCountExpr(lo, hi); }

TEST(ExprWalks, HasKindFindsNodesAndLogicalNodesThemselves) {
  // The hybridisation node sits below an Or and two Nots and the stereo node is the root's right
  // operand, so the lookups have to pass through all three logical node types.
  Tree tree(And(Or(Elem(6), Not(Not(new KxHybExpr(3)))), new KxStereoExpr(0)));
  EXPECT_TRUE(KxExprHasKind(tree.get(), KxExprKind::And));
  EXPECT_TRUE(KxExprHasKind(tree.get(), KxExprKind::Or));
  EXPECT_TRUE(KxExprHasKind(tree.get(), KxExprKind::Not));
  EXPECT_TRUE(KxExprHasKind(tree.get(), KxExprKind::Hyb));
  EXPECT_TRUE(KxExprHasHyb(tree.get()));
  EXPECT_TRUE(KxExprHasKind(tree.get(), KxExprKind::Element));
  EXPECT_FALSE(KxExprHasKind(tree.get(), KxExprKind::Charge));
  EXPECT_FALSE(KxExprHasKind32(tree.get()));
  // The predicate decides at the first node of the kind.
  EXPECT_FALSE(KxExprHasKind(tree.get(), KxExprKind::Stereo,
                             [](const KxExprBase& n) { return KxExprAs<KxStereoExpr>(&n)->GetStereo() != 0; }));
  // The Or is present, but the predicate's refusal becomes the answer.
  EXPECT_FALSE(KxExprHasKind(tree.get(), KxExprKind::Or, [](const KxExprBase&) { return false; }));
  EXPECT_FALSE(KxExprHasKind(nullptr, KxExprKind::Element));
  EXPECT_FALSE(KxExprHasHyb(nullptr));
}

TEST(ExprWalks, CanMatchHydrogen) {
  // The two negated Or rows mark the edge of the special case: with two elements hydrogen is ruled
  // out, while a charge node as the second operand makes the walk look inside and find the
  // hydrogen. The KxAromElemExpr row is false because just KxElementExpr nodes are checked.
  const struct {
    KxExprBase* tree;
    bool can;
  } rows[] = {
      {Elem(1), true},
      {Elem(6), false},
      {Not(Elem(1)), false},
      {Not(Elem(6)), false},  // the walk answers as the operand does
      {Or(Elem(1), Elem(6)), true},
      {Or(Not(Elem(1)), Elem(6)), false},
      {Not(Or(Elem(6), Elem(1))), false},
      {Not(Or(Elem(1), new KxChargeExpr(0))), true},
      {And(new KxChargeExpr(0), Elem(1)), true},
      {new KxAromElemExpr(false, 1), false},
      {nullptr, false},
  };
  for (const auto& r : rows) {
    // The rows hold raw pointers, and each one is given to a Tree only when its turn comes. The
    // streamed Dump runs only if the expectation fails.
    Tree tree(r.tree);
    EXPECT_EQ(KxExprCanMatchHydrogen(tree.get()), r.can) << Dump(tree.get());
  }
}

TEST(ExprWalks, HasMinHCount) {
  // H(0, -1) beside H(-1, -1) shows that a minimum of 0 counts as present and a negative one does
  // not. The Not row shows that negation leaves the answer as it is.
  const struct {
    KxExprBase* tree;
    bool demands;
  } rows[] = {
      {H(2, 2), false},         {H(1, -1), true},          {H(0, -1), true},
      {H(-1, -1), false},       {H(-1, 3), false},         {new KxImplicitExpr(0), false},
      {new KxImplicitExpr(1), true}, {new KxMinHCountExpr(0), true}, {new KxElemMinHCountExpr(7, 1), true},
      {Not(H(1, -1)), true},    {Or(Elem(6), And(Elem(7), new KxMinHCountExpr(1))), true},
      {Elem(6), false},         {nullptr, false},
  };
  for (const auto& r : rows) {
    Tree tree(r.tree);
    EXPECT_EQ(KxExprHasMinHCount(tree.get()), r.demands) << Dump(tree.get());
  }
}

TEST(ExprWalks, KindsAndNodeCountsOfTreesAndQueries) {
  std::set<int32_t> kinds;
  KxExprCollectKinds(nullptr, kinds, nullptr);
  EXPECT_TRUE(kinds.empty());
  EXPECT_EQ(KxCountExprNodes(nullptr), 0u);
  // Seven nodes: two Ands, an Or, a Not, and the element, charge and ring leaves. The null operand
  // adds nothing, and the repeated And leaves six distinct kinds.
  Tree tree(And(Or(Elem(6), Not(new KxChargeExpr(1))), And(nullptr, new KxRingExpr(true))));
  KxExprCollectKinds(tree.get(), kinds, nullptr);
  EXPECT_EQ(kinds, (std::set<int32_t>{1, 2, 3, 5, 11, 16}));
  EXPECT_EQ(KxCountExprNodes(tree.get()), 7u);
  // Starting from 10 proves that the count is added to and not overwritten: 10 + 7 = 17.
  unsigned count = 10;
  KxCountExprNodesInto(tree.get(), count);
  EXPECT_EQ(count, 17u);

  // Acetic acid, atoms Aromaticity | AtomicNumber | FormalCharge, bonds Aromaticity | BondOrder.
  auto mol = Smiles("CC(=O)[O-]");
  KxDefaultQMol query(*mol);
  ASSERT_TRUE(query.BuildQueryExprs(KxQueryExprOptions::DefaultAtoms, KxQueryExprOptions::DefaultBonds));
  std::set<int32_t> atomKinds, bondKinds;
  // The four kinds are And, element, aromaticity and charge; the charge comes from the one charged
  // oxygen.
  EXPECT_EQ(KxQueryAtomExprKinds(query, atomKinds), 4u);
  EXPECT_EQ(atomKinds, (std::set<int32_t>{1, 5, 7, 11}));
  EXPECT_EQ(KxQueryBondExprKinds(query, bondKinds), 3u);
  EXPECT_EQ(bondKinds, (std::set<int32_t>{1, 7, 24}));
  // Atoms: three of And(Elem, Arom), one And(And(Elem, Arom), Charge); bonds: And(Arom, Order).
  EXPECT_EQ(KxQueryCountExprNodes(query), 3u * 3 + 5 + 3u * 3);
  EXPECT_TRUE(KxQueryHasExprKind(query, KxExprKind::Charge, true, false));
  EXPECT_FALSE(KxQueryHasExprKind(query, KxExprKind::Charge, false, true));
  EXPECT_TRUE(KxQueryHasExprKind(query, KxExprKind::BondOrder, false, true));
  EXPECT_FALSE(KxQueryHasExprKind(query, KxExprKind::BondOrder, true, false));
  // The only charge in the molecule is negative, so a test for a positive one fails although the
  // kind is there.
  EXPECT_FALSE(KxQueryHasExprKind(query, KxExprKind::Charge, true, false,
                                  [](const KxExprBase& n) { return KxExprAs<KxChargeExpr>(&n)->GetCharge() > 0; }));
  // A missing expression is passed over and counts nothing.
  Items(query.GetQBonds())[0]->SetExpr(nullptr);
  // Dropping one three-node bond expression takes the total from 23 to 20.
  EXPECT_EQ(KxQueryCountExprNodes(query), 3u * 3 + 5 + 2u * 3);
}

TEST(ExprWalks, SmallestRingFlagsAreClearedEverywhereButInsideOtherNodes) {
  auto mol = Smiles("C1CC1");
  KxDefaultQMol query(*mol);
  std::vector<KxQAtomBase*> atoms = Items(query.GetQAtoms());
  // The size nodes are placed under a Not and in an Or's left branch, so both the loop and the
  // recursive call have to reach them.
  atoms[0]->SetExpr(Tree(And(Not(new KxSizeExpr(6, true)), Or(new KxSizeExpr(5, true), Elem(6)))).get());
  atoms[1]->SetExpr(Tree(new KxSizeExpr(3, true)).get());
  KxQMolClearSmallestRingFlags(query);
  EXPECT_EQ(Dump(atoms[0]->GetExpr()), "And(Not(Size(6,0)),Or(Size(5,0),Elem(6)))");
  EXPECT_EQ(Dump(atoms[1]->GetExpr()), "Size(3,0)");
  // An atom that had no expression still has none after the clearing.
  EXPECT_EQ(atoms[2]->GetExpr(), nullptr);
}

}  // namespace expr_walks_test
}  // namespace KxChemTest
