// Scale and threads: a 20,000-atom chain matched against itself without recursion, one search
// answering on eight threads at once, and the cap on candidate placements.
#include <gtest/gtest.h>

#include <thread>

#include "chem/search/search_test_util.h"

namespace KxChemTest {
namespace sub_search_scale_test {

constexpr unsigned Z = KxQueryExprOptions::AtomicNumber;
constexpr unsigned Order = KxQueryExprOptions::BondOrder;

TEST(SubSearchScale, TwentyThousandAtomChainMatchesItself) {
  KxDefaultMol chain;
  KxAtomBase* prev = chain.NewAtom(7);
  for (int i = 1; i < 20000; ++i) {
    KxAtomBase* next = chain.NewAtom(6);
    chain.NewBond(prev, next, 1);
    prev = next;
  }
  KxDefaultQMol query(chain);
  query.BuildQueryExprs(Z, Order);
  KxSubSearch search(query);
  const auto matches = TargetIndices(search, chain, false);
  ASSERT_EQ(matches.size(), 1u);
  for (unsigned i = 0; i < 20000; ++i) ASSERT_EQ(matches[0][i], i);
  EXPECT_TRUE(search.SingleMatch(chain));
  EXPECT_TRUE(search.AtomMatch(*Items(chain.GetAtoms())[0]));
  EXPECT_FALSE(search.AtomMatch(*Items(chain.GetAtoms())[1]));
}

TEST(SubSearchScale, EightThreadsGiveTheOneThreadCounts) {
  const char* targets[] = {"c1ccccc1", "c1ccc2ccccc2c1", "CC(=O)Oc1ccccc1C(=O)O", "c1ccc(cc1)-c1ccccc1",
                           "OCC(O)CO", "C1CCCCC1", "c1ccncc1", "Oc1ccc(O)cc1"};
  std::vector<std::unique_ptr<KxDefaultMol>> mols;
  for (const char* t : targets) mols.push_back(Smiles(t));
  // A plain pattern, and one atom whose test is a recursive search (nested questions per atom).
  auto ring = Query("c1ccccc1");
  KxSubSearch plain(*ring);
  auto oneAtom = std::make_unique<KxDefaultQMol>();
  KxRecursExpr recurs(new KxSubSearch(*Query("cO")));
  static_cast<KxQAtomBase*>(oneAtom->NewAtom(0))->SetExpr(recurs);
  KxSubSearch nested(*oneAtom);
  auto counts = [&] {
    std::vector<unsigned> out;
    for (int round = 0; round < 20; ++round)
      for (const auto& m : mols) {
        out.push_back(CountMatches(plain, *m, false));
        out.push_back(CountMatches(plain, *m, true));
        out.push_back(CountMatches(nested, *m, false));
        for (KxAtomBase* a : Items(m->GetAtoms())) out.push_back(nested.AtomMatch(*a));
      }
    return out;
  };
  const std::vector<unsigned> expected = counts();
  std::vector<std::vector<unsigned>> got(8);
  std::vector<std::thread> threads;
  for (auto& g : got) threads.emplace_back([&g, &counts] { g = counts(); });
  for (auto& t : threads) t.join();
  for (const auto& g : got) EXPECT_EQ(g, expected);
}

TEST(SubSearchScale, PlacementCapCutsTheAnswerAndWarnsOnce) {
  // A 12-ring pattern on a 12-ring target of carbons: 24 matches, many dead ends.
  auto target = Smiles("C1CCCCCCCCCCC1");
  auto query = Query("C1CCCCCCCCCCC1", Z, Order);
  KxSubSearch search(*query);
  bool cut = true;
  EXPECT_EQ(CountMatches(search, *target, false), 24u);
  KxIter<KxMatchBase>(search.Match(*target, false, &cut));
  EXPECT_FALSE(cut);
  search.SetMaxPlacements(40);
  const std::string warning = "candidate placements; its answer is cut";
  unsigned found = 0;
  bool singleCut = true;
  EXPECT_EQ(CountWarnings(warning,
                          [&] {
                            for (KxIter<KxMatchBase> m(search.Match(*target, false, &cut)); m; ++m) ++found;
                            EXPECT_TRUE(search.SingleMatch(*target, &singleCut));
                          }),
            1u);
  EXPECT_TRUE(cut);
  EXPECT_FALSE(singleCut);  // the first match comes well within the cap
  EXPECT_GT(found, 0u);
  EXPECT_LT(found, 24u);
  // A copy keeps the cap.
  KxSubSearch copy(search);
  KxIter<KxMatchBase>(copy.Match(*target, true, &cut));
  EXPECT_TRUE(cut);
}

}  // namespace sub_search_scale_test
}  // namespace KxChemTest
