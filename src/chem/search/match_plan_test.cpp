// Match plans: root preference, levels, ring closures, deferred hydrogens, components, the
// anchored and the free plan, element minimums and plans re-created on copies.
#include "chem/search/match_plan.h"

#include <gtest/gtest.h>

#include <fstream>

#include "chem/model/has_idx.h"
#include "chem/notation/smarts/smarts_parser.h"
#include "chem/search/expr_kinds.h"
#include "chem/search/match_target.h"
#include "chem/search/search_test_util.h"
#include "chem/search/sub_search_impl.h"
#include "system/string_split.h"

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

// The free plan: among equal roots the one with more neighbours, then always the atom with the
// most bonds to placed atoms, so a ring closes as soon as its atoms are placed and a substituent
// waits for the ring. Patterns whose answers may depend on the order keep the main plan.
TEST(MatchPlan, FreePlansPlaceTheTightestFirst) {
  struct Case {
    const char* smiles;
    const char* free;
  } cases[] = {
      // The centre of a chain of three roots it.
      {"CCC", "R1 E1-0 E1-2"},
      // Around the ring, the last atom bonded to two placed ones, then the closure.
      {"C1CCCCC1", "R0 E0-1 E1-2 E2-3 E3-4 E0-5 C4-5"},
      // A substituted ring: the ring first, the substituents after it.
      {"CC1CCC(C)CC1", "R1 E1-2 E2-3 E3-4 E4-6 E1-7 C6-7 E1-0 E4-5"},
      // Bridged: each atom bonded to two placed ones comes as soon as it can.
      {"C1CC2CCC1C2", "R2 E2-1 E1-0 E0-5 E2-6 C5-6 E2-3 E5-4 C3-4"},
      // The methyl after the chain; the rarer root still goes first.
      {"NC(C)CC=O", "R0 E0-1 E1-3 E3-4 E4-5 E1-2"},
      // Deferred hydrogens and components as in the main plan.
      {"[H]C(Cl)(Cl)Cl", "R2 E2-1 E1-3 E1-4 E1-0"},
      {"CC.N", "R2 R0 E0-1"},
  };
  for (const Case& c : cases) {
    KxSubSearchImpl impl(*Query(c.smiles, Z, Order));
    EXPECT_EQ(DumpPlan(impl.m_freePlan), c.free) << c.smiles;
  }
  // Stereo, component groups and recursive SMARTS keep the main plan.
  for (const char* smarts : {"C[C@H](N)C", "(CC.C)", "[$(CN)]CC"}) {
    KxSubSearchImpl impl(smarts);
    EXPECT_EQ(impl.m_freePlan, impl.m_mainPlan) << smarts;
  }
  KxSubSearchImpl plain("CC(C)C");
  EXPECT_NE(plain.m_freePlan, plain.m_mainPlan);
}

// Questions that do not see the order of the matches walk the free plan: each answers as on the
// main plan, which a placement cap that is never reached makes them walk (without the symmetry
// order), with and without a target view.
TEST(MatchPlan, FreePlanAnswersAsTheMainPlan) {
  const QuietWarnings quiet;
  const char* const patterns[] = {"*~*~*", "*(~*)(~*)~*", "C1CCCCC1", "*1~*~*~*~1", "c1ccccc1-[#8]", "[#6]~[#6](~[#6])~[#7]",
                                  "*1~*~*2~*~*~*~2~*~1", "C1CC2CCC1C2", "[#6]=[#8]", "[#6;R]~[#6;!R]", "[H]C(Cl)Cl",
                                  "[#8].[#7]", "CC.N", "[#7+]~*~*~[#8-]", "*~*~*~*~*~*~*"};
  const char* const targets[] = {"CC(C)(C)c1ccc(cc1)C2CCN(C)CC2C(=O)OC", "C12C3C4C1C5C2C3C45", "C1CC2CCC1C2",
                                 "c1ccc2ccccc2c1O", "[H]C([H])(Cl)Cl", "C[N+](C)(C)CC[O-]", "O=C(Nc1ccc(Cl)cc1)c1ccc2[nH]cnc2c1"};
  unsigned differ = 0;
  for (const char* p : patterns) {
    KxSubSearchImpl free(p);
    KxSubSearchImpl main(free);
    main.m_maxPlacements = uint64_t(1) << 40;
    differ += DumpPlan(free.m_freePlan) != DumpPlan(free.m_mainPlan);
    for (const char* t : targets) {
      auto target = Smiles(t);
      auto ask = [&](const KxSubSearchImpl& s) {
        std::vector<size_t> out{s.SingleMatch(*target, nullptr)};
        for (bool unique : {false, true})
          for (size_t limit : {0, 1, 2, 5}) out.push_back(s.CountMatches(*target, unique, limit, nullptr));
        return out;
      };
      const auto expected = ask(main);
      EXPECT_EQ(ask(free), expected) << p << " on " << t;
      const KxMatchTargetScope scope(*target);
      EXPECT_EQ(ask(free), expected) << p << " on " << t << " over a view";
      EXPECT_EQ(ask(main), expected) << p << " on " << t << " over a view";
    }
  }
  EXPECT_GT(differ, 5u);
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
      {"NCCN", {{6, 2}, {7, 2}}, 4},
      {"CCCCCCCCCCCCCCCCCCCS", {{6, 19}, {16, 1}}, 20},
      {"OCCO.O", {{6, 2}, {8, 3}}, 5},
      // Hydrogen counts too; the open atom needs nothing.
      {"[H]C*", {{1, 1}, {6, 1}}, 2},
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
  // An explicit hydrogen is needed for a hydrogen atom of the query, an implicit one is no atom.
  KxSubSearchImpl hydrogen(*Query("[H]N", Z, Order));
  EXPECT_FALSE(hydrogen.CheckElementMinimums(*Smiles("CN")));
  EXPECT_TRUE(hydrogen.CheckElementMinimums(*Smiles("C[NH][H]")));
}

