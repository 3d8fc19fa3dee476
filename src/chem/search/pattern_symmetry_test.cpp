// The symmetry order: its constraints on small patterns, and unique counts and SingleMatch under
// it agreeing with the distinct atom sets of every match (AtomMatch with the first atoms), on
// targets where one atom set is met from several centres or several cycles (cages,
// bicyclobutane, K4, fused rings).
#include "chem/search/pattern_symmetry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "chem/search/search_test_util.h"

namespace pattern_symmetry_test {

using namespace KxChemTest;

std::vector<std::pair<uint32_t, uint32_t>> OrderOf(const char* smarts) {
  const KxSubSearch search(smarts);
  std::vector<KxQAtomBase*> atoms;
  std::vector<KxQBondBase*> bonds;
  for (KxIter<KxQAtomBase> a(search.GetPattern().GetQAtoms()); a; ++a) atoms.push_back(*a);
  for (KxIter<KxQBondBase> b(search.GetPattern().GetQBonds()); b; ++b) bonds.push_back(*b);
  return KxPatternSymmetryOrder(atoms, bonds);
}

TEST(PatternSymmetry, ConstraintsDownTheStabiliserChain) {
  struct Case {
    const char* smarts;
    size_t constraints;
  } cases[] = {
      {"*~*", 1},
      {"*~*~*", 1},
      {"*~*~*~*", 1},
      {"*(~*)(~*)~*", 3},       // leaves: 2 + 1
      {"*(~*)(~*)(~*)~*", 6},   // 3 + 2 + 1
      {"*1~*~*~*~*~*~1", 6},    // dihedral: 5 rotations, then the mirror
      {"*1~*~*~*2~*~1~*~*~*~*~2", 1},  // a 5-ring fused to a 7-ring: one mirror
      {"*1~*~*~*2~*~*~*~*~*~2~*~1", 3},  // naphthalene from a beta atom: its orbit of four
      {"C(~C)(~C)~N", 1},
      {"[#6]~[#7]", 0},
      {"*~*~[#7]", 0},
      {"*-*=*", 0},
      // Recursive SMARTS are not read, so their atoms stay where they are.
      {"[$(*~N)]~[$(*~N)]", 0},
      {"[$(*~N)]~*(~*)~*", 1},
      // Seven like leaves give 5040 automorphisms, the most that are read; eight are left alone.
      {"*(~*)(~*)(~*)(~*)(~*)(~*)~*", 21},
      {"*(~*)(~*)(~*)(~*)(~*)(~*)(~*)~*", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(OrderOf(c.smarts).size(), c.constraints) << c.smarts;
  // The ring's root takes the lowest image of all, then its first neighbour one below the other.
  const auto ring = OrderOf("*1~*~*~*~*~1");
  ASSERT_EQ(ring.size(), 5u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(ring[i].first, ring[0].first);
}

TEST(PatternSymmetry, SameTreesNodeByNode) {
  const KxSubSearch a("[#6;R]~[#7]"), b("[#6;R]~[#7]"), c("[#6;!R]~[#7]"), d("[$(*~N)]");
  auto expr = [](const KxSubSearch& s, unsigned i) {
    KxIter<KxQAtomBase> atom(s.GetPattern().GetQAtoms());
    for (; i; --i) ++atom;
    return atom->GetExpr();
  };
  EXPECT_TRUE(KxSameExprTree(expr(a, 0), expr(b, 0)));
  EXPECT_FALSE(KxSameExprTree(expr(a, 0), expr(c, 0)));
  EXPECT_FALSE(KxSameExprTree(expr(a, 0), expr(a, 1)));
  EXPECT_FALSE(KxSameExprTree(expr(d, 0), expr(d, 0)));
  EXPECT_TRUE(KxSameExprTree(nullptr, nullptr));
  EXPECT_FALSE(KxSameExprTree(expr(a, 0), nullptr));
}

// The distinct target atom sets over every match, the count the symmetry order must keep.
size_t DistinctAtomSets(const char* smarts, const KxMolBase& target) {
  KxSubSearch search(smarts);
  search.SetMaxMatches(0);
  std::set<std::vector<unsigned>> sets;
  for (auto m : TargetIndices(search, target, false)) {
    std::sort(m.begin(), m.end());
    sets.insert(m);
  }
  return sets.size();
}

TEST(PatternSymmetry, UniqueCountsKeepEveryAtomSet) {
  const char* const patterns[] = {
      "*~*", "*~*~*", "*~*~*~*", "*(~*)(~*)~*", "*(~*)(~*)(~*)~*", "*1~*~*~1", "*1~*~*~*~1", "*1~*~*~*~*~1",
      "*1~*~*~*~*~*~1", "*1-*-*-*-*-*-1", "a1:a:a:a:a:a:1", "*1~*~*~*2~*~1~*~*~*~*~2", "*1~*~*~*~*2~*~1~*~*~*~*~2",
      "*1~*~*~*2~*~*~*~*~*~2~*~1",
      "C(~C)(~C)~C", "[#6](~[#7])(~[#7])~[#6]", "*~*(~*)~*~*", "[$(*~N)]~*(~*)~*", "[#6;R]~*~[#6;R]",
  };
  const char* const targets[] = {
      "C12C3C4C1C5C2C3C45",                    // cubane
      "C1C2CC3CC1CC(C2)C3",                    // adamantane
      "C1C2C1C2",                              // bicyclobutane: two centres over one atom set
      "C12C3C1C23",                            // tetrahedrane: K4
      "c1ccc2ccccc2c1",                        // naphthalene
      "C1CCC2(CC1)CCNCC2",                     // spiro
      "CC(C)(C)C(N)(N)C",                      // neopentane with an aminal
      "O=C(Nc1ccc(Cl)cc1)c1ccc2[nH]c(-c3ccncc3)nc2c1",
      "C1CC2CCC1C2",                           // norbornane
  };
  for (const char* t : targets) {
    const auto target = Smiles(t);
    for (const char* p : patterns) {
      const size_t expected = DistinctAtomSets(p, *target);
      KxSubSearch search(p);
      search.SetMaxMatches(0);
      EXPECT_EQ(search.CountMatches(*target, true), expected) << p << " on " << t;
      // The unique matches made (no symmetry order: the kept match of each set is the first
      // found) agree, and a cap stops the count at the same number.
      EXPECT_EQ(CountMatches(search, *target, true), expected) << p << " on " << t;
      EXPECT_EQ(search.CountMatches(*target, true, 3), std::min<size_t>(expected, 3)) << p << " on " << t;
      EXPECT_EQ(search.SingleMatch(*target), expected > 0) << p << " on " << t;
      // Anchored at an atom, the pattern's first atom must lie there: no symmetric stand-in.
      std::set<unsigned> firsts;
      for (const auto& m : TargetIndices(search, *target, false)) firsts.insert(m.front());
      for (KxIter<KxAtomBase> a(target->GetAtoms()); a; ++a)
        EXPECT_EQ(search.AtomMatch(**a), firsts.count(a->GetIdx()) == 1) << p << " on " << t << " at " << a->GetIdx();
    }
  }
}

// The order is built by the first question that can use it: threads asking a fresh search at
// once, and a copy made before any question, all count as a search asked on one thread.
TEST(PatternSymmetry, OrderBuiltByWhicheverQuestionComesFirst) {
  const auto cubane = Smiles("C12C3C4C1C5C2C3C45");
  for (const char* p : {"*1~*~*~*~1", "*(~*)(~*)~*", "*1~*~*~*~*~*~1"}) {
    const size_t expected = DistinctAtomSets(p, *cubane);
    KxSubSearch search(p);
    search.SetMaxMatches(0);
    const KxSubSearch copy(search);
    std::atomic<int> ready{0};
    std::vector<size_t> counts(4, 0);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < counts.size(); ++i)
      threads.emplace_back([&, i] {
        ++ready;
        while (ready < int(counts.size())) std::this_thread::yield();
        counts[i] = search.CountMatches(*cubane, true);
      });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(counts, std::vector<size_t>(counts.size(), expected)) << p;
    EXPECT_EQ(copy.CountMatches(*cubane, true), expected) << p;
    EXPECT_EQ(copy.SingleMatch(*cubane), expected > 0) << p;
  }
}

}  // namespace pattern_symmetry_test
