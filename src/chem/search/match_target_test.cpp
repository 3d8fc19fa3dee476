// Questions on a target under a match-target scope answer as without it: the same matches in
// the same order, unique and all, anchored through recursive SMARTS, and counted alike.
#include "chem/search/match_target.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "chem/search/search_test_util.h"

namespace KxChemTest {
namespace {

struct SearchAnswers {
  std::vector<std::vector<unsigned>> unique, all;
  bool single;
  size_t uniqueCount, allCount;
};

SearchAnswers Ask(const KxSubSearch& search, const KxMolBase& target) {
  return {TargetIndices(search, target, true), TargetIndices(search, target, false), search.SingleMatch(target),
          search.CountMatches(target, true), search.CountMatches(target, false)};
}

TEST(MatchTarget, ScopedQuestionsAnswerAsUnscoped) {
  // Roots and extensions that fix an element, ones that fix none, ring closures, components,
  // recursive SMARTS (asked through AtomMatch on the target), and patterns without a match.
  const char* const patterns[] = {"[#7]", "c-[#8]", "[#6]~[#7]~[#6]", "*~*", "C1CCCCC1", "c1ccccc1", "[#8].[#7]",
                                  "[$(c[OH]),$(cN)]", "[#6](=[#8])-[#8]", "[#16]", "[#7+]", "*(~*)(~*)~*"};
  const char* const targets[] = {"Oc1ccc(cc1)C(=O)O", "CN1C=NC2=C1C(=O)N(C(=O)N2C)C", "C1CCCCC1N.c1ccccc1[N+](=O)[O-]",
                                 "CC", "[Na+].[Cl-]"};
  for (const char* t : targets) {
    auto target = Smiles(t);
    for (const char* p : patterns) {
      KxSubSearch search(p);
      const SearchAnswers plain = Ask(search, *target);
      EXPECT_EQ(plain.uniqueCount, plain.unique.size()) << p << " on " << t;
      EXPECT_EQ(plain.allCount, plain.all.size()) << p << " on " << t;
      const KxMatchTargetScope scope(*target);
      ASSERT_NE(KxFindMatchTargetView(*target), nullptr);
      const SearchAnswers scoped = Ask(search, *target);
      EXPECT_EQ(scoped.unique, plain.unique) << p << " on " << t;
      EXPECT_EQ(scoped.all, plain.all) << p << " on " << t;
      EXPECT_EQ(scoped.single, plain.single) << p << " on " << t;
      EXPECT_EQ(scoped.uniqueCount, plain.uniqueCount) << p << " on " << t;
      EXPECT_EQ(scoped.allCount, plain.allCount) << p << " on " << t;
    }
  }
}

TEST(MatchTarget, ScopesNestAndEndWithTheirThread) {
  auto a = Smiles("CCO");
  auto b = Smiles("CCN");
  EXPECT_EQ(KxFindMatchTargetView(*a), nullptr);
  {
    const KxMatchTargetScope outer(*a);
    {
      const KxMatchTargetScope inner(*b);
      ASSERT_NE(KxFindMatchTargetView(*a), nullptr);
      EXPECT_EQ(&KxFindMatchTargetView(*a)->GetMol(), a.get());
      EXPECT_EQ(&KxFindMatchTargetView(*b)->GetMol(), b.get());
    }
    EXPECT_EQ(KxFindMatchTargetView(*b), nullptr);
    bool seen = true;
    std::thread other([&] { seen = KxFindMatchTargetView(*a) != nullptr; });
    other.join();
    EXPECT_FALSE(seen);
  }
  EXPECT_EQ(KxFindMatchTargetView(*a), nullptr);
}

}  // namespace
}  // namespace KxChemTest