// The target's counts are kept for its state: an edit that adds the missing atom is seen.
TEST(MatchPlan, ElementCountsFollowTheTargetsChanges) {
  KxSubSearchImpl nn(*Query("NN", Z, Order));
  auto target = Smiles("CN");
  EXPECT_FALSE(nn.CheckElementMinimums(*target));
  KxAtomBase* n = target->NewAtom(7);
  target->NewBond(n, target->GetAtom(KxChem::KxHasIdx<KxChem::KxAtomBase>(1)), 1);
  EXPECT_TRUE(nn.CheckElementMinimums(*target));
  target->GetAtom(KxChem::KxHasIdx<KxChem::KxAtomBase>(1))->SetAtomicNum(6);
  EXPECT_FALSE(nn.CheckElementMinimums(*target));
}

// The first fields of a CSV file's lines, every step-th line.
std::vector<std::string> FirstFields(const char* path, size_t step) {
  std::ifstream in(path);
  std::vector<std::string> out, fields;
  std::string line;
  for (size_t i = 0; std::getline(in, line); ++i)
    if (i % step == 0 && KxSystem::KxSplitQuoted(line, fields, ',', '"') && !fields.empty()) out.push_back(fields[0]);
  return out;
}

// rdkit-data's 480 PAINS against every 50th WEHI molecule: the minimums refuse only pairs that
// the search without them finds no match for. Most refusals are of PAINS with explicit hydrogen.
TEST(MatchPlan, ElementMinimumsRefuseOnlyPairsWithoutMatch) {
  std::vector<std::unique_ptr<KxDefaultMol>> targets;
  for (const std::string& smiles : FirstFields("/usr/share/RDKit/Data/Pains/test_data/wehi_mols.csv", 50))
    if (auto mol = Smiles(smiles)) targets.push_back(std::move(mol));
  ASSERT_GT(targets.size(), 195u);
  const std::vector<std::string> pains = FirstFields("/usr/share/RDKit/Data/Pains/wehi_pains.csv", 1);
  ASSERT_EQ(pains.size(), 480u);
  unsigned refused = 0, matched = 0;
  for (const std::string& text : pains) {
    KxDefaultQMol query;
    ASSERT_TRUE(KxParseSmarts(query, text.c_str(), 3)) << text;
    KxSubSearchImpl filtered(query), open(query);
    open.m_elementTotal = 0;
    open.m_hydrogenHints = false;
    for (const auto& target : targets) {
      if (filtered.CheckElementMinimums(*target)) continue;
      ++refused;
      matched += open.SingleMatch(*target, nullptr);
    }
  }
  EXPECT_EQ(matched, 0u);
  EXPECT_GT(refused, 386u * 195u);
}

