// The analyses, combinators and query predicates, row by row, including the rows where a
// negation or a hydrogen range fixes no value.
#include "chem/search/expr_analysis.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <tuple>
#include <string>
#include <vector>

#include "chem/search/expr_test_util.h"
#include "chem/search/query_expr_options.h"
#include "system/bit_vector.h"

namespace KxChemTest {
namespace expr_analysis_test {

// A node that reports a kind without being of the class that the kind names (as a recursive
// SMARTS node without a sub-search does for kind 21).
class Impostor final : public KxExprBase {
 public:
  explicit Impostor(int32_t kind) : m_kind(kind) {}
  const KxExprTriState& IsEquivalent(const KxBondBase*) const override { return KxExprTriState::True; }
  const KxExprTriState& IsEquivalent(const KxAtomBase*) const override { return KxExprTriState::True; }
  KxExprBase* CreateCopy() const override { return new Impostor(m_kind); }
  int32_t GetKind() const override { return m_kind; }

 private:
  int32_t m_kind;
};

// Reports the recursive SMARTS kind without holding a pattern, so an analysis that would look at
// the pattern's first atom has nothing to look at. The rows below expect such a node to leave the
// element Unknown, yet to answer False to the halogen and element-set questions.
KxExprBase* Recurs() { return new Impostor(KxExprKind::Recurs); }
KxExprBase* Charge(int c) { return new KxChargeExpr(c); }
KxExprBase* Arom(bool a) { return new KxAromaticExpr(a); }
KxExprBase* Ring(bool r) { return new KxRingExpr(r); }
KxExprBase* Order(int o) { return new KxBondOrderExpr(o); }
// A bound of -1 is absent: H(2, 2) is exactly two hydrogens, H(2, -1) two or more, H(-1, 3) at
// most three, and H(-1, -1) the bare SMARTS H.
KxExprBase* H(int lo, int hi) { return new KxHCountExpr(lo, hi); }

// The numbers that GetValue() gives for False, True and Unknown, so a table can state the expected
// answer in one letter.
constexpr int F = 0, T = 1, U = 2;

struct Answer {
  int state;
  long long value;  // what the slot holds afterwards (preset to 99, or false for flags)
};

using Analyse = std::function<Answer(const KxExprBase*)>;

// Presets the slot to 99, a number no row expects as a result, so a value of 99 afterwards shows
// that the analysis left the slot alone.
Analyse IntAnalysis(KxExprIntAnalysis analysis) {
  return [analysis](const KxExprBase* e) {
    int32_t v = 99;
    return Answer{analysis(e, v).GetValue(), v};
  };
}

// Presets the slot to false, so here an expected value of 0 cannot tell a written false from an
// untouched slot; in those rows the state is what carries the check.
Analyse FlagAnalysis(KxExprFlagAnalysis analysis) {
  return [analysis](const KxExprBase* e) {
    bool v = false;
    return Answer{analysis(e, v).GetValue(), v};
  };
}

// One expectation: the key of an analysis in the map, the tree to ask, the answer and the slot's
// content afterwards. The tree is a bare pointer until the loop wraps it in a Tree, so a tree may
// appear in one row only.
struct Row {
  const char* analysis;
  KxExprBase* tree;
  int state;
  long long value;
};

TEST(ExprAnalysis, ValueAnalyses) {
  const std::map<std::string, Analyse> analyses = {
      {"element", IntAnalysis(KxExprAnalyzeElement)},   {"aromatic", FlagAnalysis(KxExprAnalyzeAromatic)},
      {"order", IntAnalysis(KxExprAnalyzeBondOrder)},   {"connect", IntAnalysis(KxExprAnalyzeConnect)},
      {"degree", IntAnalysis(KxExprAnalyzeDegree)},     {"charge", IntAnalysis(KxExprAnalyzeCharge)},
      {"minH", IntAnalysis(KxExprAnalyzeMinHCount)},    {"ring", FlagAnalysis(KxExprAnalyzeRing)},
      {"size", IntAnalysis(KxExprAnalyzeRingSize)},
      {"hcount", [](const KxExprBase* e) {
         // Needs a lambda of its own: the third parameter, although defaulted, is part of the
         // function's type, so KxExprAnalyzeHCount does not convert to KxExprIntAnalysis.
         int32_t v = 99;
         return Answer{KxExprAnalyzeHCount(e, v).GetValue(), v};
       }},
  };
  // The element rows follow the strict Or: Or(Elem(6), Charge(1)) is False, since the charge
  // branch accepts other elements. The aromatic, bond order and minimum hydrogen rows follow the
  // loose Or, where a fixed branch beside an open one is Unknown but leaves its value behind, as
  // in Or(Order(1), Ring(true)) with 1 in the slot. In And(Or(Elem(6), Elem(7)), Elem(8)) the Or
  // is False, yet the right operand alone makes the And True with 8.
  const Row rows[] = {
      {"element", Or(Elem(6), Elem(6)), T, 6},
      {"element", Or(Elem(6), Elem(7)), F, 99},
      {"element", Or(Elem(6), Charge(1)), F, 99},
      {"element", Or(Charge(1), Charge(2)), U, 99},
      {"element", And(Elem(6), Elem(7)), F, 99},
      {"element", And(Elem(6), Elem(6)), T, 6},
      {"element", And(Charge(1), Arom(true)), U, 99},
      {"element", And(Or(Elem(6), Elem(7)), Charge(1)), U, 99},
      {"element", And(Or(Elem(6), Elem(7)), Elem(8)), T, 8},
      {"element", Not(Elem(6)), F, 99},
      {"element", Recurs(), U, 99},
      {"element", new KxConstExpr, U, 99},
      {"element", nullptr, F, 99},
      {"element", new Impostor(KxExprKind::Element), F, 99},
      {"element", new KxAromRingElemExpr(7, true, true), T, 7},
      {"element", new KxElemMinDegreeExpr(16, 2), T, 16},
      {"aromatic", Or(new KxAromElemExpr(true, 6), Charge(1)), U, 1},
      {"aromatic", Not(Arom(true)), F, 1},  // the operand wrote the slot
      {"aromatic", Not(Charge(1)), U, 0},
      // Or(c, C) gives no single aromatic value; its negation accepts aromatic n, so no value.
      {"aromatic", Not(Or(new KxAromElemExpr(true, 6), new KxAromElemExpr(false, 6))), F, 0},
      {"aromatic", new KxConstExpr, F, 0},
      {"aromatic", And(Arom(true), new KxAromBondOrderExpr(1, true)), T, 1},
      {"aromatic", And(Arom(true), Arom(false)), F, 0},
      {"aromatic", Or(Arom(false), new KxAromRingElemExpr(6, false, true)), T, 0},
      {"order", Or(Order(1), Order(2)), F, 99},
      {"order", Or(Order(1), Ring(true)), U, 1},
      {"order", new KxDefaultEdgeExpr, U, 99},
      {"order", new KxConstExpr, F, 99},
      {"order", And(Ring(true), new KxRingBondOrderExpr(2, true)), T, 2},
      {"order", Not(Order(1)), F, 99},
      {"connect", new KxConnectExpr(4), T, 4},
      {"connect", Or(new KxConnectExpr(4), new KxConnectExpr(3)), F, 99},
      {"degree", new KxHvyDegreeExpr(3), F, 99},
      {"degree", new KxMinDegreeExpr(3), U, 99},
      {"degree", And(new KxDegreeExpr(3), Elem(6)), T, 3},
      {"charge", new KxElemChargeExpr(7, 1), T, 1},
      {"charge", And(Charge(1), Charge(-1)), F, 99},
      {"charge", Not(Charge(0)), F, 99},
      {"minH", Or(new KxMinHCountExpr(1), new KxElemMinHCountExpr(7, 1)), T, 1},
      {"minH", Or(new KxMinHCountExpr(1), Elem(7)), U, 1},
      {"minH", H(1, -1), U, 99},
      {"ring", new KxRingDefaultEdgeExpr(true), T, 1},
      // Without the flag the node accepts aromatic ring bonds and single chain bonds alike.
      {"ring", new KxRingDefaultEdgeExpr(false), F, 0},
      {"ring", And(new KxRingDefaultEdgeExpr(false), Ring(true)), T, 1},
      {"ring", Ring(false), T, 0},
      {"ring", Not(Ring(true)), F, 1},
      {"ring", new KxConstExpr, U, 0},
      {"ring", Or(new KxRingElemExpr(6, true), new KxAromRingBondOrderExpr(1, true, true)), T, 1},
      {"size", new KxSizeExpr(6, true), T, 6},
      {"size", Or(new KxSizeExpr(5, false), new KxSizeExpr(6, false)), F, 99},
      {"size", Not(new KxSizeExpr(6, false)), F, 99},
      {"hcount", H(-1, -1), T, 1},
      {"hcount", H(2, 2), T, 2},
      {"hcount", H(0, 0), T, 0},
      // A range or a bound fixes no single count: [#7;H{1,}] is not [NH1].
      {"hcount", H(2, -1), U, 99},
      {"hcount", H(-1, 3), U, 99},
      {"hcount", H(1, 3), U, 99},
      {"hcount", And(H(2, 2), Elem(7)), T, 2},
      {"hcount", And(H(2, 2), H(3, 3)), T, 2},
      {"hcount", And(H(2, 2), Not(Elem(7))), T, 2},
      {"hcount", And(H(2, 2), Not(H(1, 1))), F, 2},
      {"hcount", Or(H(1, 1), H(-1, -1)), T, 1},
      {"hcount", Or(H(1, 1), H(2, 2)), F, 99},
      {"hcount", Not(H(1, 1)), F, 1},
      {"hcount", Not(Elem(7)), U, 99},
  };
  // The hydrogen count rows depend on write order, as both operands of an And write the same slot.
  // In And(H(2, 2), H(3, 3)) the right operand writes 3 and the left then overwrites it with 2. In
  // And(H(2, 2), Not(H(1, 1))) the negated operand writes 1 before the left one writes 2, so the
  // slot holds 2 even though the answer is False.
  for (const Row& r : rows) {
    Tree tree(r.tree);
    // The lookup by at() throws for a name missing from the map, so a mistyped row fails the test
    // instead of being skipped.
    const Answer a = analyses.at(r.analysis)(tree.get());
    EXPECT_EQ(a.state, r.state) << r.analysis << " " << Dump(tree.get());
    // The value is compared only once the state agrees, so a wrong state gives one failure rather
    // than two.
    if (a.state == r.state) {
      EXPECT_EQ(a.value, r.value) << r.analysis << " " << Dump(tree.get());
    }
  }
}

// Each tree fixes the count at 1, so only the flag tells a bare H from an explicit H1. In the last
// one the right operand, the bare H, sets the flag first and the left H(1, 1) then clears it.
TEST(ExprAnalysis, BareHydrogenFlag) {
  for (auto [tree, bare] : std::vector<std::pair<KxExprBase*, bool>>{
           {H(-1, -1), true}, {H(1, 1), false}, {And(Elem(7), H(-1, -1)), true}, {And(H(1, 1), H(-1, -1)), false}}) {
    Tree owned(tree);
    int32_t count = 0;
    // Starts from the opposite of the expected flag, so an analysis that never writes it fails.
    bool flag = !bare;
    EXPECT_EQ(KxExprAnalyzeHCount(owned.get(), count, &flag), KxExprTriState::True) << Dump(tree);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(flag, bare) << Dump(tree);
  }
}

// The combinators ask the right operand first; the order shows in what the analysis saw.
std::vector<int32_t> seen;
// A stand-alone analysis whose answer the node type selects: an element gives True with its
// number, a constant gives Unknown, and anything else, such as a charge, gives False. It logs into
// a namespace-scope vector because KxExprIntAnalysis is a plain function pointer and cannot carry
// captured state.
KxExprTriState Recording(const KxExprBase* e, int32_t& v) {
  seen.push_back(e->GetKind());
  if (auto* n = KxExprAs<KxElementExpr>(e)) {
    v = n->GetAtomicNum();
    return KxExprTriState::True;
  }
  return e->GetKind() == KxExprKind::Const ? KxExprTriState::Unknown : KxExprTriState::False;
}

TEST(ExprAnalysis, CombinatorsAskTheRightOperandFirst) {
  // Covers pairs of True, Unknown and False and what each rule does with the slot. Elem(6) beside
  // a constant gives And True with 6, strict Or False with the slot still 99, and loose Or Unknown
  // with 6. Charge(1) beside Elem(8) gives And True with 8, because one True operand outweighs a
  // False one, while both Or forms are False and write nothing.
  struct {
    KxExprBase* left;
    KxExprBase* right;
    int andState, strictState, looseState;
    int32_t andValue, strictValue, looseValue;
  } rows[] = {
      {Elem(6), Elem(6), T, T, T, 6, 6, 6},
      {Elem(6), Elem(7), F, F, F, 99, 99, 99},
      {Elem(6), new KxConstExpr, T, F, U, 6, 99, 6},
      {new KxConstExpr, Elem(7), T, F, U, 7, 99, 7},
      {new KxConstExpr, new KxConstExpr, U, U, U, 99, 99, 99},
      {Charge(1), Charge(1), F, F, F, 99, 99, 99},
      {Charge(1), Elem(8), T, F, F, 8, 99, 99},
      {Charge(1), new KxConstExpr, U, F, F, 99, 99, 99},
  };
  for (const auto& r : rows) {
    // The And gets copies and the Or takes the row's own nodes, so the two trees share no operand.
    KxAndExpr andNode(r.left->CreateCopy(), r.right->CreateCopy());
    KxOrExpr orNode(r.left, r.right);
    int32_t v = 99;
    seen.clear();
    EXPECT_EQ(KxExprCombineAnd(andNode, Recording, v).GetValue(), r.andState) << Dump(&andNode);
    EXPECT_EQ(v, r.andValue) << Dump(&andNode);
    // Has to come before the Or calls, which append to the same log; at this point it holds just
    // the two visits of the And, right kind first.
    EXPECT_EQ(seen, (std::vector<int32_t>{r.right->GetKind(), r.left->GetKind()}));
    v = 99;
    EXPECT_EQ(KxExprCombineOrStrict(orNode, Recording, v).GetValue(), r.strictState) << Dump(&orNode);
    EXPECT_EQ(v, r.strictValue) << Dump(&orNode);
    v = 99;
    EXPECT_EQ(KxExprCombineOrLoose(orNode, Recording, v).GetValue(), r.looseState) << Dump(&orNode);
    EXPECT_EQ(v, r.looseValue) << Dump(&orNode);
  }
  // The one-byte forms follow the same rules.
  KxAndExpr both(Arom(true), Arom(false));
  // Starts as true and must still be true after the contradictory And, which writes nothing. The
  // final false can then only come from the strict Or, whose operands agree on false.
  bool flag = true;
  EXPECT_EQ(KxExprCombineAnd(both, KxExprAnalyzeAromatic, flag), KxExprTriState::False);
  KxOrExpr same(Arom(false), new KxAromElemExpr(false, 6));
  EXPECT_EQ(KxExprCombineOrStrict(same, KxExprAnalyzeAromatic, flag), KxExprTriState::True);
  EXPECT_FALSE(flag);
  KxNotExpr negated(Arom(false));
  EXPECT_EQ(KxExprCombineNot(negated, KxExprAnalyzeAromatic, flag), KxExprTriState::False);
  int32_t v = 0;
  // A charge test says nothing about the element, so its negation stays Unknown; the negated
  // aromatic test above fixes a flag and therefore turns to False.
  KxNotExpr open(Charge(1));
  EXPECT_EQ(KxExprCombineNot(open, KxExprAnalyzeElement, v), KxExprTriState::Unknown);
}

TEST(ExprAnalysis, HalogenAndElementSets) {
  // A charge test alone leaves the element open and answers Unknown, but an Or with it is False
  // because that branch lets other elements in. An And needs one operand that settles the matter,
  // as in And(Charge(0), Elem(9)). Elem(85) is False although the any-halogen node, which also
  // accepts 85, is True.
  const struct {
    KxExprBase* tree;
    int halogen;
  } rows[] = {
      {Or(Elem(17), Elem(35)), T},
      {Or(Elem(17), Elem(6)), F},
      {Or(Elem(17), Charge(0)), F},
      {And(Elem(17), Recurs()), T},
      {And(Elem(6), Recurs()), F},
      {And(Recurs(), Elem(17)), F},  // only an element on the left answers for the pair
      {Recurs(), F},
      {Elem(85), F},
      {new KxHalogenExpr, T},
      {new KxAromElemExpr(false, 53), T},
      {And(Charge(0), Elem(9)), T},
      {And(Charge(0), new KxConstExpr), F},
      {Not(Elem(6)), F},
      {new KxConstExpr, F},
      {Charge(0), U},
      {nullptr, F},
  };
  for (const auto& r : rows) {
    Tree tree(r.tree);
    EXPECT_EQ(KxExprAnalyzeHalogen(tree.get()).GetValue(), r.halogen) << Dump(tree.get());
  }

  // Nine bits, numbered 0 to 8, with 7 and 8 on. Elem(9) is thus the first number past the end and
  // Elem(-1) lies before the start; both must answer False without a bit being read for them.
  KxSystem::KxBitVector no(9);
  no.SetBitOn(7);
  no.SetBitOn(8);
  const struct {
    KxExprBase* tree;
    int inSet;
  } setRows[] = {
      {Elem(8), T},
      {Elem(6), F},
      {Elem(9), F},  // beyond the set's size
      {Elem(-1), F},
      {Charge(0), U},
      {Not(Charge(0)), U},
      {Not(Elem(8)), F},
      {Or(Elem(7), new KxRingElemExpr(8, true)), T},
      {Or(Elem(7), Elem(6)), F},
      {And(Elem(8), Recurs()), T},
      {And(Charge(1), Elem(7)), T},
      {new KxConstExpr, F},
      {Recurs(), F},
  };
  for (const auto& r : setRows) {
    Tree tree(r.tree);
    // Descending is allowed here, but the Recurs() node has no pattern to descend into, so alone
    // it is False; And(Elem(8), Recurs()) is True through its element operand.
    EXPECT_EQ(KxExprElementInSet(tree.get(), no, true).GetValue(), r.inSet) << Dump(tree.get());
  }
}

TEST(ExprAnalysis, NodePredicates) {
  int32_t num = 0;
  // The constructors differ in argument order: KxAromElemExpr takes the flag before the atomic
  // number, KxAromRingElemExpr after it. Numbers other than 1 expose a mix-up, since a flag read
  // as a number would give 1.
  for (auto [node, n] : std::vector<std::pair<KxExprBase*, int>>{
           {Elem(6), 6},
           {new KxAromElemExpr(true, 7), 7},
           {new KxRingElemExpr(8, true), 8},
           {new KxAromRingElemExpr(16, true, true), 16},
           {new KxElemMinHCountExpr(7, 1), 7},
           {new KxElemChargeExpr(7, 1), 7},
           {new KxElemMinDegreeExpr(6, 3), 6},
           {new KxAromElemMinDegreeExpr(6, true, 3), 6}}) {
    Tree owned(node);
    EXPECT_EQ(KxExprGetFixedElement(node, num), KxExprTriState::True) << Dump(node);
    EXPECT_EQ(num, n);
  }
  // A marker for the failing cases, which must leave the slot untouched. The And is refused
  // because only the node itself is looked at, not its operands, and the Impostor because it
  // reports an element-carrying kind without being of that class.
  num = 42;
  for (KxExprBase* node : std::initializer_list<KxExprBase*>{And(Elem(6), Elem(6)), Charge(0), new Impostor(5)}) {
    Tree owned(node);
    EXPECT_EQ(KxExprGetFixedElement(node, num), KxExprTriState::False) << Dump(node);
  }
  EXPECT_EQ(num, 42);

  // The temporary Tree lives until the end of the full expression, so the pointer stays valid
  // throughout the call.
  EXPECT_TRUE(KxExprIsDefaultEdge(Tree(new KxDefaultEdgeExpr).get()));
  EXPECT_TRUE(KxExprIsDefaultEdge(Tree(new KxRingDefaultEdgeExpr(false)).get()));
  EXPECT_FALSE(KxExprIsDefaultEdge(Tree(Order(1)).get()));
  EXPECT_FALSE(KxExprIsDefaultEdge(nullptr));

  for (auto [value, any, cisTrans] : std::vector<std::tuple<int, bool, bool>>{
           {0, false, false}, {1, true, false}, {2, true, false}, {3, true, true}, {4, true, true},
           {5, true, false}, {7, true, true}, {8, true, true}}) {
    // Buries the stereo node under a Not inside an And: both predicates search the whole tree and
    // report the node even when it is negated.
    Tree tree(And(Elem(6), Not(new KxStereoExpr(value))));
    EXPECT_EQ(KxExprHasStereo(tree.get()), any) << value;
    EXPECT_EQ(KxExprHasCisTransStereo(tree.get()), cisTrans) << value;
  }
}

TEST(ExprAnalysis, QueryPredicates) {
  // Methanol with explicit hydrogens: atoms C, O, H, H, H, H.
  auto mol = Smiles("[H]OC([H])([H])[H]");
  KxDefaultQMol query(*mol);
  // The later checks read the atoms' expressions, so the test stops here if building them fails.
  ASSERT_TRUE(query.BuildQueryExprs(KxQueryExprOptions::AtomicNumber, 0));
  EXPECT_TRUE(KxQueryHasExplicitHydrogen(query));
  // Hydrogen atoms written out in the query are atoms to match, not a demand for a hydrogen count,
  // so this predicate stays false.
  EXPECT_FALSE(KxQueryHasMinHCount(query));
  EXPECT_EQ(KxQueryAnyAtomExpr(query, KxExprAnalyzeHalogen), KxExprTriState::False);

  auto chloro = Smiles("CCl");
  KxDefaultQMol withHalogen(*chloro);
  withHalogen.BuildQueryExprs(KxQueryExprOptions::AtomicNumber, 0);
  // The carbon answers False and the chlorine True; one True among the atoms is enough.
  EXPECT_EQ(KxQueryAnyAtomExpr(withHalogen, KxExprAnalyzeHalogen), KxExprTriState::True);
  EXPECT_FALSE(KxQueryHasExplicitHydrogen(withHalogen));
  // Gives the first atom a minimum hydrogen count inside an And, so the predicate has to look
  // below the root to find it.
  Items(withHalogen.GetQAtoms())[0]->SetExpr(Tree(And(Elem(6), new KxMinHCountExpr(2))).get());
  EXPECT_TRUE(KxQueryHasMinHCount(withHalogen));
}

}  // namespace expr_analysis_test
}  // namespace KxChemTest
