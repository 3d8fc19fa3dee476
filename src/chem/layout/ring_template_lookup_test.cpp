#include "chem/layout/ring_template_lookup.h"

#include <gtest/gtest.h>

#include "chem/layout/ring_template.h"
#include "chem/layout/ring_template_test_util.h"

namespace KxLayoutTest {
namespace {

// What a lookup left on a ring-system copy that the layout reads: the entry, the key, the atoms
// in order (by the part atoms they stand for) with their positions and marks.
struct LookupResult {
  int index;
  std::string key;
  std::vector<unsigned> order;
  std::vector<float> xy;
  std::vector<int> marks;
};

LookupResult ResultOf(KxMolBase& copy, int index, const std::string& key) {
  LookupResult r{index, index >= 0 ? key : "", {}, {}, {}};
  for (KxAtomBase* a : Atoms(copy)) {
    r.order.push_back(a->GetMapIdx());
    float c[3];
    copy.GetAtomCoords(a, c);
    r.xy.push_back(c[0]), r.xy.push_back(c[1]);
    r.marks.push_back(static_cast<int>(a->GetIntType()));
  }
  return r;
}

std::vector<KxAtomBase*> PartAtoms(KxMolBase& mol) {
  std::vector<KxAtomBase*> out(mol.GetMaxAtomIdx(), nullptr);
  for (KxAtomBase* a : Atoms(mol)) out[a->GetIdx()] = a;
  return out;
}

// A ring system met again, in the same shape or in another, comes out as the plain lookup and
// application leave it: symmetric templates with weights (the substituent's place depends on
// which atoms carry bonds), heteroatoms of one class, a system without a template, and a ring
// with cis/trans stereo.
TEST(RingTemplateLookup, ARingSystemMetAgainComesOutAsAFreshLookupLeavesIt) {
  const char* const cases[] = {
      "c1ccccc1C",        "Cc1ccccc1",         "c1ccccc1CC",     "Cc1ccc(C)cc1",    "Cc1cccc(C)c1",
      "CC1CCCCC1",        "C1CCCCC1(C)C",      "c1ccncc1C",      "c1ccsc1C",        "c1ccoc1C",
      "c1ccc2ccccc2c1CC", "CC12CCC(CC1)CC2",   "C1CCCCCCCCCCCCCCCCCC1C",            "C1CCC/C=C/CCCCCC1",
      "CC1=CC2=CC=CC=C2N1", "O=C1CCC(=O)N1C",  "C12C3C1C23C",
  };
  for (const char* smiles : cases) {
    std::vector<LookupResult> results;
    // The plain lookup and application, then the lookup twice, the second time kept from the first.
    for (int pass = 0; pass < 3; ++pass) {
      auto mol = Smiles(smiles);
      auto copy = RingSystemOf(*mol);
      const std::vector<KxAtomBase*> partAtoms = PartAtoms(*mol);
      std::string key;
      int index;
      if (pass == 0) {
        index = KxFindRingTemplate(**copy, key);
        if (index >= 0) KxApplyRingTemplate(**copy, index, partAtoms);
      } else {
        index = KxLookUpRingTemplate(**copy, key, partAtoms);
      }
      results.push_back(ResultOf(**copy, index, key));
    }
    for (int pass = 1; pass < 3; ++pass) {
      EXPECT_EQ(results[pass].index, results[0].index) << smiles << " pass " << pass;
      EXPECT_EQ(results[pass].key, results[0].key) << smiles << " pass " << pass;
      EXPECT_EQ(results[pass].order, results[0].order) << smiles << " pass " << pass;
      EXPECT_EQ(results[pass].xy, results[0].xy) << smiles << " pass " << pass;
      EXPECT_EQ(results[pass].marks, results[0].marks) << smiles << " pass " << pass;
    }
  }
}

// A table other than the built-in one is looked up afresh every time: the same copy against two
// tables gets each table's own positions.
TEST(RingTemplateLookup, OtherTablesAreNotRemembered) {
  TestTable square({{"C1CCC1", {}, {0, 0, 0, 1, 1, 0, 1, 1}}});
  TestTable wide({{"C1CCC1", {}, {0, 0, 0, 2, 2, 0, 2, 2}}});
  float extent[2];
  for (int k = 0; k < 2; ++k) {
    auto mol = Smiles("C1CCC1");
    auto copy = RingSystemOf(*mol);
    std::string key;
    const KxRingTemplateTable view = (k == 0 ? square : wide).View();
    ASSERT_EQ(KxLookUpRingTemplate(**copy, key, PartAtoms(*mol), view), 0);
    float largest = 0;
    for (KxAtomBase* a : Atoms(**copy)) {
      float c[3];
      (**copy).GetAtomCoords(a, c);
      largest = std::max(largest, c[0]);
    }
    extent[k] = largest;
  }
  EXPECT_EQ(extent[0], 1.0f);
  EXPECT_EQ(extent[1], 2.0f);
}

}  // namespace
}  // namespace KxLayoutTest
