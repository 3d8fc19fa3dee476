// The recursive SMARTS node: anchored matching, copies without hydrogen hints, the walks and
// analyses that look into its pattern, and the nesting limits of the searches that hold it.
#include "chem/search/recurs_expr.h"

#include <gtest/gtest.h>

#include "chem/search/expr_analysis.h"
#include "chem/search/expr_walks.h"
#include "chem/search/search_test_util.h"
#include "system/bit_vector.h"

namespace KxChemTest {
namespace recurs_expr_test {

constexpr unsigned Z = KxQueryExprOptions::AtomicNumber;
constexpr unsigned Order = KxQueryExprOptions::BondOrder;

// $(smiles) as a node that owns a search on the query drawn from smiles.
KxExprBase* Recurs(const std::string& smiles, unsigned atoms = Z) {
  return new KxRecursExpr(new KxSubSearch(*Query(smiles, atoms, Order)));
}

// A one-atom query whose atom carries expr (taken).
std::unique_ptr<KxDefaultQMol> OneAtom(KxExprBase* expr) {
  Tree owned(expr);
  auto query = std::make_unique<KxDefaultQMol>();
  static_cast<KxQAtomBase*>(query->NewAtom(0))->SetExpr(*owned);
  return query;
}

TEST(RecursExpr, MatchesWhereItsPatternIsAnchored) {
  auto target = Smiles("CO.OCC=O");
  const auto atoms = Items(target->GetAtoms());
  Tree co(Recurs("CO"));
  std::vector<bool> hits;
  for (KxAtomBase* a : atoms) hits.push_back(co->IsEquivalent(a) == KxExprTriState::True);
  EXPECT_EQ(hits, (std::vector<bool>{true, false, false, true, false, false}));
  EXPECT_EQ(co->IsEquivalent(Items(target->GetBonds())[0]), KxExprTriState::False);
  EXPECT_EQ(co->GetKind(), 21);
  // As a query atom: carbons bonded to oxygen, counted by a search of its own.
  KxSubSearch search(*OneAtom(Recurs("CO")));
  EXPECT_EQ(CountMatches(search, *target, false), 2u);
  // [$(CO)][$(OC)] in one query: the carbon and the oxygen of methanol, and of the alcohol.
  auto pair = Query("CC", 0, 0);
  auto qa = Items(pair->GetQAtoms());
  Tree left(Recurs("CO")), right(Recurs("OC"));
  qa[0]->SetExpr(*left);
  qa[1]->SetExpr(*right);
  EXPECT_EQ(TargetIndices(KxSubSearch(*pair), *target, false),
            (std::vector<std::vector<unsigned>>{{0, 1}, {3, 2}}));
  // A node without a search matches nothing.
  KxRecursExpr none(nullptr);
  EXPECT_EQ(none.IsEquivalent(atoms[0]), KxExprTriState::False);
  Tree noneCopy(none.CreateCopy());
  EXPECT_EQ(noneCopy->IsEquivalent(atoms[0]), KxExprTriState::False);
}

TEST(RecursExpr, CopiesGiveNoHydrogenHints) {
  const std::string hint = "is unable to match implicit hydrogen(s) in the target";
  auto target = Smiles("CC");  // implicit hydrogens only, and stereo never perceived
  target->SetPerceived(4, false);
  KxRecursExpr node(new KxSubSearch(*Query("C[H]", Z, Order)));
  const KxAtomBase& atom = *Items(target->GetAtoms())[0];
  EXPECT_EQ(CountWarnings(hint, [&] { node.IsEquivalent(&atom); }), 1u);
  Tree copy(node.CreateCopy());
  EXPECT_EQ(CountWarnings(hint, [&] { copy->IsEquivalent(&atom); }), 0u);
  // The stereo hint stays: a stereo pattern on a target whose stereo was never perceived.
  auto stereo = Query("CC", Z, Order);
  KxAndExpr chiral(new KxElementExpr(6), new KxStereoExpr(3));
  Items(stereo->GetQAtoms())[0]->SetExpr(chiral);
  KxRecursExpr stereoNode(new KxSubSearch(*stereo));
  Tree stereoCopy(stereoNode.CreateCopy());
  EXPECT_EQ(CountWarnings("is unable to match atom stereo in the target", [&] { stereoCopy->IsEquivalent(&atom); }),
            1u);
}

TEST(RecursExpr, WalksAndAnalysesLookIntoThePattern) {
  Tree co(Recurs("CO"));
  EXPECT_TRUE(KxExprHasKind(co.get(), KxExprKind::Element));
  EXPECT_TRUE(KxExprHasKind(co.get(), KxExprKind::BondOrder));
  EXPECT_FALSE(KxExprHasKind(co.get(), KxExprKind::Charge));
  EXPECT_EQ(KxCountExprNodes(co.get()), 4u);  // the node, two elements, one bond order
  std::set<int32_t> kinds;
  EXPECT_EQ(KxQueryAtomExprKinds(*OneAtom(Recurs("CO")), kinds), 2u);
  // Not over a pattern of hydrogen or oxygen can match hydrogen, as the pattern can.
  auto hOrO = std::make_unique<KxDefaultQMol>();
  static_cast<KxQAtomBase*>(hOrO->NewAtom(0))->SetExpr(*Tree(Or(Elem(1), Elem(8))));
  Tree notHO(Not(new KxRecursExpr(new KxSubSearch(*hOrO))));
  EXPECT_TRUE(KxExprCanMatchHydrogen(notHO.get()));
  int32_t z = 0;
  EXPECT_EQ(KxExprAnalyzeElement(co.get(), z), KxExprTriState::Unknown);
}

TEST(RecursExpr, ElementClassesReadTheAnchoredAtomOnly) {
  // [$(CO)] is a carbon, [$(OC)] an oxygen, [$(CCl)] a carbon: the other pattern atoms are
  // neighbours, not alternatives.
  KxSystem::KxBitVector no;
  no.SetSize(119);
  no.SetBitOn(7);
  no.SetBitOn(8);
  Tree co(Recurs("CO")), oc(Recurs("OC")), ccl(Recurs("CCl")), clc(Recurs("ClC"));
  EXPECT_EQ(KxExprElementInSet(co.get(), no, true), KxExprTriState::False);
  EXPECT_EQ(KxExprElementInSet(oc.get(), no, true), KxExprTriState::True);
  EXPECT_EQ(KxExprElementInSet(oc.get(), no, false), KxExprTriState::False);
  EXPECT_EQ(KxExprAnalyzeHalogen(ccl.get()), KxExprTriState::False);
  EXPECT_EQ(KxExprAnalyzeHalogen(clc.get()), KxExprTriState::True);
  Tree andHalogen(And(Elem(17), Recurs("CC")));
  EXPECT_EQ(KxExprAnalyzeHalogen(andHalogen.get()), KxExprTriState::True);
}

// A search whose single atom nests `levels` recursive nodes, each around the previous search.
std::unique_ptr<KxSubSearch> Nested(unsigned levels) {
  auto search = std::make_unique<KxSubSearch>(*Query("C", Z, 0));
  for (unsigned i = 0; i < levels; ++i) {
    auto query = OneAtom(new KxRecursExpr(new KxSubSearch(*search)));
    search = std::make_unique<KxSubSearch>(*query);
  }
  return search;
}

TEST(RecursExpr, NestingBeyondTheLimitIsRefused) {
  auto target = Smiles("CC");
  auto deepest = Nested(KxMaxRecursNesting);
  EXPECT_EQ(deepest->GetRecursNesting(), KxMaxRecursNesting);
  EXPECT_TRUE(deepest->SingleMatch(*target));
  std::unique_ptr<KxQMolBase> tooDeep = OneAtom(new KxRecursExpr(new KxSubSearch(*deepest)));
  std::unique_ptr<KxSubSearch> refused;
  EXPECT_EQ(CountWarnings("recursive SMARTS nested 17 levels deep",
                          [&] { refused = std::make_unique<KxSubSearch>(*tooDeep); }),
            1u);
  EXPECT_FALSE(refused->SingleMatch(*target));
  EXPECT_FALSE(refused->GetPattern().HasAtoms());

  // Height counts through the nodes: a 200-level tree inside a node inside a 100-level tree.
  auto tall = [](unsigned levels, KxExprBase* leaf) {
    KxExprBase* tree = leaf;
    for (unsigned i = 1; i < levels; ++i) tree = And(tree, new KxConstExpr);
    return tree;
  };
  auto inner = std::make_unique<KxSubSearch>(*OneAtom(tall(200, Elem(6))));
  EXPECT_EQ(inner->GetExprHeight(), 200u);
  auto outerQuery = OneAtom(tall(100, new KxRecursExpr(new KxSubSearch(*inner))));
  std::unique_ptr<KxSubSearch> outer;
  EXPECT_EQ(CountWarnings("query expression 300 levels tall", [&] { outer = std::make_unique<KxSubSearch>(*outerQuery); }),
            1u);
  EXPECT_FALSE(outer->SingleMatch(*target));
  auto fitting = OneAtom(tall(50, new KxRecursExpr(new KxSubSearch(*inner))));
  EXPECT_TRUE(KxSubSearch(*fitting).SingleMatch(*target));
}

}  // namespace recurs_expr_test
}  // namespace KxChemTest
