/*
 * Exercises the ring dictionary with small molecules parsed from SMILES: key lookup, the skeleton
 * a key is written from, coordinate assignment and the atom tags used along the way. Only the
 * first test touches the shared dictionary; the others build local ones with SetKeys, so the
 * shared one stays unloaded. Rings are perceived before a skeleton is made or coordinates are
 * assigned.
 */
#include "chem/layout/ring_dictionary.h"

#include <gtest/gtest.h>

#include <string>

#include "chem/layout/layout2d_test_util.h"
#include "chem/notation/smiles/smiles_writer.h"
#include "system/tag_registry.h"

namespace KxLayoutTest {
namespace {

TEST(RingDictionary, StartsEmptyAndUnloaded) {
  KxRingDictionary& d = KxGetRingDictionary();
  EXPECT_EQ(&d, &KxGetRingDictionary());
  EXPECT_FALSE(d.IsLoaded());
  EXPECT_EQ(d.FindKey("C1CCCCC1"), -1);
  EXPECT_EQ(d.GetOptions(), Kx2DRingDictionaryCreatorOptions());
}

TEST(RingDictionary, FindKeyIsAnExactLookupInSortedKeys) {
  KxRingDictionary d;
  // The keys are passed in ascending byte order, where a digit sorts before a letter, so each
  // expected index is simply the position in this list.
  d.SetKeys({"C1CC1", "C1CC1C", "C1CCC1", "N1CC1"}, true);
  EXPECT_TRUE(d.IsLoaded());
  EXPECT_EQ(d.FindKey("C1CC1"), 0);
  EXPECT_EQ(d.FindKey("C1CC1C"), 1);
  EXPECT_EQ(d.FindKey("C1CCC1"), 2);
  EXPECT_EQ(d.FindKey("N1CC1"), 3);
  // The misses cover the edges of a sorted search: before the first key, a mere prefix of keys, an
  // extension of a key, and past the last key.
  for (const char* missing : {"", "C1C", "C1CC1CC", "Z"}) EXPECT_EQ(d.FindKey(missing), -1) << missing;
}

TEST(RingDictionary, SkeletonIsCarbonWithHydrogensFolded) {
  struct Case {
    const char* smiles;
    bool keepCisTrans;
    const char* key;
  };
  const Case cases[] = {
      {"c1ccncc1", false, "C1CCCCC1"},
      {"[H]C1([H])CC[NH2+]CC1", false, "C1CCCCC1"},
      {"C1CC[Si]2(CC1)CCCC2", false, "C1CCC2(CC1)CCCC2"},
      {"C1CCC[S]2(CCCC2)(C1)(C)C", false, "C[Fe]12(CCCCC1)(CCCC2)C"},  // sulfur with six bonds
      {"C/1=C/CCCCCCC1", true, "C1CCC/C=C\\CCC1"},
      {"C/1=C/CCCCCCC1", false, "C1CCCCCCCC1"},
  };
  for (const Case& c : cases) {
    auto mol = Smiles(c.smiles);
    KxPerceiveRings(*mol);
    // The skeleton is made in place, so the SMILES written from mol afterwards is the key itself.
    KxRingDictionarySkeleton(*mol, c.keepCisTrans);
    std::string key;
    KxCreateSmiString(key, *mol);
    EXPECT_EQ(key, c.key) << c.smiles;
  }
}

TEST(RingDictionary, KeyFoundWithoutReadableMoleculeCountsAsSuccess) {
  KxRingDictionary d;
  d.SetKeys({"C1CCCCC1"}, true);
  auto mol = Smiles("c1ccncc1");
  KxPerceiveRings(*mol);
  EXPECT_TRUE(KxRingDictionaryAssignCoords(d, *mol));
  // No coordinates came, and the atom tags are gone again.
  const unsigned tag = KxSystem::KxGetTag("__assigne_ring_coords_atom_tag");
  for (KxAtomBase* a : Atoms(*mol)) {
    EXPECT_FALSE(a->HasData(tag));
    EXPECT_EQ(At(*mol, a->GetIdx()).x, 0.0);
  }
  // A five-membered ring gives a key that is not in the list, so here the assignment reports
  // failure.
  auto other = Smiles("C1CCCC1");
  KxPerceiveRings(*other);
  EXPECT_FALSE(KxRingDictionaryAssignCoords(d, *other));
}

TEST(RingDictionary, TagAtomsWithSelfReplacesEarlierEntries) {
  auto mol = Smiles("CCO");
  const unsigned tag = KxSystem::KxGetTag("ring dictionary test tag");
  for (KxAtomBase* a : Atoms(*mol)) a->AddData<int>(tag, 3);
  KxTagAtomsWithSelf(*mol, tag);
  for (KxAtomBase* a : Atoms(*mol)) {
    EXPECT_EQ(a->GetData<KxAtomBase*>(tag), a);
    // GetData returns a single value and would not reveal a leftover int, so the entries under the
    // tag are counted as well.
    unsigned entries = 0;
    for (KxSystem::KxIter<KxSystem::KxBaseData> e(a->GetDataIter(tag)); e; ++e) ++entries;
    EXPECT_EQ(entries, 1u);
  }
}

}  // namespace
}  // namespace KxLayoutTest
