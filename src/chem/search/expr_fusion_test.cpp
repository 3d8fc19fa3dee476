// The pair fusions, the four fusers and the two rewriting passes over whole queries.
#include "chem/search/expr_fusion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chem/search/expr_test_util.h"
#include "chem/search/expr_walks.h"
#include "chem/search/query_expr_options.h"
#include "chem/search/query_rewrite.h"

namespace KxChemTest {
namespace expr_fusion_test {

// Checks which trees fusing rewrites and which it leaves alone, by comparing text dumps of the
// results. Small builders make single nodes; Fused and Paired run one fusion over a tree they take
// over, so table rows hand in raw nodes that are gone afterwards. The first tests work on loose
// trees. The later ones set trees on the atoms and bonds of a parsed molecule, run a rewriting
// pass and read the dumps back by index, so the expected lines depend on the order of atoms in the
// SMILES string.
KxExprBase* Arom(bool a) { return new KxAromaticExpr(a); }
KxExprBase* Ring(bool r) { return new KxRingExpr(r); }
KxExprBase* Order(int o) { return new KxBondOrderExpr(o); }
KxExprBase* H(int lo, int hi) { return new KxHCountExpr(lo, hi); }
KxExprBase* MinDegree(int d) { return new KxMinDegreeExpr(d); }

// Takes ownership of tree, because a fuser returns a new tree or null and leaves its input with
// the caller. Both are freed on return. A null result dumps as "null", which lets a row expect
// that nothing applies.
std::string Fused(KxExprBase* (*fuse)(KxExprBase*), KxExprBase* tree) {
  Tree owned(tree);
  Tree result(fuse(owned.get()));
  return Dump(result.get());
}

// Owns its input as Fused does, but serves the pair fusions: their parameter is const, so their
// function type does not fit Fused.
std::string Paired(KxExprBase* (*fuse)(const KxExprBase*), KxExprBase* tree) {
  Tree owned(tree);
  Tree result(fuse(owned.get()));
  return Dump(result.get());
}

TEST(ExprFusion, PairFusionsTakeEitherOrder) {
  // Rows hold only bare operands as raw pointers; the loop joins them under an And or Or and has
  // to see that each one is freed once.
  const struct {
    KxExprBase* (*fuse)(const KxExprBase*);
    KxExprBase* a;
    KxExprBase* b;
    const char* fused;
  } rows[] = {
      {KxFuseElemHCount, Elem(7), H(1, -1), "ElemMinH(7,1)"},
      {KxFuseElemMinHCount, Elem(7), new KxMinHCountExpr(2), "ElemMinH(7,2)"},
      {KxFuseRingElem, Elem(8), Ring(false), "RingElem(8,0)"},
      {KxFuseElemCharge, Elem(7), new KxChargeExpr(1), "ElemCharge(7,1)"},
      {KxFuseElemMinDegree, Elem(6), MinDegree(3), "ElemMinDegree(6,3)"},
      {KxFuseAromBondOrder, Order(2), Arom(false), "AromOrder(2,0)"},
      {KxFuseRingBondOrder, Order(1), Ring(true), "RingOrder(1,1)"},
  };
  for (const auto& r : rows) {
    // Copies go in because Paired frees the tree it gets, and both operands are needed again for
    // the checks that follow.
    EXPECT_EQ(Paired(r.fuse, And(r.a->CreateCopy(), r.b->CreateCopy())), r.fused);
    EXPECT_EQ(Paired(r.fuse, And(r.b->CreateCopy(), r.a->CreateCopy())), r.fused);
    EXPECT_EQ(Paired(r.fuse, Or(r.a->CreateCopy(), r.b->CreateCopy())), "null");
    // Two tests of the same class are no pair, so finding one half must not be enough. The And
    // takes r.a itself, which frees it, so this has to stay the last use of r.a.
    EXPECT_EQ(Paired(r.fuse, And(r.a, r.a->CreateCopy())), "null");
    // Only copies of b went into trees, so the original is still to be freed here.
    delete r.b;
  }
  // An exact count, a range and a count without a minimum stay beside their element.
  for (KxExprBase* h : {H(1, 1), H(-1, -1), H(1, 3), H(-1, 2)})
    EXPECT_EQ(Paired(KxFuseElemHCount, And(Elem(7), h)), "null");
  // Zero is a real minimum, while -1 stands for a missing bound. H(0,-1) therefore fuses, and
  // H(-1,2) above does not.
  EXPECT_EQ(Paired(KxFuseElemHCount, And(Elem(7), H(0, -1))), "ElemMinH(7,0)");
}

TEST(ExprFusion, FindChildLooksLeftFirst) {
  // Both operands are elements, so the number returned tells which side is tried first: 6 comes
  // from the left.
  Tree tree(And(Elem(6), Elem(7)));
  EXPECT_EQ(KxAndExprFindChild<KxElementExpr>(tree.get())->GetAtomicNum(), 6);
  EXPECT_EQ(KxAndExprFindChild<KxRingExpr>(tree.get()), nullptr);
  // The left operand is a charge test, so the search has to go on to the right one to find the
  // ring test.
  Tree mixed(And(new KxChargeExpr(0), Ring(true)));
  EXPECT_TRUE(KxAndExprFindChild<KxRingExpr>(mixed.get())->GetInRing());
  // Either operand would fit by class, but the root is an Or, so the answer is null.
  Tree notAnd(Or(Ring(true), Ring(true)));
  EXPECT_EQ(KxAndExprFindChild<KxRingExpr>(notAnd.get()), nullptr);
  EXPECT_EQ(KxAndExprFindChild<KxRingExpr>(nullptr), nullptr);
}

TEST(ExprFusion, Fusers) {
  using Fuser = KxExprBase* (*)(KxExprBase*);
  const Fuser atom = KxFuseAtomExpr, bond = KxFuseBondExpr, screenAtom = KxFuseScreenAtomExpr,
              screenBond = KxFuseScreenBondExpr;
  // Each tree is freed by its one run through Fused. Nested rows show the bottom-up order: in
  // And(And(Const,DefaultEdge),Ring(1)) the inner And shrinks to DefaultEdge, and the three nodes
  // left then fuse to RingDefaultEdge(1).
  const struct {
    Fuser fuse;
    KxExprBase* tree;
    const char* result;
  } rows[] = {
      {atom, nullptr, "null"},
      {atom, Elem(6), "null"},
      {atom, And(Elem(6), MinDegree(3)), "ElemMinDegree(6,3)"},
      {atom, And(Elem(7), H(1, 1)), "And(Elem(7),H(1,1))"},
      {atom, And(Elem(7), H(1, -1)), "ElemMinH(7,1)"},
      {atom, And(Elem(6), Arom(true)), "And(Elem(6),Arom(1))"},
      {atom, And(new KxAromElemExpr(true, 6), Ring(true)), "AromRingElem(6,1,1)"},
      {atom, And(new KxAromElemExpr(true, 6), MinDegree(3)), "AromElemMinDegree(6,1,3)"},
      {atom, And(And(Elem(6), Ring(true)), MinDegree(3)), "And(RingElem(6,1),MinDegree(3))"},
      {atom, And(Or(Elem(6), Elem(7)), And(Elem(8), new KxChargeExpr(-1))), "And(Or(Elem(6),Elem(7)),ElemCharge(8,-1))"},
      {atom, Not(Ring(true)), "Ring(0)"},
      {atom, Not(Arom(true)), "null"},
      {atom, Not(And(Elem(6), Ring(true))), "null"},
      {atom, Or(And(Elem(6), Ring(true)), Elem(7)), "null"},
      {bond, And(new KxDefaultEdgeExpr, new KxConstExpr), "DefaultEdge"},
      {bond, And(new KxConstExpr, Order(2)), "Order(2)"},
      {bond, And(Ring(true), new KxDefaultEdgeExpr), "RingDefaultEdge(1)"},
      // Without the ring flag the fused node would also take aromatic ring bonds.
      {bond, And(Ring(false), new KxDefaultEdgeExpr), "And(Ring(0),DefaultEdge)"},
      {bond, And(Order(1), Ring(false)), "RingOrder(1,0)"},
      {bond, And(Arom(true), Order(4)), "AromOrder(4,1)"},
      {bond, Not(Ring(true)), "Ring(0)"},
      {bond, Not(Arom(false)), "Arom(1)"},
      {bond, Not(And(Order(1), Ring(true))), "Not(RingOrder(1,1))"},
      {bond, Not(And(Order(1), new KxStereoExpr(1))), "null"},
      {bond, Not(Order(1)), "null"},
      {bond, And(And(new KxConstExpr, new KxDefaultEdgeExpr), Ring(true)), "RingDefaultEdge(1)"},
      {screenAtom, And(Elem(6), Arom(false)), "AromElem(0,6)"},
      {screenAtom, And(And(And(Elem(6), Arom(true)), Ring(true)), MinDegree(3)),
       "And(AromRingElem(6,1,1),MinDegree(3))"},
      {screenAtom, And(Elem(6), new KxChargeExpr(1)), "ElemCharge(6,1)"},
      {screenAtom, And(Elem(6), Ring(true)), "And(Elem(6),Ring(1))"},
      {screenAtom, Not(Ring(true)), "null"},
      {screenBond, And(And(Order(2), Arom(false)), Ring(true)), "AromRingOrder(2,0,1)"},
      {screenBond, And(Order(1), Ring(true)), "RingOrder(1,1)"},
      {screenBond, And(Ring(true), new KxDefaultEdgeExpr), "And(Ring(1),DefaultEdge)"},
      {screenBond, Not(Ring(true)), "null"},
  };
  for (const auto& r : rows) {
    // Dumped before the call because Fused frees r.tree; building the failure message from the
    // tree afterwards would read freed memory.
    const std::string before = Dump(r.tree);
    EXPECT_EQ(Fused(r.fuse, r.tree), r.result) << before;
  }
}

// Trees by atom, then by bond, in query order.
std::vector<std::string> Dumps(const KxQMolBase& query) {
  // Bond i ends up at index atom count + i: with five atoms and four bonds, bond 0 is entry 5.
  std::vector<std::string> out = AtomDumps(query);
  for (std::string& b : BondDumps(query)) out.push_back(std::move(b));
  return out;
}

TEST(QueryRewrite, MinimumDegreeAndSmartsFusions) {
  // Isobutane's centre has three neighbours; 2-methylpropan-2-amine style trees on the rest.
  auto mol = Smiles("CC(C)(C)N");
  KxDefaultQMol query(*mol);
  std::vector<KxQAtomBase*> atoms = Items(query.GetQAtoms());
  std::vector<KxQBondBase*> bonds = Items(query.GetQBonds());
  // Gives every atom a bare element test, so the expected dumps rest only on trees set in this
  // test. The temporary Tree ends with the statement, so the query has to keep a copy of its own.
  for (KxQAtomBase* a : atoms) a->SetExpr(Tree(Elem(int(a->GetAtomicNum()))).get());
  // Atom 0 has one neighbour and gains no minimum degree, so its tree stays at three nodes and
  // fuses to RingElem(6,0).
  atoms[0]->SetExpr(Tree(And(Elem(6), Ring(false))).get());
  atoms[4]->SetExpr(Tree(And(Elem(7), H(2, 2))).get());
  bonds[0]->SetExpr(Tree(And(new KxDefaultEdgeExpr, new KxConstExpr)).get());
  bonds[1]->SetExpr(Tree(Not(Ring(true))).get());
  bonds[2]->SetExpr(Tree(new KxDefaultEdgeExpr).get());
  // The Not becomes Ring(0) first. Ring(0) beside the default bond then stays an And, because that
  // pair fuses only with the ring flag set.
  bonds[3]->SetExpr(Tree(And(Not(Ring(true)), new KxDefaultEdgeExpr)).get());
  // Atom 1 is bonded to atoms 0, 2, 3 and 4, so it gains a minimum degree of 4, which fuses with
  // its element to ElemMinDegree(6,4). The other atoms have one neighbour each.
  EXPECT_TRUE(KxAddMinDegreeExprs(query));
  EXPECT_EQ(Dumps(query), (std::vector<std::string>{"RingElem(6,0)", "ElemMinDegree(6,4)", "Elem(6)", "Elem(6)",
                                                    "And(Elem(7),H(2,2))", "DefaultEdge", "Ring(0)", "DefaultEdge",
                                                    "And(Ring(0),DefaultEdge)"}));

  // A minimum degree anywhere in the tree, even under an Or, keeps the step away.
  atoms[1]->SetExpr(Tree(Or(Elem(6), MinDegree(1))).get());
  EXPECT_TRUE(KxAddMinDegreeExprs(query));
  EXPECT_EQ(AtomDumps(query)[1], "Or(Elem(6),MinDegree(1))");
}

TEST(QueryRewrite, MinimumDegreeNeedsThreeNeighboursAndAFreeLevel) {
  // Atoms 0 to 3 are isobutane with atom 1 as its centre; atoms 4 to 6 are propane with atom 5 in
  // the middle.
  auto mol = Smiles("CC(C)C.CCC");
  KxDefaultQMol query(*mol);
  std::vector<KxQAtomBase*> atoms = Items(query.GetQAtoms());
  for (KxQAtomBase* a : atoms) a->SetExpr(Tree(Elem(6)).get());
  // A tree of the tallest kept height cannot take the extra level; it stays as it is.
  KxExprBase* tall = Elem(6);
  // The tree starts at height 1 and grows one level a pass, so KxMaxExprHeight - 1 passes bring it
  // exactly to the limit.
  for (unsigned i = 1; i < KxMaxExprHeight; ++i) tall = Or(tall, Elem(6));
  Tree tallTree(tall);
  atoms[1]->SetExpr(*tallTree);
  EXPECT_TRUE(KxAddMinDegreeExprs(query));
  // Atom 1 has the three neighbours the step asks for, but an And over this tree would be one
  // level above the limit, so the height has to be unchanged.
  EXPECT_EQ(KxExprHeight(atoms[1]->GetExpr()), KxMaxExprHeight);
  EXPECT_FALSE(KxExprHasKind(atoms[1]->GetExpr(), KxExprKind::MinDegree));
  for (size_t i : {0, 2, 3, 4, 5, 6}) EXPECT_EQ(Dump(atoms[i]->GetExpr()), "Elem(6)") << i;
  // The propane centre has two neighbours only.
  KxDefaultQMol again(*mol);
  for (KxQAtomBase* a : Items(again.GetQAtoms())) a->SetExpr(Tree(Elem(6)).get());
  // An atom without a tree has to come out without one: the pass must not make up a test for it.
  Items(again.GetQAtoms())[0]->SetExpr(nullptr);
  KxPrepareScreenQuery(again);
  EXPECT_EQ(AtomDumps(again), (std::vector<std::string>{"null", "ElemMinDegree(6,3)", "Elem(6)", "Elem(6)",
                                                        "Elem(6)", "Elem(6)", "Elem(6)"}));
}

TEST(QueryRewrite, ScreenPreparationAddsRingTestsWhereTreesFixAliphatic) {
  // Toluene beside cyclohexanol: aromatic ring, aliphatic ring, chain atoms.
  auto mol = Smiles("Cc1ccccc1.OC1CCCCC1");
  // Atoms 0 to 6 are the toluene, 7 is the oxygen and 8 to 13 are the cyclohexane carbons. Bonds 0
  // and 7 are the two outside the rings.
  KxDefaultQMol query(*mol);
  ASSERT_TRUE(query.BuildQueryExprs(KxQueryExprOptions::DefaultAtoms, KxQueryExprOptions::DefaultBonds));
  std::vector<KxQBondBase*> bonds = Items(query.GetQBonds());
  // One ring bond says nothing about aromaticity.
  bonds[8]->SetExpr(Tree(Order(1)).get());
  // Cleared so that the last check of the test shows that the pass itself sets it again.
  query.SetPerceived(1, false);
  EXPECT_TRUE(KxPrepareScreenQuery(query));
  const std::vector<std::string> atoms = AtomDumps(query);
  EXPECT_EQ(atoms[0], "AromElem(0,6)");  // chain methyl
  EXPECT_EQ(atoms[1], "AromElemMinDegree(6,1,3)") << "aromatic, no ring test";
  EXPECT_EQ(atoms[2], "AromElem(1,6)");
  EXPECT_EQ(atoms[7], "AromElem(0,8)");                                  // hydroxyl oxygen
  // No node kind holds element, aromatic flag, minimum degree and ring together, so the ring test
  // stays beside the fused node.
  EXPECT_EQ(atoms[8], "And(AromElemMinDegree(6,0,3),Ring(1))") << "aliphatic ring atom, three neighbours";
  EXPECT_EQ(atoms[9], "AromRingElem(6,0,1)");
  const std::vector<std::string> bondDumps = BondDumps(query);
  EXPECT_EQ(bondDumps[0], "AromOrder(1,0)");      // chain bond
  EXPECT_EQ(bondDumps[1], "Arom(1)");             // aromatic ring bond: fixed aromatic
  EXPECT_EQ(bondDumps[8], "RingOrder(1,1)");      // ring bond without an aromatic test
  EXPECT_EQ(bondDumps[9], "AromRingOrder(1,0,1)");  // aliphatic ring bond
  EXPECT_TRUE(query.IsPerceived(1));
}

TEST(QueryRewrite, SingleNodeTreesStayAsTheyAre) {
  auto mol = Smiles("C1CCCCC1");
  KxDefaultQMol query(*mol);
  // Every atom of the ring has two neighbours, so no minimum degree is added, and a lone node has
  // no partner to fuse with.
  for (KxQAtomBase* a : Items(query.GetQAtoms())) a->SetExpr(Tree(new KxConstExpr).get());
  for (KxQBondBase* b : Items(query.GetQBonds())) b->SetExpr(Tree(Arom(false)).get());
  KxQMolTmplt copy(query);
  // Runs on the copy so that query still holds the untouched trees to compare with.
  EXPECT_TRUE(KxAddMinDegreeExprs(copy));
  EXPECT_EQ(Dumps(copy), Dumps(query));
}

}  // namespace expr_fusion_test
}  // namespace KxChemTest
