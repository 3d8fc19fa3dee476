// The element sets of the screens against a table written out here, and the decomposition of
// one-atom recursive queries.
#include "chem/search/screen_element_sets.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "chem/search/screen_query_parts.h"
#include "chem/search/screen_test_util.h"

namespace KxChemTest {
namespace {

// Holds the members only, not the vector's length, which is why the size is checked apart from
// them.
std::set<unsigned> Members(const KxBitVector& set) {
  const std::vector<unsigned> on = OnBits(set);
  return {on.begin(), on.end()};
}

// Both ends are included; a number in without that lies outside the run has no effect.
std::set<unsigned> Range(unsigned first, unsigned last, std::set<unsigned> without) {
  std::set<unsigned> out;
  for (unsigned z = first; z <= last; ++z)
    if (!without.count(z)) out.insert(z);
  return out;
}

// Written out by hand instead of asking KxIsMetalAtomicNum, which the maker itself uses; otherwise
// the test would compare that function with itself. The 22 entries leave 96 metals among 1 to 118.
const std::set<unsigned> kNonMetals = {1, 2, 5, 6, 7, 8, 9, 10, 14, 15, 16, 17, 18, 33, 34, 35, 36, 52, 53, 54, 85, 86};

// without is taken by value and widened by the non-metals, so Metals({}) has 96 members and the
// row without 11, 12, 26 and 30 has 92.
std::set<unsigned> Metals(std::set<unsigned> without) {
  without.insert(kNonMetals.begin(), kNonMetals.end());
  return Range(1, 118, without);
}

TEST(ScreenElementSets, MembersAndSizes) {
  struct Row {
    const char* name;
    std::function<KxBitVector()> make;
    std::set<unsigned> members;
    // The bit count tells a listed set (118) from one that had to grow to hold element 118 (119)
    // or index 119 (120).
    unsigned size;
  };
  const std::vector<Row> rows = {
      {"NaMgFeZn", KxMakeElementSetNaMgFeZn, {11, 12, 26, 30}, 118},
      {"NO", KxMakeElementSetNO, {7, 8}, 118},
      {"NOS", KxMakeElementSetNOS, {7, 8, 16}, 118},
      {"NOPS", KxMakeElementSetNOPS, {7, 8, 15, 16}, 118},
      {"OS", KxMakeElementSetOS, {8, 16}, 118},
      {"NotHC", KxMakeElementSetNotHC, Range(0, 118, {1, 6}), 119},
      {"NotHCNO", KxMakeElementSetNotHCNO, Range(0, 118, {1, 6, 7, 8}), 119},
      {"NotHCNOS", KxMakeElementSetNotHCNOS, Range(0, 118, {1, 6, 7, 8, 16}), 119},
      {"NotHBCNOFPSClBrI", KxMakeElementSetNotHBCNOFPSClBrI, Range(0, 119, {1, 5, 6, 7, 8, 9, 15, 16, 17, 35, 53}),
       120},
      {"Metals", KxMakeElementSetMetals, Metals({}), 119},
      {"MetalsMinusNaMgFeZn", KxMakeElementSetMetalsMinusNaMgFeZn, Metals({11, 12, 26, 30}), 119},
  };
  for (const Row& r : rows) {
    const KxBitVector set = r.make();
    EXPECT_EQ(set.GetSize(), r.size) << r.name;
    EXPECT_EQ(Members(set), r.members) << r.name;
  }
  const KxBitVector metals = KxMakeElementSetMetals();
  for (unsigned z : {3, 13, 26, 118}) EXPECT_TRUE(metals.IsBitOn(z)) << z;
  // 0 is the wild-card, and 14 and 33 lie next to metals in the table, where a wrong border would
  // show first.
  for (unsigned z : {0, 1, 14, 33, 85}) EXPECT_FALSE(metals.IsBitOn(z)) << z;
  // The same list as the atom's metal test, except the wild-card element.
  auto mol = std::make_unique<KxDefaultMol>();
  for (unsigned z = 1; z <= 118; ++z) EXPECT_EQ(metals.IsBitOn(z), mol->NewAtom(z)->IsMetal()) << z;
  const KxBitVector notHCNO = KxMakeElementSetNotHCNO();
  EXPECT_TRUE(notHCNO.IsBitOn(0));
  EXPECT_TRUE(notHCNO.IsBitOn(16));
  // This set has 119 bits, so its last index is 118 and 119 falls just past the end. The -1 below
  // is refused by its sign, before it could turn into a huge unsigned index.
  EXPECT_FALSE(KxElementSetHas(notHCNO, 119));
  EXPECT_FALSE(KxElementSetHas(notHCNO, -1));
}

// Decomposition of queries built as a parser builds [$(CO);$(CN);!$(CS)] and its kin.
TEST(ScreenQueryParts, RecursiveDecomposition) {
  struct Row {
    const char* text;
    std::function<std::unique_ptr<KxDefaultQMol>()> make;
    // The counts expected from KxSplitQueryRecursiveAnd and KxSplitQueryRecursiveOr; 0 means the
    // query does not split that way.
    int conjuncts, alternatives;
  };
  // A negated node is left out of the conjuncts, so the first row gives 2 of its 3 terms. In an
  // alternative list a negated node or a plain element gives 0 for the whole query, as does a
  // plain element in a conjunction. A lone recursive node counts as one alternative but as no
  // conjunct, and a query of two atoms splits neither way.
  const std::vector<Row> rows = {
      {"[$(CO);$(CN);!$(CS)]",
       [] {
         return OneAtomQuery(Join(true, {RecursNode("CO"), RecursNode("CN"), new KxNotExpr(RecursNode("CS"))}));
       },
       2, 0},
      {"[$(CO),$(CN)]",
       [] {
         return OneAtomQuery(Join(false, {RecursNode("CO"), RecursNode("CN")}));
       },
       0, 2},
      {"[$(CO),$(CN),$(CS)]",
       [] {
         return OneAtomQuery(Join(false, {RecursNode("CO"), RecursNode("CN"), RecursNode("CS")}));
       },
       0, 3},
      {"[$(CO)]", [] { return OneAtomQuery(RecursNode("CO")); }, 0, 1},
      {"[$(CO),N]",
       [] {
         return OneAtomQuery(Join(false, {RecursNode("CO"), new KxElementExpr(7)}));
       },
       0, 0},
      {"[$(CO),!$(CN)]",
       [] {
         return OneAtomQuery(Join(false, {RecursNode("CO"), new KxNotExpr(RecursNode("CN"))}));
       },
       0, 0},
      {"[$(CO);N]",
       [] {
         return OneAtomQuery(Join(true, {RecursNode("CO"), new KxElementExpr(7)}));
       },
       0, 0},
      {"[$(CO);$(CN)]-[$(CS)]",
       [] {
         auto q = ElementQuery("CC");
         Tree a(Join(true, {RecursNode("CO"), RecursNode("CN")})), b(RecursNode("CS"));
         Items(q->GetQAtoms())[0]->SetExpr(*a);
         Items(q->GetQAtoms())[1]->SetExpr(*b);
         return q;
       },
       0, 0},
  };
  for (const Row& r : rows) {
    auto query = r.make();
    // The list starts with a stray entry, so the size checks also show that a split drops what the
    // list held, even when it answers 0.
    std::vector<const KxQMolBase*> out = {query.get()};
    EXPECT_EQ(KxSplitQueryRecursiveAnd(out, *query), r.conjuncts) << r.text;
    EXPECT_EQ(int(out.size()), r.conjuncts) << r.text;
    out = {query.get()};
    EXPECT_EQ(KxSplitQueryRecursiveOr(out, *query), r.alternatives) << r.text;
    EXPECT_EQ(int(out.size()), r.alternatives) << r.text;
  }
  // The patterns are the nodes' own, in walk order.
  auto query = OneAtomQuery(Join(false, {RecursNode("CO"), RecursNode("CN")}));
  std::vector<const KxQMolBase*> out;
  // Must stop the test on failure, because out[0] and out[1] are read below.
  ASSERT_EQ(KxSplitQueryRecursiveOr(out, *query), 2);
  // The cast holds because joining two nodes with false gives one or-node at the root, its two
  // sides being the recursive nodes.
  const auto* root = static_cast<const KxOrExpr*>(Items(query->GetQAtoms())[0]->GetExpr());
  // Compares addresses, not structure: the split hands out pointers into the query's own
  // expression tree, so they are of use only while query lives.
  EXPECT_EQ(out[0], KxExprRecursPattern(*root->GetLeft()));
  EXPECT_EQ(out[1], KxExprRecursPattern(*root->GetRight()));
}

TEST(ScreenQueryParts, UndefinedElements) {
  EXPECT_FALSE(KxQueryHasUndefinedElement(*ElementQuery("CCO")));
  auto wild = ElementQuery("CCO");
  Tree any(new KxConstExpr);
  // Puts the open expression on the middle atom, so both bonds of the chain end at it.
  Items(wild->GetQAtoms())[1]->SetExpr(*any);
  EXPECT_TRUE(KxQueryHasUndefinedElement(*wild));
  // A match on the query graph: through the wild-card atom it is undefined.
  KxSubSearch cc(*ElementQuery("CC", 0, 0));
  // The two matches are the chain's two bonds, 0-1 and 1-2. Each includes the wild atom 1, so all
  // reaches 2 while defined stays 0.
  unsigned defined = 0, all = 0;
  for (KxIter<KxMatchBase> m(cc.Match(*wild, true)); m; ++m) {
    ++all;
    if (!KxMatchHasUndefinedElementAtom(*wild, **m)) ++defined;
  }
  EXPECT_EQ(all, 2u);
  EXPECT_EQ(defined, 0u);
  // A match on another molecule names atoms that are not query atoms.
  auto plain = Prepared("CC");
  KxIter<KxMatchBase> m(cc.Match(*plain, true));
  // The match is dereferenced next, so an empty iterator must end the test here.
  ASSERT_TRUE(m);
  EXPECT_TRUE(KxMatchHasUndefinedElementAtom(*ElementQuery("C"), **m));
}

}  // namespace
}  // namespace KxChemTest
