// Match objects and the iterators handed out with them.
#include "chem/search/match.h"

#include <gtest/gtest.h>

#include "chem/search/search_test_util.h"
#include "system/empty_iter.h"

namespace KxChemTest {
namespace {

TEST(Match, PairsInPatternOrderAndCopies) {
  auto query = Query("OC=O");
  auto target = Smiles("CC(=O)O");
  KxSubSearch search(*query);
  KxIter<KxMatchBase> matches(search.Match(*target, false));
  ASSERT_TRUE(matches);
  KxMatchBase& m = **matches;
  EXPECT_TRUE(m.IsValid());
  EXPECT_EQ(m.NumAtoms(), 3u);
  EXPECT_EQ(m.NumBonds(), 2u);
  // Target atoms come in the pattern's atom order, not the target's.
  std::vector<unsigned> targetAtoms, patternAtoms, targetBonds;
  for (KxIter<KxAtomBase> a(m.GetTargetAtoms()); a; ++a) targetAtoms.push_back(a->GetIdx());
  for (KxIter<KxAtomBase> a(m.GetPatternAtoms()); a; ++a) patternAtoms.push_back(a->GetIdx());
  for (KxIter<KxBondBase> b(m.GetTargetBonds()); b; ++b) targetBonds.push_back(b->GetIdx());
  EXPECT_EQ(patternAtoms, (std::vector<unsigned>{0, 1, 2}));
  EXPECT_EQ(targetAtoms, (std::vector<unsigned>{3, 1, 2}));
  EXPECT_EQ(targetBonds, (std::vector<unsigned>{2, 1}));
  for (KxIter<KxMatchPair<KxBondBase>> p(m.GetBonds()); p; ++p)
    EXPECT_TRUE(p->pattern->GetParent() == &search.GetPattern() && p->target->GetParent() == target.get());
  // A copy carries its own pairs and the roles.
  static_cast<KxMatch&>(m).AddRole(7);
  std::unique_ptr<KxMatchBase> copy(m.CreateCopy());
  EXPECT_TRUE(static_cast<KxMatch&>(*copy).HasRole(7));
  std::vector<unsigned> copied;
  for (KxIter<KxAtomBase> a(copy->GetTargetAtoms()); a; ++a) copied.push_back(a->GetIdx());
  EXPECT_EQ(copied, targetAtoms);
  m.Clear();
  EXPECT_FALSE(m.IsValid());
  EXPECT_FALSE(static_cast<KxMatch&>(m).HasRole(7));
  EXPECT_EQ(copy->NumAtoms(), 3u);
  // Moving to the last pair of a list.
  KxIter<KxMatchPair<KxAtomBase>> last(copy->GetAtoms());
  last.Get()->ToLast();
  EXPECT_EQ(last->target->GetIdx(), 2u);
}

TEST(Match, PatternsWithoutBonds) {
  auto query = Query("N");
  auto target = Smiles("CN");
  KxSubSearch search(*query);
  KxIter<KxMatchBase> matches(search.Match(*target, false));
  ASSERT_TRUE(matches);
  EXPECT_EQ(matches->NumBonds(), 0u);
  EXPECT_FALSE(KxIter<KxMatchPair<KxBondBase>>(matches->GetBonds()));
  EXPECT_FALSE(KxIter<KxBondBase>(matches->GetTargetBonds()));
  std::unique_ptr<KxMatchBase> copy(matches->CreateCopy());
  KxIter<KxMatchPair<KxBondBase>> none(copy->GetBonds());
  EXPECT_NE(dynamic_cast<KxSystem::KxEmptyIter<KxMatchPair<KxBondBase>>*>(none.Get()), nullptr);
  EXPECT_EQ(copy->NumAtoms(), 1u);
}

TEST(Match, IteratorsOwnTheirMatches) {
  auto query = Query("c1ccccc1");
  auto target = Smiles("c1ccccc1");
  KxSubSearch search(*query);
  // Deleting after the first match frees all twelve (the leak checker sees to that).
  {
    KxIter<KxMatchBase> m(search.Match(*target, false));
    ASSERT_TRUE(m);
  }
  KxIter<KxMatchBase> m(search.Match(*target, false));
  ++m;
  ++m;
  // A copy holds copies of every match and starts at the first.
  KxIter<KxMatchBase> copy(m.Get()->CreateCopy());
  unsigned n = 0;
  for (; copy; ++copy) ++n;
  EXPECT_EQ(n, 12u);
  // Two iterators joined run one after the other.
  KxIter<KxMatchBase> joined(search.Match(*target, true)->Concat(search.Match(*target, true)));
  n = 0;
  for (; joined; ++joined) ++n;
  EXPECT_EQ(n, 2u);
  // Nothing to match: an empty iterator.
  KxDefaultMol none;
  KxIter<KxMatchBase> empty(search.Match(none, false));
  EXPECT_NE(dynamic_cast<KxSystem::KxEmptyIter<KxMatchBase>*>(empty.Get()), nullptr);
}

}  // namespace
}  // namespace KxChemTest
