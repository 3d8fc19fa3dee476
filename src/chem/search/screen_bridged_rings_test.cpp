// The bridged-ring test under a ring scope, where skeletons a molecule cannot hold are not
// searched, against the searches of every skeleton without one.
#include "chem/search/screen_bridged_rings.h"

#include <gtest/gtest.h>

#include "chem/search/screen_ring_search.h"
#include "chem/search/screen_test_util.h"

namespace KxChemTest {
namespace {

TEST(ScreenBridgedRings, AScopeAnswersAsTheSearches) {
  unsigned bridged = 0;
  for (const char* smiles :
       {"C1CC2CCC1C2", "C1CC2CC1C1CCC21", "C1C2CC3CC1CC(C2)C3", "C12C3C4C1C5C2C3C45", "C1CC2CCCC(C1)C2",
        "C1CC2CCC1CC2", "C1CC2CCCC1CC2", "C1CCC2CCCCC2C1", "c1ccc2ccccc2c1", "c1cc2ccc3cccc4ccc(c1)c2c34",
        "C1CCC2(CC1)CCCC2", "CC12CCC3C(CCC4CC(O)CCC34C)C1CCC2O", "C1CC2CC3CC4CC5CC6CC1C23C456",
        "C1CCCCCCC2CCCC(CCC1)C2", "c1ccccc1", "CCO", "C1CC11CC1", "C1CC2CC1CC2C1CC1"}) {
    auto mol = Prepared(smiles);
    const bool searched = KxScreenBuildBridgedRingPatterns(*mol);
    const KxScreenRingScope scope(*mol);
    EXPECT_EQ(KxScreenBuildBridgedRingPatterns(*mol), searched) << smiles;
    bridged += searched;
  }
  EXPECT_GE(bridged, 4u);
}

}  // namespace
}  // namespace KxChemTest
