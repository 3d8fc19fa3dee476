// Questions on a target under a match-target scope answer as without it: the same matches in
// the same order, unique and all, anchored through recursive SMARTS, and counted alike.
#include "chem/search/match_target.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

#include "chem/notation/smarts/smarts_parser.h"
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

// The matches of all whose atom set no earlier one has: what a unique question keeps.
std::vector<std::vector<unsigned>> FirstOfEachAtomSet(const std::vector<std::vector<unsigned>>& all) {
  std::vector<std::vector<unsigned>> out;
  std::set<std::vector<unsigned>> seen;
  for (const auto& m : all) {
    std::vector<unsigned> set = m;
    std::sort(set.begin(), set.end());
    if (seen.insert(set).second) out.push_back(m);
  }
  return out;
}

TEST(MatchTarget, ScopedQuestionsAnswerAsUnscoped) {
  // Roots and extensions that fix an element, ones that fix none, ring closures, components,
  // recursive SMARTS (asked through AtomMatch on the target), and patterns without a match;
  // element minimums just met and just missed; cycles whose placements share an atom set
  // without being each other's symmetric images (the three four-cycles of a tetrahedrane).
  const char* const patterns[] = {"[#7]", "c-[#8]", "[#6]~[#7]~[#6]", "*~*", "C1CCCCC1", "c1ccccc1", "[#8].[#7]",
                                  "[$(c[OH]),$(cN)]", "[#6](=[#8])-[#8]", "[#16]", "[#7+]", "*(~*)(~*)~*",
                                  "[#8].[#8].[#8]", "[#8].[#8].[#8].[#8]", "[#7].[#7].[#7].[#7]", "[#11].[#17]",
                                  "*1~*~*~*~1", "*1~*~*~1", "*~*~*"};
  const char* const targets[] = {"Oc1ccc(cc1)C(=O)O", "CN1C=NC2=C1C(=O)N(C(=O)N2C)C", "C1CCCCC1N.c1ccccc1[N+](=O)[O-]",
                                 "CC", "[Na+].[Cl-]", "C12C3C1C23", "C12C3C4C1C5C2C3C45"};
  for (const char* t : targets) {
    auto target = Smiles(t);
    for (const char* p : patterns) {
      KxSubSearch search(p);
      const SearchAnswers plain = Ask(search, *target);
      EXPECT_EQ(plain.uniqueCount, plain.unique.size()) << p << " on " << t;
      EXPECT_EQ(plain.allCount, plain.all.size()) << p << " on " << t;
      EXPECT_EQ(plain.unique, FirstOfEachAtomSet(plain.all)) << p << " on " << t;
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

// A placement cap cuts a scoped question where it cuts the unscoped one: the walk over the view
// places the same candidates in the same order (no candidate is refused early under a cap, not
// even a root with fewer bonds than its pattern atom has neighbours), so every cap leaves the
// same matches and the same cut flag. The patterns are read without the minimum-degree pass,
// whose tests would refuse such roots themselves.
TEST(MatchTarget, CapsCutScopedQuestionsAtTheSamePlacement) {
  const QuietWarnings quiet;
  const char* const patterns[] = {"*(~*)(~*)~*", "[#6]~[#7]~[#6]", "C1CCCCC1", "*1~*~*~*~*~1", "[#6](=[#8])-[#8]",
                                  "[#6]~[#6](~[#6])~[#6]"};
  auto target = Smiles("CC(C)(C)c1ccc(cc1)C2CCN(C)CC2C(=O)OC");
  for (const char* p : patterns)
    for (uint64_t cap = 1; cap <= 80; ++cap) {
      KxDefaultQMol query;
      ASSERT_TRUE(KxParseSmarts(query, p, 0)) << p;
      KxSubSearch search(query);
      search.SetMaxPlacements(cap);
      auto ask = [&] {
        std::vector<size_t> out;
        bool cut = false;
        for (bool unique : {false, true}) {
          for (const auto& m : TargetIndices(search, *target, unique)) out.insert(out.end(), m.begin(), m.end());
          out.push_back(search.CountMatches(*target, unique, 0, &cut));
          out.push_back(cut);
        }
        out.push_back(search.SingleMatch(*target, &cut));
        out.push_back(cut);
        return out;
      };
      const auto plain = ask();
      const KxMatchTargetScope scope(*target);
      EXPECT_EQ(ask(), plain) << p << " under a cap of " << cap;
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
