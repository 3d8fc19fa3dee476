/*
 * Feeds small hand-built molecules through the default conformer test and checks what the target
 * holds afterwards. The cases cover the constant answers, an empty record, a first record followed
 * by a second, and repeated parity entries. Several checks read the raw entry list, because a
 * lookup by tag would not show leftover or reordered entries.
 */
#include "chem/perception/conformer_merge.h"

#include "chem/model/default_mol.h"
#include "chem/model/group_list.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/mol_factory.h"
#include "system/tag_data.h"
#include "system/tag_registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace KxChem {
namespace {

// The shift moves the whole molecule along x, so two calls give the same atoms and bonds at
// different places: a shift of 10 puts the atoms at x = 10, 11.5 and 12.
void Ethanol(KxDefaultMol& mol, float shift) {
  KxAtomBase* c1 = mol.NewAtom(6);
  KxAtomBase* c2 = mol.NewAtom(6);
  KxAtomBase* o = mol.NewAtom(8);
  mol.NewBond(c1, c2, 1);
  mol.NewBond(c2, o, 1);
  const float xyz[3][3] = {{0.0f + shift, 0.0f, 0.0f}, {1.5f + shift, 0.0f, 0.0f},
                           {2.0f + shift, 1.2f, 0.0f}};
  mol.SetAtomCoords(c1, xyz[0]);
  mol.SetAtomCoords(c2, xyz[1]);
  mol.SetAtomCoords(o, xyz[2]);
  mol.SetDimension(3);
}

TEST(KxDefaultConfTest, NeverGroupsAndCopies) {
  KxDefaultConfTest test;
  std::unique_ptr<KxMCMolBase> target(KxCreateMCMol(1));
  KxDefaultMol mol;
  EXPECT_FALSE(test.IsGrouping());
  EXPECT_FALSE(test.CompareMols(*target, mol));
  // The caller owns the copy, hence the unique_ptr.
  std::unique_ptr<KxConfTestBase> copy(test.CreateCopy());
  EXPECT_FALSE(copy->IsGrouping());
  EXPECT_NE(dynamic_cast<KxDefaultConfTest*>(copy.get()), nullptr);
  EXPECT_NE(KxGetMDLParityTag(), 0u);
  EXPECT_EQ(KxGetMDLParityTag(), KxSystem::KxGetTag("MDLParity"));
}

TEST(KxDefaultConfTest, EmptyRecordIsNotMerged) {
  KxDefaultConfTest test;
  std::unique_ptr<KxMCMolBase> target(KxCreateMCMol(1));
  // Set beforehand to show that an empty record is refused before the title is cleared.
  target->SetTitle("kept");
  KxDefaultMol empty;
  EXPECT_FALSE(test.CombineMols(*target, empty));
  EXPECT_FALSE(target->HasAtoms());
  EXPECT_STREQ(target->GetMCMolTitle(), "kept");
}

TEST(KxDefaultConfTest, FirstRecordBecomesTheMoleculeSecondAConformer) {
  KxDefaultConfTest test;
  std::unique_ptr<KxMCMolBase> target(KxCreateMCMol(1));
  KxDefaultMol first;
  Ethanol(first, 0.0f);
  first.SetTitle("ethanol");
  KxAddSDData(first, "NAME", "ethanol");
  first.SetData<bool>(KxGetMDLParityTag(), true);
  first.SetData<int>(KxSystem::KxGetTag("SomethingElse"), 3);
  std::vector<KxAtomBase*> members;
  for (KxSystem::KxIter<KxAtomBase> it(first.GetAtoms()); it; ++it) members.push_back(*it);
  // Leaves two of the three atoms, so the group is a proper part of the molecule.
  members.pop_back();
  ASSERT_NE(first.NewGroup(1, members), nullptr);

  ASSERT_TRUE(test.CombineMols(*target, first));
  EXPECT_EQ(target->NumAtoms(), 3u);
  EXPECT_EQ(target->NumBonds(), 2u);
  EXPECT_EQ(target->NumConfs(), 1u);
  EXPECT_STREQ(target->GetMCMolTitle(), "");
  EXPECT_FALSE(KxHasTagDataPairs(*target, KxGetSDDataTag()));
  EXPECT_FALSE(target->HasData("SomethingElse"));
  EXPECT_TRUE(target->GetData<bool>(KxGetMDLParityTag()));
  // The groups (kept on the conformer) are those that the molecule copy gives.
  std::unique_ptr<KxMCMolBase> plain(KxCreateMCMol(1));
  // A bare Copy serves as the reference, so the test does not assume how many groups copying
  // yields.
  plain->Copy(first);
  EXPECT_EQ(target->NumGroups(), plain->NumGroups());
  const KxSystem::KxBaseImpl* impl = target->GetImpl();
  ASSERT_NE(impl, nullptr);
  // The record carried SD data, parity, an unrelated integer and a group; only parity and the
  // group list remain.
  ASSERT_EQ(impl->GetEntries().size(), 2u);
  EXPECT_EQ(impl->GetEntries()[0]->GetTag(), KxGetMDLParityTag());  // parity first
  EXPECT_EQ(impl->GetEntries()[1]->GetTag(), KxGetGroupTagId());

  // A title given between the merges shows that the second one neither clears it nor takes "other"
  // from the record.
  target->SetTitle("named later");
  KxDefaultMol second;
  Ethanol(second, 10.0f);
  second.SetTitle("other");
  ASSERT_TRUE(test.CombineMols(*target, second));
  EXPECT_EQ(target->NumConfs(), 2u);
  EXPECT_EQ(target->NumAtoms(), 3u);
  EXPECT_STREQ(target->GetMCMolTitle(), "named later");
  // The second record has no group of its own, so this count comes from the first.
  EXPECT_EQ(target->NumGroups(), plain->NumGroups());
  EXPECT_TRUE(target->GetData<bool>(KxGetMDLParityTag()));
}

TEST(KxDefaultConfTest, KeepsOnlyTheLastParityEntry) {
  KxDefaultConfTest test;
  std::unique_ptr<KxMCMolBase> target(KxCreateMCMol(1));
  KxDefaultMol first;
  Ethanol(first, 0.0f);
  first.AddData<int>(KxGetMDLParityTag(), 1);
  first.AddData<int>(KxSystem::KxGetTag("SomethingElse"), 3);
  // Parity 1 and parity 2 lie on either side of an unrelated entry. The scan for the last match
  // ends on 2, so a single entry holding 2 is left.
  first.AddData<int>(KxGetMDLParityTag(), 2);
  ASSERT_TRUE(test.CombineMols(*target, first));
  const KxSystem::KxBaseImpl* impl = target->GetImpl();
  ASSERT_NE(impl, nullptr);
  ASSERT_EQ(impl->GetEntries().size(), 1u);
  EXPECT_EQ(target->GetData<int>(KxGetMDLParityTag()), 2);
}

}  // namespace
}  // namespace KxChem
