#include "chem/layout/ring_skeleton_self_matches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "chem/layout/ring_template.h"
#include "chem/layout/ring_template_test_util.h"
#include "chem/model/query_mol.h"
#include "chem/model/query_mol_handle.h"
#include "chem/perception/canonical_order.h"
#include "chem/search/match.h"
#include "chem/search/sub_search.h"
#include "system/iter_handle.h"

namespace KxLayoutTest {
namespace {

using Images = std::vector<std::vector<std::uint32_t>>;

// The search's own answer: per match, the skeleton position of each pattern atom's image.
Images Searched(const KxMolBase& skeleton, const std::vector<KxAtomBase*>& atoms) {
  KxNewQMol query = KxNewQMolFromMol(skeleton);
  query->BuildQueryExprs(0x240, 0);
  KxSubSearch search(*query);
  std::map<const KxAtomBase*, size_t> pattern;
  for (KxSystem::KxIter<KxAtomBase> q(search.GetPattern().GetAtoms()); q; ++q) pattern.emplace(*q, pattern.size());
  Images out;
  for (KxSystem::KxIter<KxMatchBase> m(search.Match(skeleton, false)); m; ++m) {
    std::vector<std::uint32_t> images(pattern.size());
    for (KxSystem::KxIter<KxMatchPair<KxAtomBase>> p(m->GetAtoms()); p; ++p)
      images[pattern.at(p->pattern)] =
          static_cast<std::uint32_t>(std::find(atoms.begin(), atoms.end(), p->target) - atoms.begin());
    out.push_back(images);
  }
  return out;
}

Images Kept(const KxSkeletonSelfMatches& matches) {
  Images out;
  for (size_t m = 0; m < matches.Count(); ++m)
    out.emplace_back(matches.Match(m), matches.Match(m) + matches.atoms);
  return out;
}

TEST(RingSkeletonSelfMatches, AnswersAsTheSearchForEveryBuildOrderOfOneKey) {
  // Each group writes one ring system in several atom and bond orders, which simplify to one key
  // but leave the skeleton's bonds in different orders: each must get the search's own answer
  // for its order, also when an earlier order of the same key was kept first.
  const std::vector<std::vector<const char*>> groups = {
      {"C1CCCCC1", "C1CC(CCC1)", "C(C1)CCCC1"},
      {"C1CC2CCC1C2", "C12CCC(C1)CC2", "C1C2CCC1CC2"},
      {"C1CCC2CCCCC2C1", "C12CCCCC1CCCC2", "C1CC2CCCCC2CC1"},
      {"C12C3C4C1C5C2C3C45", "C1(C2C3C14)C5C2C3C45"},
      {"C1C2CC3CC1CC(C2)C3", "C12CC3CC(C1)CC(C3)C2"},
      {"c1ccc2ccccc2c1", "c12ccccc1cccc2"},
      {"C1COCCN1", "N1CCOCC1"},
  };
  bool ordersDiffer = false;
  for (const auto& group : groups) {
    std::string firstKey;
    Images firstAnswer;
    for (const char* smiles : group) {
      auto mol = Smiles(smiles);
      auto copy = RingSystemOf(*mol);
      std::string key;
      ASSERT_GE(KxFindRingTemplate(**copy, key), 0) << smiles;
      if (firstKey.empty()) firstKey = key;
      EXPECT_EQ(key, firstKey) << smiles;
      KxCanonicalOrderAtoms(**copy);
      const std::vector<KxAtomBase*> atoms = Atoms(**copy);
      const Images expected = Searched(**copy, atoms);
      ASSERT_FALSE(expected.empty()) << smiles;
      const auto found = KxRingSkeletonSelfMatches(**copy, atoms);
      EXPECT_EQ(Kept(*found), expected) << smiles;
      // The second question is answered from the store.
      EXPECT_EQ(KxRingSkeletonSelfMatches(**copy, atoms).get(), found.get()) << smiles;
      if (firstAnswer.empty()) firstAnswer = expected;
      ordersDiffer = ordersDiffer || expected != firstAnswer;
    }
  }
  // Else the groups would not show that answers are kept per build order.
  EXPECT_TRUE(ordersDiffer);
}

}  // namespace
}  // namespace KxLayoutTest
