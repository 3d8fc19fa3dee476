// Match plans: root preference, levels, ring closures, deferred hydrogens, components, the
// anchored plan, element minimums and plans re-created on copies.
#include "chem/search/match_plan.h"

#include <gtest/gtest.h>

#include "chem/search/search_test_util.h"
#include "chem/search/sub_search_impl.h"

namespace KxChemTest {
namespace match_plan_test {

constexpr unsigned Z = KxQueryExprOptions::AtomicNumber;
constexpr unsigned Order = KxQueryExprOptions::BondOrder;

struct Plans {
  std::string main, anchored;
};

Plans PlansOf(const KxQMolBase& query) {
  KxSubSearchImpl impl(query);
  return {DumpPlan(impl.m_mainPlan), DumpPlan(impl.m_anchoredPlan)};
}

Plans PlansOf(const std::string& smiles, unsigned atoms = Z) { return PlansOf(*Query(smiles, atoms, Order)); }

TEST(MatchPlan, PlansOfSmallPatterns) {
  struct Case {
    const char* smiles;
    const char* main;
    const char* anchored;
  } cases[] = {
      // The hydrogen is deferred behind the halogens of its carbon; anchored, it is the root.
      {"[H]C(Cl)(Cl)Cl", "R2 E2-1 E1-3 E1-4 E1-0", "R0 E0-1 E1-2 E1-3 E1-4"},
      // A six-ring: one root, five extensions, and the closure after the level that placed both
      // of its atoms (the parser lists the ring bond first among the first atom's bonds).
      {"C1CCCCC1", "R0 E0-5 E0-1 E5-4 E1-2 E4-3 C2-3", "R0 E0-5 E0-1 E5-4 E1-2 E4-3 C2-3"},
      // Two components: the rarer nitrogen roots the first, the second only after it.
      {"CC.N", "R2 R0 E0-1", "R0 E0-1 R2"},
      // Within a level the rarer atom goes first: O before C around the centre.
      {"CC(C)O", "R3 E3-1 E1-0 E1-2", "R0 E0-1 E1-3 E1-2"},
      // Bromine before nitrogen before oxygen before carbon.
      {"OCNCBr", "R4 E4-3 E3-2 E2-1 E1-0", "R0 E0-1 E1-2 E2-3 E3-4"},
      // An atom without a fixed element comes after carbon.
      {"*C", "R1 E1-0", "R0 E0-1"},
  };
  for (const Case& c : cases) {
    const Plans p = PlansOf(c.smiles);
    EXPECT_EQ(p.main, c.main) << c.smiles;
    EXPECT_EQ(p.anchored, c.anchored) << c.smiles;
  }
}

TEST(MatchPlan, MatchOrderNumbersOnThePattern) {
  // The anchored plan's ordering runs last and its numbers stay on the pattern.
  auto query = Query("NCC=O", Z, Order);
  KxSubSearchImpl impl(*query);
  std::vector<int> atoms, bonds;
  for (KxQAtomBase* a : Items(impl.m_pattern.GetQAtoms())) atoms.push_back(a->GetData<int>(KxTagMatchOrder));
  for (KxQBondBase* b : Items(impl.m_pattern.GetQBonds())) bonds.push_back(b->GetData<int>(KxTagMatchOrder));
  EXPECT_EQ(atoms, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(bonds, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(DumpPlan(impl.m_mainPlan), "R0 E0-1 E1-2 E2-3");
}

TEST(MatchPlan, HydrogensOnStereoCentresComeFirst) {
  // [H] on the carbon with stereo, and [H] on the plain carbon: the stereo one is placed first.
  auto query = Query("[H]CC[H]", Z, Order);
  auto atoms = Items(query->GetQAtoms());
  KxAndExpr stereo(new KxElementExpr(6), new KxStereoExpr(2));
  atoms[2]->SetExpr(stereo);
  EXPECT_EQ(PlansOf(*query).main, "R2 E2-1 E2-3 E1-0");
}

TEST(MatchPlan, RootPreference) {
  auto mol = Smiles("BrN.O.C.[Cl].[H].*.c1ccccc1.[N+].[N-].N");
  KxDefaultQMol query(*mol);
  query.BuildQueryExprs(kAtoms, kBonds);
  auto a = Items(query.GetQAtoms());
  KxQAtomBase &br = *a[0], &n = *a[1], &o = *a[2], &c = *a[3], &cl = *a[4], &h = *a[5], &any = *a[6];
  KxQAtomBase &arom = *a[7], &plus = *a[13], &minus = *a[14], &plainN = *a[15];
  EXPECT_TRUE(KxQAtomRootLess(br, n));
  EXPECT_TRUE(KxQAtomRootLess(n, o));
  EXPECT_TRUE(KxQAtomRootLess(o, c));
  EXPECT_TRUE(KxQAtomRootLess(c, h));
  EXPECT_FALSE(KxQAtomRootLess(h, any));
  EXPECT_FALSE(KxQAtomRootLess(any, h));
  EXPECT_TRUE(KxQAtomRootLess(arom, c));
  EXPECT_TRUE(KxQAtomRootLess(plus, plainN));
  EXPECT_FALSE(KxQAtomRootLess(plainN, plus));
  // Opposite charges are alike, so the preference is a strict weak order.
  EXPECT_FALSE(KxQAtomRootLess(plus, minus));
  EXPECT_FALSE(KxQAtomRootLess(minus, plus));
  // A stereo atom weighs 500: after bromine, before chlorine.
  KxAndExpr stereo(new KxElementExpr(6), new KxStereoExpr(3));
  c.SetExpr(stereo);
  EXPECT_TRUE(KxQAtomRootLess(c, cl));
  EXPECT_TRUE(KxQAtomRootLess(br, c));
}

TEST(MatchPlan, ElementMinimums) {
  struct Case {
    const char* smiles;
    std::vector<std::pair<unsigned, unsigned>> minimums;
    unsigned total;
  } cases[] = {
      {"NNN", {{7, 3}}, 3},
      {"NCCN", {}, 0},
      {"CCCCCCCCCCCCCCCCCCCS", {{6, 19}, {16, 1}}, 20},
      {"CCCCCCCCCCCCCCCCCCS", {{16, 1}}, 1},
      {"OCCO.O", {{8, 3}}, 3},
      {"NO.O", {{7, 1}, {8, 2}}, 3},
      {"[H]C*", {}, 0},
  };
  for (const Case& c : cases) {
    KxSubSearchImpl impl(*Query(c.smiles, Z, Order));
    EXPECT_EQ(impl.m_elementTotal, c.total) << c.smiles;
    std::array<uint8_t, 119> expected{};
    for (auto [z, n] : c.minimums) expected[z] = uint8_t(n);
    EXPECT_EQ(impl.m_elementMinimums, expected) << c.smiles;
  }
  // The prefilter: three nitrogens are needed, wherever they are.
  KxSubSearchImpl nnn(*Query("NNN", Z, Order));
  EXPECT_FALSE(nnn.CheckElementMinimums(*Smiles("NCCN")));
  EXPECT_TRUE(nnn.CheckElementMinimums(*Smiles("NC(N)CN")));
}

TEST(MatchPlan, CopiesReCreateThePlansOnTheirOwnPattern) {
  auto query = Query("[H]C(Cl)(Cl)C1CC1.N", Z, Order);
  KxSubSearchImpl impl(*query);
  KxSubSearchImpl copy(impl);
  EXPECT_EQ(DumpPlan(copy.m_mainPlan), DumpPlan(impl.m_mainPlan));
  EXPECT_EQ(DumpPlan(copy.m_anchoredPlan), DumpPlan(impl.m_anchoredPlan));
  auto own = [&](const KxSubSearchImpl& s) {
    std::set<const KxExprBase*> exprs;
    for (KxQAtomBase* a : Items(s.m_pattern.GetQAtoms())) exprs.insert(a->GetExpr());
    for (KxQBondBase* b : Items(s.m_pattern.GetQBonds())) exprs.insert(b->GetExpr());
    for (const KxPlanStep* st = s.m_mainPlan; st; st = st->next) {
      EXPECT_TRUE(!st->atomExpr || exprs.count(st->atomExpr));
      EXPECT_TRUE(!st->bondExpr || exprs.count(st->bondExpr));
    }
  };
  own(impl);
  own(copy);
  // More steps than one pool block: the plan still walks every atom.
  std::string chain = "N";
  for (int i = 0; i < 150; ++i) chain += "C";
  KxSubSearchImpl big(*Query(chain, Z, Order));
  unsigned steps = 0;
  for (const KxPlanStep* st = big.m_mainPlan; st; st = st->next) ++steps;
  EXPECT_EQ(steps, 151u);
  KxSubSearchImpl bigCopy(big);
  EXPECT_EQ(DumpPlan(bigCopy.m_mainPlan), DumpPlan(big.m_mainPlan));
}

}  // namespace match_plan_test
}  // namespace KxChemTest
