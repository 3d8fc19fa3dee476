// One-cycle screen patterns counted from a molecule's rings against their own searches, on ring
// shapes where atom sets hold one cycle or several, with labels of elements, aromaticity and
// bond orders.
#include "chem/search/screen_cycle_patterns.h"

#include <gtest/gtest.h>

#include "chem/search/screen_graph_shape.h"
#include "chem/search/screen_pattern.h"
#include "chem/search/screen_ring_search.h"
#include "chem/search/screen_ring_test_util.h"
#include "chem/search/screen_test_util.h"

namespace KxChemTest {
namespace {

TEST(ScreenCyclePatterns, CountsAsTheSearches) {
  const char* cycles[] = {"*1~*~*~*~*~1", "a1:a:a:a:a:1", "*1-*-*-*-*-1", "[#7]1~[#6]~[#6]~[#6]~[#6]~1",
                          "n1:c:c:c:c:1", "s1:c:n:c:c:1", "[#8]1-[#6]-[#6]-[#8]-[#6]-[#6]-1", "A1=A-A-A-A-A-1",
                          "A1=A-A=A-A-A-1", "c1:c:c:c:c:c:1", "n1:c:c:c:c:c:1", "[#6]1~[#6]~[#6]~1",
                          "[#6]1-[#6]-[#6]-[#6]-1", "[#7]1~[#6]~[#6]~[#6]~[#6]~[#6]~[#6]~1", "*1~*~*~*~*~*~*~*~*~*~1",
                          // where the double bond lies beside the oxygen tells them apart
                          "[#8]1-[#6]=[#6]-[#6]-[#6]-[#6]-1", "[#8]1-[#6]-[#6]=[#6]-[#6]-[#6]-1"};
  const char* others[] = {"*~*~*", "*1~*~*2~*~1~*~2", "c1ccccc1C", "[#6]1~[#6]~[#6]~1.[#6]"};
  std::vector<std::unique_ptr<KxScreenPattern>> patterns;
  KxScreenCyclePatterns counted;
  for (const char* text : cycles) {
    patterns.push_back(std::make_unique<KxScreenPattern>(text));
    counted.Add(*patterns.back());
  }
  EXPECT_EQ(counted.Size(), std::size(cycles));
  for (const char* text : others) {
    patterns.push_back(std::make_unique<KxScreenPattern>(text));
    counted.Add(*patterns.back());
  }
  EXPECT_EQ(counted.Size(), std::size(cycles));

  std::vector<std::unique_ptr<KxDefaultMol>> mols;
  for (const char* smiles :
       {"c1ccccc1", "c1ccc2ccccc2c1", "c1cc[nH]c1", "c1ccncc1", "c1cscn1", "C1COCCO1", "C1CC=CCC1", "C1=CCC=CC1",
        "c1ccc2[nH]ccc2c1", "C1CC1", "C1CCC1", "C1CCNCCCC1", "C12C3C4C1C5C2C3C45", "C1C2CC3CC1CC(C2)C3",
        "C1CC2CCC1C2", "O=C1CCCN1", "c1ccc2c(c1)CCCCCC2", "[O-][n+]1ccccc1", "CCO", "C1CC11CC1",
        "C12C3C1C23", "C1=COCCC1", "C1C=CCOC1"})
    mols.push_back(Prepared(smiles));
  // Tetrahedrane holds three four-cycles on one atom set; the hubs one per pair of bridges.
  for (unsigned bridges : {3u, 5u}) mols.push_back(BridgedHubs(bridges));
  unsigned kept = 0, left = 0;
  for (const auto& mol : mols) {
    std::vector<unsigned> searched;
    for (const auto& p : patterns) searched.push_back(p->CountUniqueMatches(*mol));
    {
      // A pattern counted from the rings has its whole count kept: a second one is refused (and
      // a pattern left to its search takes it, so these scopes are closed after).
      const KxScreenRingScope rings(*mol);
      const KxScreenTargetScope facts(*mol);
      counted.KeepCounts(*mol);
      for (size_t i = 0; i < std::size(cycles); ++i) {
        const bool whole = !patterns[i]->KeepUniqueCount(*mol, [] { return 0u; });
        ++(whole ? kept : left);
        if (!whole) {
          EXPECT_EQ(KxScreenEveryCycleOnce(*mol, int(patterns[i]->GetPattern().NumAtoms())), nullptr);
        }
      }
    }
    const KxScreenRingScope rings(*mol);
    const KxScreenTargetScope facts(*mol);
    counted.KeepCounts(*mol);
    for (size_t i = 0; i < patterns.size(); ++i) {
      EXPECT_EQ(patterns[i]->CountUniqueMatches(*mol), searched[i])
          << patterns[i]->GetText() << " on " << mol->NumAtoms();
      EXPECT_EQ(patterns[i]->HasMatch(*mol), searched[i] > 0) << patterns[i]->GetText();
    }
  }
  EXPECT_GT(kept, 200u);
  EXPECT_GT(left, 0u);
}

}  // namespace
}  // namespace KxChemTest