TEST(MatchPlan, CopiesReCreateThePlansOnTheirOwnPattern) {
  auto query = Query("[H]C(Cl)(Cl)C1CC1.N", Z, Order);
  KxSubSearchImpl impl(*query);
  KxSubSearchImpl copy(impl);
  EXPECT_EQ(DumpPlan(copy.m_mainPlan), DumpPlan(impl.m_mainPlan));
  EXPECT_EQ(DumpPlan(copy.m_anchoredPlan), DumpPlan(impl.m_anchoredPlan));
  EXPECT_EQ(DumpPlan(copy.m_freePlan), DumpPlan(impl.m_freePlan));
  auto own = [&](const KxSubSearchImpl& s) {
    std::set<const KxExprBase*> exprs;
    for (KxQAtomBase* a : Items(s.m_pattern.GetQAtoms())) exprs.insert(a->GetExpr());
    for (KxQBondBase* b : Items(s.m_pattern.GetQBonds())) exprs.insert(b->GetExpr());
    for (const KxPlanStep* plan : {s.m_mainPlan, s.m_freePlan})
      for (const KxPlanStep* st = plan; st; st = st->next) {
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

// Steps whose expression admits everything are not asked by the walk: only constant-true
// expressions are marked, on copies too, and the walk answers as when it asks every expression,
// with and without a target view; over a view, the word tests answer as the expressions too,
// also on atoms whose words are inexact (a charge and a hydrogen count past their fields).
TEST(MatchPlan, OpenTestsAnswerAsAsked) {
  std::vector<std::unique_ptr<KxDefaultMol>> targets;
  targets.push_back(Smiles("c1ccc2c(c1)CC(N)C2C(=O)O.CCl"));
  targets.push_back(Smiles("C1=CC=CC=C1[N+](=O)[O-].OCC1CCNCC1"));
  {
    const std::vector<KxAtomBase*> atoms = Items(targets.back()->GetAtoms());
    atoms[0]->SetFormalCharge(200);
    atoms[10]->SetImplicitHCount(20);
  }
  const char* const patterns[] = {"*~*", "*1~*~*~*~*~1", "[#6]~*(~*)~[#8]", "*-[#7]", "c~*", "[#6]:[#6]", "*.*",
                                  "[#6;R]-[#8]", "[D3]~[#7]", "[CH2]-[#6]", "[C;!R]~[R]", "[N+,O-]~*",
                                  "[#6]=,#[#8]", "C=C", "[C;+0]-[O;H1]", "[#6;X4]~[#7]", "*@*", "*!@*"};
  unsigned open = 0, words = 0;
  for (const auto& target : targets)
    for (const char* p : patterns) {
      KxDefaultQMol query;
      ASSERT_TRUE(KxParseSmarts(query, p, 3)) << p;
      KxSubSearchImpl impl(query);
      KxSubSearchImpl copy(impl);
      for (const KxSubSearchImpl* s : {&impl, &copy})
        for (const KxPlanStep* st = s->m_mainPlan; st; st = st->next) {
          EXPECT_EQ(st->anyAtom, st->atomExpr && st->atomExpr->GetKind() == KxExprKind::Const) << p;
          EXPECT_EQ(st->anyBond, st->bondExpr && st->bondExpr->GetKind() == KxExprKind::Const) << p;
          open += st->anyAtom + st->anyBond;
          words += (st->viewAtomCheck == KxViewCheck::Word) + (st->viewBondCheck == KxViewCheck::Word);
        }
      auto matches = [&](const KxSubSearchImpl& s) {
        std::vector<std::vector<unsigned>> out;
        for (bool unique : {false, true})
          for (KxIter<KxMatchBase> m(s.Match(*target, unique, nullptr)); m; ++m) {
            out.emplace_back();
            for (KxIter<KxAtomBase> a(m->GetTargetAtoms()); a; ++a) out.back().push_back(a->GetIdx());
            for (KxIter<KxBondBase> b(m->GetTargetBonds()); b; ++b) out.back().push_back(1000 + b->GetIdx());
          }
        out.push_back({s.SingleMatch(*target, nullptr) ? 1u : 0u, unsigned(s.CountMatches(*target, true, 0, nullptr))});
        return out;
      };
      auto scopedMatches = [&](const KxSubSearchImpl& s) {
        const KxMatchTargetScope scope(*target);
        return matches(s);
      };
      const auto skipping = matches(impl);
      const auto scoped = scopedMatches(impl);
      for (KxPlanStep* st = impl.m_mainPlan; st; st = st->next) {
        st->anyAtom = st->anyBond = false;
        st->viewAtomCheck = st->viewBondCheck = KxViewCheck::Expr;
      }
      EXPECT_EQ(skipping, matches(impl)) << p;
      EXPECT_EQ(scoped, skipping) << p;
      EXPECT_EQ(scopedMatches(impl), skipping) << p;
    }
  // The ring pass gives ring atoms and bonds a ring test: only the chain patterns skip.
  EXPECT_GT(open, 0u);
  EXPECT_GT(words, 20u);
}

}  // namespace match_plan_test
}  // namespace KxChemTest
