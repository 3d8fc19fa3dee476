#include "chem/layout/ring_template.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "chem/layout/layout2d_test_util.h"
#include "chem/layout/ring_template_test_util.h"
#include "chem/layout/ring_skeleton.h"
#include "chem/layout/ring_template_table.h"
#include "chem/model/mol_handles.h"
#include "chem/model/query_mol.h"
#include "chem/model/query_mol_handle.h"
#include "chem/model/subset_mol.h"
#include "chem/perception/components.h"
#include "chem/search/sub_search.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"
#include "system/part_predicate.h"

namespace KxLayoutTest {
namespace {

TEST(RingTemplate, IndexSearchOverTheBuiltinRows) {
  const KxRingTemplateTable& table = KxBuiltinRingTemplates();
  for (size_t i = 0; i + 1 < table.count; ++i) EXPECT_LT(std::string(table.index[i].key), table.index[i + 1].key);
  for (const char* key : {"C/1/C=C\\C/C=C\\C/C=C1", "C1CC1", "C1CCC1", "C1CCCCC1", "N1NNON1"}) {
    const int i = KxRingTemplateIndexSearch(key);
    ASSERT_GE(i, 0) << key;
    EXPECT_STREQ(table.index[i].key, key);
  }
  for (const char* key : {"", "C1CCCCC", "C1CCCCC1C", "N1NNON1C", "Z", "A"}) EXPECT_EQ(KxRingTemplateIndexSearch(key), -1) << key;
  // The 18-atom steroid skeleton is among the keys.
  EXPECT_GE(KxRingTemplateLargestSkeleton(table), 18u);
  EXPECT_EQ(KxRingTemplateKeyAtoms("C1CC[Fe]CC1"), 6u);
}

TEST(RingTemplate, CyclohexaneTakesTheTemplateInCanonicalOrder) {
  auto mol = Smiles("C1CCCCC1");
  auto copy = RingSystemOf(*mol);
  std::string key;
  const int index = KxFindRingTemplate(**copy, key);
  EXPECT_EQ(key, "C1CCCCC1");
  ASSERT_EQ(index, KxRingTemplateIndexSearch("C1CCCCC1"));
  KxApplyRingTemplate(**copy, index, Atoms(*mol));
  const std::vector<KxAtomBase*> atoms = Atoms(**copy);
  auto rank = [&](const KxAtomBase* a) { return std::find(atoms.begin(), atoms.end(), a) - atoms.begin(); };
  std::set<std::pair<long, long>> bonds;
  for (KxBondBase* b : Bonds(**copy)) {
    const long x = rank(b->GetBgn()), y = rank(b->GetEnd());
    bonds.insert({std::min(x, y), std::max(x, y)});
  }
  EXPECT_EQ(bonds, (std::set<std::pair<long, long>>{{0, 1}, {0, 2}, {1, 3}, {2, 4}, {3, 5}, {4, 5}}));
  const float* c = KxBuiltinRingTemplates().coords + KxBuiltinRingTemplates().index[index].coordStart;
  for (size_t k = 0; k < atoms.size(); ++k) {
    float xyz[3];
    (*copy)->GetAtomCoords(atoms[k], xyz);
    EXPECT_EQ(xyz[0], c[2 * k]) << k;
    EXPECT_EQ(xyz[1], c[2 * k + 1]) << k;
    EXPECT_EQ(xyz[2], 0.0f);
  }
}

TEST(RingTemplate, KeysByElementClassThenNitrogenThenAllCarbon) {
  // Each molecule's first key, and the key it settles on when the table holds only the plain
  // carbon ring.
  struct Case {
    const char* smiles;
    const char* firstKey;
  };
  const Case cases[] = {
      {"c1ccncc1", "C1CCNCC1"},     // aromaticity removed, nitrogen kept
      {"C1CCPCC1", "C1CCNCC1"},     // phosphorus in the nitrogen class
      {"C1CCSCC1", "C1CCOCC1"},     // sulfur in the oxygen class
      {"[O+]1CCCCC1", "C1CCOCC1"},  // charge dropped
      {"C1CC[Si]CC1", "C1CC[Fe]CC1"},
      {"C1CNCCO1", "C1COCCN1"},
  };
  const TestTable carbonOnly(TemplateRows{{"C1CCCCC1", {}, {}}});
  for (const Case& c : cases) {
    const TestTable first(TemplateRows{{c.firstKey, {}, {}}});
    {
      auto mol = Smiles(c.smiles);
      auto copy = RingSystemOf(*mol);
      std::string key;
      EXPECT_EQ(KxFindRingTemplate(**copy, key, first.View()), 0) << c.smiles << " gave " << key;
      EXPECT_EQ(key, c.firstKey) << c.smiles;
    }
    auto mol = Smiles(c.smiles);
    auto copy = RingSystemOf(*mol);
    std::string key;
    EXPECT_EQ(KxFindRingTemplate(**copy, key, carbonOnly.View()), 0) << c.smiles << " gave " << key;
    EXPECT_EQ(key, "C1CCCCC1");
  }
  // Nothing left to simplify: a carbon ring not in the table (33 atoms) is not found.
  const std::string ring33 = "C1" + std::string(31, 'C') + "C1";
  auto mol = Smiles(ring33);
  auto copy = RingSystemOf(*mol);
  std::string key;
  EXPECT_EQ(KxFindRingTemplate(**copy, key), -1);
  EXPECT_EQ(key, ring33);
}

TEST(RingTemplate, StereoNineRingKeepsItsCisTransBonds) {
  // Three cis/trans double bonds, read from the key text itself.
  const unsigned level = KxSystem::KxGetErrorLevel();
  auto mol = Smiles("C/1/C=C\\C/C=C\\C/C=C1");
  auto copy = RingSystemOf(*mol);
  std::string key;
  const int index = KxFindRingTemplate(**copy, key);
  EXPECT_EQ(key, "C/1/C=C\\C/C=C\\C/C=C1");
  EXPECT_EQ(index, 0);
  EXPECT_EQ(KxSystem::KxGetErrorLevel(), level);
  // Without the stereo marks the same ring is a plain nine-ring, found under its single-bond key.
  auto plain = Smiles("C1=CC=CCC=CCC1");
  auto plainCopy = RingSystemOf(*plain);
  const int plainIndex = KxFindRingTemplate(**plainCopy, key);
  EXPECT_EQ(key, "C1CCCCCCCC1");
  EXPECT_GE(plainIndex, 0);
  EXPECT_EQ(plainIndex, KxRingTemplateIndexSearch("C1CCCCCCCC1"));
}

TEST(RingTemplate, SubstituentLandsOnTheHeaviestTemplateAtom) {
  auto mol = Smiles("CC1CCCCC1");
  auto copy = RingSystemOf(*mol);
  std::string key;
  const int index = KxFindRingTemplate(**copy, key);
  ASSERT_GE(index, 0);
  // The element and degree query of the skeleton matches it onto itself twelve ways.
  {
    KxNewQMol query = KxNewQMolFromMol(**copy);
    query->BuildQueryExprs(0x240, 0);
    KxSubSearch search(*query);
    unsigned matches = 0;
    for (KxSystem::KxIter<KxMatchBase> m(search.Match(**copy, false)); m; ++m) ++matches;
    EXPECT_EQ(matches, 12u);
  }
  KxApplyRingTemplate(**copy, index, Atoms(*mol));
  const KxAtomBase* substituted = nullptr;
  for (KxAtomBase* a : Atoms(**copy))
    if (a->GetMapIdx() == 1) substituted = a;
  ASSERT_NE(substituted, nullptr);
  float xyz[3];
  (*copy)->GetAtomCoords(substituted, xyz);
  const float* c = KxBuiltinRingTemplates().coords + KxBuiltinRingTemplates().index[index].coordStart;
  EXPECT_EQ(xyz[0], c[8]);  // template atom 4, weight 6
  EXPECT_EQ(xyz[1], c[9]);
  for (KxAtomBase* a : Atoms(**copy)) EXPECT_EQ(a->GetIntType(), 0);
  // Every atom got a distinct template position.
  std::set<std::pair<float, float>> seen;
  for (KxAtomBase* a : Atoms(**copy)) {
    (*copy)->GetAtomCoords(a, xyz);
    seen.insert({xyz[0], xyz[1]});
  }
  EXPECT_EQ(seen.size(), 6u);
}

TEST(RingTemplate, SkeletonSimplifiersCountHydrogensFromDegreeAndDoubleBonds) {
  auto mol = Smiles("C1=CN=CC=C1");  // kekulé pyridine
  KxPerceiveRings(*mol);
  EXPECT_FALSE(KxRingSkeletonBonds(*mol, true));
  for (KxBondBase* b : Bonds(*mol)) EXPECT_EQ(b->GetOrder(), 1u);
  EXPECT_TRUE(KxRingSkeletonAtomClasses(*mol, true));
  for (KxAtomBase* a : Atoms(*mol)) EXPECT_EQ(a->GetImplicitHCount(), a->GetAtomicNum() == 7 ? 1u : 2u);
  EXPECT_FALSE(KxRingSkeletonNitrogenToCarbon(*mol));
  for (KxAtomBase* a : Atoms(*mol)) EXPECT_EQ(a->GetImplicitHCount(), 2u);
  // Double bonds take one hydrogen each from their atoms, and give it back when made single.
  auto ene = Smiles("C1=CCCCC1");
  EXPECT_FALSE(KxRingSkeletonAtomClasses(*ene, false));
  EXPECT_EQ(Atoms(*ene)[0]->GetImplicitHCount(), 1u);
  KxRingSkeletonSingleBonds(*ene);
  EXPECT_EQ(Atoms(*ene)[0]->GetImplicitHCount(), 2u);
  EXPECT_EQ(Atoms(*ene)[1]->GetImplicitHCount(), 2u);
}

}  // namespace
}  // namespace KxLayoutTest
