/*
 * Pins down the rules of the style list: when an added style is stored, reused or dropped, what
 * each way of deleting takes with it, and how compaction and molecule merging renumber ids. Most
 * tests build small molecules with Atoms, set a list and ids by hand, and compare with AtomIds,
 * where -1 means no id at all, as opposed to an explicit 0. The merging tests go through
 * KxAddMols, so they also depend on the merge function being registered.
 */
#include "json/style_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/model/mcmol_tmplt.h"
#include "chem/model/mol_merge.h"
#include "json/style_test_util.h"
#include "system/iter_handle.h"

namespace KxChem {
namespace style_list_test {

using S = KxStyleSetting;
using KxSystem::KxIter;
using KxStyleTest::AtomIds;
using KxStyleTest::Style;

// Pointers come back in creation order, so the tests can set ids by position.
std::vector<KxAtomBase*> Atoms(KxMolBase& mol, unsigned n) {
  std::vector<KxAtomBase*> atoms;
  for (unsigned i = 0; i < n; ++i) atoms.push_back(mol.NewAtom(6));
  return atoms;
}

TEST(StyleList, AddStyleDeduplicatesAgainstTheList) {
  KxDefaultMol mol;
  // A style without settings adds nothing, and not even an empty default is stored.
  EXPECT_EQ(KxAddStyle(mol, Style({}), -1), 0u);
  EXPECT_FALSE(KxHasStyleList(mol));

  // The first style gets 1, not 0, because an empty default is put in ahead of it.
  EXPECT_EQ(KxAddStyle(mol, Style({{S::AtomStyle, 4}}), -1), 1u);
  ASSERT_EQ(KxGetStyleList(mol).size(), 2u);
  EXPECT_FALSE(KxGetStyleList(mol)[0].HasSettings());
  EXPECT_TRUE(KxGetStyleList(mol)[1] == Style({{S::AtomStyle, 4}}));
  EXPECT_EQ(KxAddStyle(mol, Style({{S::AtomStyle, 4}}), -1), 1u);
  EXPECT_EQ(KxGetStyleList(mol).size(), 2u);
  // On top of style 1.
  EXPECT_EQ(KxAddStyle(mol, Style({{S::HydrogenVis, 2}}), 1), 2u);
  EXPECT_TRUE(KxGetStyleList(mol)[2] == Style({{S::AtomStyle, 4}, {S::HydrogenVis, 2}}));

  // What equals the default style is dropped.
  KxDefaultMol stick;
  // A single style that has settings is stored as the default; only one without settings would
  // clear the molecule.
  KxSetStyleList(stick, {Style({{S::AtomStyle, 4}})});
  EXPECT_EQ(KxAddStyle(stick, Style({{S::AtomStyle, 4}}), -1), 0u);
  // AtomStyle 4 matches the default and is dropped, leaving HydrogenVis alone as entry 1.
  EXPECT_EQ(KxAddStyle(stick, Style({{S::AtomStyle, 4}, {S::HydrogenVis, 1}}), -1), 1u);
  EXPECT_TRUE(KxGetStyleList(stick)[1] == Style({{S::HydrogenVis, 1}}));
}

TEST(StyleList, SetAndDelete) {
  KxMCMolOf<float> mol;
  std::vector<KxAtomBase*> atoms = Atoms(mol, 3);
  KxConfBase* c1 = mol.NewConf();
  KxConfBase* c2 = mol.NewConf();
  // Each case deletes something, so this restores the list and all ids before the next one.
  auto mark = [&] {
    KxSetStyleList(mol, {Style({}), Style({{S::AtomStyle, 2}})});
    for (KxAtomBase* a : atoms) KxSetStyleID(*a, 1);
    KxSetStyleID(*c1, 1);
    KxSetStyleID(*c2, 1);
  };

  mark();
  // Called on a conformer, the deletion reaches neither the other conformer nor the molecule's
  // list.
  KxDeleteStyles(*c1);
  EXPECT_FALSE(c1->HasData(KxStyleIdTag()));
  EXPECT_EQ(KxGetStyleID(*c2), 1u);
  EXPECT_TRUE(KxHasStyleList(mol));

  mark();
  KxDeleteStyleList(mol);
  EXPECT_FALSE(KxHasStyleList(mol));
  // The ids outlive the list and are still returned as stored, with nothing left for them to point
  // to.
  EXPECT_EQ(AtomIds(mol), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(KxGetStyleID(*c1), 1u);

  // One style without settings is no styles at all.
  mark();
  KxSetStyleList(mol, {Style({})});
  EXPECT_FALSE(KxHasStyleList(mol));
  EXPECT_EQ(AtomIds(mol), (std::vector<int>{-1, -1, -1}));
  EXPECT_FALSE(c1->HasData(KxStyleIdTag()) || c2->HasData(KxStyleIdTag()));

  // An empty list counts as present, in contrast to the single empty style above.
  KxSetStyleList(mol, {});
  EXPECT_TRUE(KxHasStyleList(mol));
  EXPECT_TRUE(KxGetStyleList(mol).empty());
}

TEST(StyleList, MistypedEntryIsWarnedAndLeftAlone) {
  KxDefaultMol mol;
  // Puts an int under the tag where the list is expected.
  mol.AddData<int>(KxStyleListTag(), 5);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(KxGetStyleList(mol).empty());
  // Two entries are passed so that the call really tries to store; one empty style would go to the
  // deleting branch instead.
  KxSetStyleList(mol, {Style({}), Style({{S::AtomStyle, 1}})});
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("data type mismatch found when using generic data"), std::string::npos);
  EXPECT_EQ(mol.GetData<int>(KxStyleListTag()), 5);
}

TEST(StyleList, CompactKeepsUsedStyles) {
  KxMCMolOf<float> mol;
  std::vector<KxAtomBase*> atoms = Atoms(mol, 4);
  KxConfBase* conf = mol.NewConf();
  KxSetStyleList(mol, {Style({{S::AtomStyle, 1}}), Style({{S::AtomStyle, 2}}), Style({{S::AtomStyle, 3}}),
                       Style({{S::AtomStyle, 4}})});
  KxSetStyleID(*atoms[0], 3);
  KxSetStyleID(*atoms[1], 0);
  KxSetStyleID(*atoms[3], 9);  // beyond the list
  KxSetStyleID(*conf, 2);      // conformer ids keep styles alive nowhere
  // Entry 0 stays by rule and entry 3 because atom 0 uses it, so id 3 becomes 1. Id 9 is outside
  // the four entries and becomes 0, an explicit 0 stays, and the atom without an id stays bare.
  KxCompactStyleList(mol);
  ASSERT_EQ(KxGetStyleList(mol).size(), 2u);
  EXPECT_TRUE(KxGetStyleList(mol)[0] == Style({{S::AtomStyle, 1}}));
  EXPECT_TRUE(KxGetStyleList(mol)[1] == Style({{S::AtomStyle, 4}}));
  EXPECT_EQ(AtomIds(mol), (std::vector<int>{1, 0, -1, 0}));
  // The conformer still says 2 although the list now has only entries 0 and 1.
  EXPECT_EQ(KxGetStyleID(*conf), 2u);
}

TEST(StyleList, AddMolsMergesStyles) {
  // The source's default carries over to its atoms; the destination's own atoms stay bare.
  {
    KxDefaultMol dst, src;
    Atoms(dst, 2);
    Atoms(src, 3);
    KxSetStyleList(src, {Style({{S::AtomStyle, 2}})});
    // The destination has no list, so it gets an empty default, and the source's default becomes
    // entry 1. The three source atoms had no id and are given 1.
    KxAddMols(dst, src);
    ASSERT_EQ(KxGetStyleList(dst).size(), 2u);
    EXPECT_FALSE(KxGetStyleList(dst)[0].HasSettings());
    EXPECT_TRUE(KxGetStyleList(dst)[1] == Style({{S::AtomStyle, 2}}));
    EXPECT_EQ(AtomIds(dst), (std::vector<int>{-1, -1, 1, 1, 1}));
  }
  // Ids are renumbered into the destination's list, completed by the source's default; an id
  // beyond the source list becomes 0; unused styles are dropped.
  {
    KxDefaultMol dst, src;
    std::vector<KxAtomBase*> own = Atoms(dst, 1);
    KxSetStyleList(dst, {Style({}), Style({{S::AtomStyle, 3}, {S::HydrogenVis, 1}})});
    KxSetStyleID(*own[0], 1);
    std::vector<KxAtomBase*> atoms = Atoms(src, 4);
    KxSetStyleList(src, {Style({{S::HydrogenVis, 1}}), Style({{S::AtomStyle, 3}}), Style({{S::AtomStyle, 5}}),
                         Style({{S::ProteinStyle, 1}})});
    KxSetStyleID(*atoms[0], 1);
    KxSetStyleID(*atoms[1], 2);
    KxSetStyleID(*atoms[2], 7);
    // Sized by the largest atom index rather than the atom count, because it is indexed by source
    // atom index.
    std::vector<KxAtomBase*> map(src.GetMaxAtomIdx());
    KxAddMols(dst, src, map.data());
    const auto& list = KxGetStyleList(dst);
    // Completed with {HydrogenVis 1}, source styles 0 to 3 map to 2, 1, 3 and 4. Style 1 equals an
    // entry already there, and 4 is dropped because no atom uses it, which leaves four.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_TRUE(list[1] == Style({{S::AtomStyle, 3}, {S::HydrogenVis, 1}}));
    EXPECT_TRUE(list[2] == Style({{S::HydrogenVis, 1}}));
    EXPECT_TRUE(list[3] == Style({{S::AtomStyle, 5}, {S::HydrogenVis, 1}}));
    // After the destination's own atom come the source's: id 1 stays 1, id 2 becomes 3, id 7 is
    // outside the list and becomes 0, and the atom without an id gets the old default, now 2.
    EXPECT_EQ(AtomIds(dst), (std::vector<int>{1, 1, 3, 0, 2}));
    EXPECT_EQ(KxGetStyleID(*map[atoms[1]->GetIdx()]), 3u);
  }
  // A source whose list is empty changes nothing.
  {
    KxDefaultMol dst, src;
    std::vector<KxAtomBase*> own = Atoms(dst, 1);
    KxSetStyleList(dst, {Style({}), Style({{S::AtomStyle, 3}})});
    KxSetStyleID(*own[0], 1);
    Atoms(src, 1);
    KxSetStyleList(src, {});
    KxAddMols(dst, src);
    EXPECT_EQ(KxGetStyleList(dst).size(), 2u);
    // The appended atom stays bare and the destination's own id is untouched.
    EXPECT_EQ(AtomIds(dst), (std::vector<int>{1, -1}));
  }
}

TEST(StyleList, AddMolsToItself) {
  KxDefaultMol mol;
  std::vector<KxAtomBase*> atoms = Atoms(mol, 2);
  KxSetStyleList(mol, {Style({}), Style({{S::AtomStyle, 4}}), Style({{S::AtomStyle, 5}})});
  KxSetStyleID(*atoms[1], 2);
  // Both default and styles are found again in the same list, so nothing is appended. The copy of
  // atom 1 gets 2, the unused style 1 is dropped, and 2 is renumbered to 1 on both atoms.
  KxAddMols(mol, mol);
  ASSERT_EQ(KxGetStyleList(mol).size(), 2u);
  EXPECT_TRUE(KxGetStyleList(mol)[1] == Style({{S::AtomStyle, 5}}));
  EXPECT_EQ(AtomIds(mol), (std::vector<int>{-1, 1, -1, 1}));
}

}  // namespace style_list_test
}  // namespace KxChem
