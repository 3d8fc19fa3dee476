/*
 * Exercises groups through real molecules: names and type predicates, each refusal with its exact
 * warning, queries and deletion, copies, and the storage of the list in its bags. Most tests start
 * from a small carbon chain, make groups on it, then delete atoms or copy the molecule and look at
 * what the groups still report. Warnings go to stderr, so they are captured and compared as text.
 * Several tests depend on the fact that deleting an atom deletes its bonds as well.
 */
#include "chem/model/group_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/model/group_predicates.h"
#include "chem/model/model_tags.h"
#include "system/iter_handle.h"
#include "system/predicates.h"
#include "system/tag_data.h"

namespace KxChem {
namespace group_test {

using KxSystem::KxIter;

// A molecule of n carbon atoms in a row with n - 1 bonds, where bonds[i] joins atoms[i] and
// atoms[i + 1]. The vectors keep the pointers of deleted members, so the tests can still ask about
// them.
struct Chain {
  KxDefaultMol mol;
  std::vector<KxAtomBase*> atoms;
  std::vector<KxBondBase*> bonds;
  explicit Chain(unsigned n) {
    for (unsigned i = 0; i < n; ++i) {
      atoms.push_back(mol.NewAtom(6));
      if (i) bonds.push_back(mol.NewBond(atoms[i - 1], atoms[i], 1));
    }
  }
};

// Runs f and returns what it wrote to stderr. gtest allows one stderr capture at a time, so f must
// not start its own.
std::string Captured(const std::function<void()>& f) {
  testing::internal::CaptureStderr();
  f();
  return testing::internal::GetCapturedStderr();
}

// Names match by exact case, so "OR" is unknown. Unknown names share 0 with "", and numbers
// outside the range give an empty name instead of reading past the array.
TEST(Groups, TypeNames) {
  const struct {
    const char* name;
    int type;
  } cases[] = {{"", 0}, {"abs", 1}, {"or", 2}, {"and", 3}, {"comp", 4}, {"user", 5}, {"OR", 0}, {"xyz", 0}};
  for (const auto& c : cases) EXPECT_EQ(KxGroupTypeFromName(c.name), c.type) << c.name;
  EXPECT_EQ(KxGroupTypeFromName(nullptr), 0);
  EXPECT_STREQ(KxGroupTypeName(5), "user");
  EXPECT_STREQ(KxGroupTypeName(2), "or");
  EXPECT_STREQ(KxGroupTypeName(9), "");
  EXPECT_STREQ(KxGroupTypeName(-1), "");
}

TEST(Groups, TypePredicates) {
  KxDefaultMol mol;
  const std::vector<KxAtomBase*> atoms{mol.NewAtom(6)};
  const struct {
    int type;
    bool stereo;
  } cases[] = {{0, false}, {1, true}, {2, true}, {3, true}, {4, false}, {5, false}, {-1, false}};
  for (const auto& c : cases) {
    // Built directly and not through NewGroup, whose type is unsigned, so that -1 can be tried as
    // well.
    KxGroupImpl group(&mol, c.type, atoms);
    EXPECT_EQ(KxIsMDLStereoGroup()(group), c.stereo) << c.type;
    EXPECT_TRUE(KxHasGroupType(c.type)(group)) << c.type;
    EXPECT_EQ(KxHasGroupType(0)(group), c.type == 0) << c.type;
    // Checked through the base pointer to show that the copy carries the type with it.
    std::unique_ptr<KxUnaryPredicate<KxGroupBase>> copy(KxHasGroupType(c.type).CreateCopy());
    EXPECT_TRUE((*copy)(group)) << c.type;
    EXPECT_FALSE(KxHasGroupType(c.type + 1)(group)) << c.type;
  }
}

// Compares whole messages, prefix and newline included, so any change of wording or a second
// warning fails here.
TEST(Groups, NewGroupRefusals) {
  Chain c(3);
  KxDefaultMol empty;
  const std::string prefix = "Warning: KxMolBase::NewGroup() ";
  const std::string emptyGroup = prefix + "not allowed to create an empty group!\n";
  EXPECT_EQ(Captured([&] { EXPECT_EQ(c.mol.NewGroup(1, std::vector<KxAtomBase*>{}), nullptr); }), emptyGroup);
  EXPECT_EQ(Captured([&] { EXPECT_EQ(c.mol.NewGroup(1, std::vector<KxBondBase*>{}), nullptr); }), emptyGroup);
  EXPECT_EQ(Captured([&] { EXPECT_EQ(c.mol.NewGroup(1, {}, std::vector<KxBondBase*>{}), nullptr); }),
            emptyGroup);
  // The atoms are foreign as well, but the empty molecule is noticed before ownership is looked
  // at.
  EXPECT_EQ(Captured([&] { EXPECT_EQ(empty.NewGroup(1, c.atoms), nullptr); }),
            prefix + "not allowed to create an group for an empty molecule!\n");
  // Both the molecule and the set are empty; the molecule is reported because it is checked first.
  EXPECT_EQ(Captured([&] { EXPECT_EQ(empty.NewGroup(1, KxAtomBondSet()), nullptr); }),
            prefix + "not allowed to create an group for an empty molecule!\n");
  EXPECT_EQ(Captured([&] { EXPECT_EQ(c.mol.NewGroup(1, KxAtomBondSet()), nullptr); }),
            prefix + "not allowed to create an group from empty KxAtomBondSet object!\n");
  Chain other(2);
  KxAtomBondSet foreign;
  foreign.AddAtom(other.atoms[0]);
  EXPECT_EQ(Captured([&] { EXPECT_EQ(c.mol.NewGroup(1, foreign), nullptr); }),
            prefix +
                "the given molecule is not the same as the molecule of the atoms and bonds stored in the "
                "KxAtomBondSet object!\n");
  // Atoms only of another molecule or deleted: the group is built, found empty and refused.
  c.mol.DeleteAtom(c.atoms[0]);
  EXPECT_EQ(Captured([&] { EXPECT_EQ(c.mol.NewGroup(1, std::vector<KxAtomBase*>{c.atoms[0], other.atoms[1]}), nullptr); }),
            emptyGroup);
  // Bond form needs bonds: atoms are not looked at.
  EXPECT_EQ(c.mol.NumGroups(), 0u);
}

TEST(Groups, ListQueriesAndDeletion) {
  Chain c(4), other(2);
  // The three groups use three forms of NewGroup: atoms with bonds, bonds alone, and a set.
  KxGroupBase* abs = c.mol.NewGroup(1, {c.atoms[0], c.atoms[1]}, {c.bonds[0]});
  KxGroupBase* orGroup = c.mol.NewGroup(2, std::vector<KxBondBase*>{c.bonds[2]});
  KxAtomBondSet set;
  set.AddAtom(c.atoms[3]);
  KxGroupBase* fromSet = c.mol.NewGroup(5, set);
  ASSERT_TRUE(abs && orGroup && fromSet);
  EXPECT_EQ(abs->GetParent(), &c.mol);
  EXPECT_EQ(abs->NumAtoms(), 2u);
  EXPECT_EQ(abs->NumBonds(), 1u);
  // A group made from a bond does not take in the bond's end atoms.
  EXPECT_EQ(orGroup->NumAtoms(), 0u);
  EXPECT_EQ(c.mol.NumGroups(), 3u);
  EXPECT_EQ(c.mol.GetGroup(KxHasGroupType(2)), orGroup);
  EXPECT_EQ(c.mol.GetGroup(KxHasGroupType(4)), nullptr);
  EXPECT_EQ(KxCountGroups(c.mol, KxHasGroupType(5)), 1u);
  EXPECT_TRUE(abs->IsA(KxGroupBase::KxClassId));
  EXPECT_TRUE(abs->IsA(KxGroupImpl::KxClassId));
  EXPECT_TRUE(abs->IsA(KxBase::KxClassId));

  // Iterators own a snapshot: deleting afterwards does not change them.
  KxIter<KxGroupBase> snapshot(c.mol.GetGroups());
  KxGroupBase* otherGroup = other.mol.NewGroup(1, other.atoms);
  // A group can only be deleted through the molecule that owns it.
  EXPECT_FALSE(c.mol.DeleteGroup(otherGroup));
  EXPECT_FALSE(c.mol.DeleteGroup(nullptr));
  EXPECT_TRUE(c.mol.DeleteGroup(orGroup));
  EXPECT_FALSE(c.mol.DeleteGroup(orGroup));
  // The object may still be read after its deletion, since it has only been marked.
  EXPECT_TRUE(orGroup->IsDeleted());
  EXPECT_EQ(c.mol.NumGroups(), 2u);
  unsigned seen = 0;
  for (; snapshot; ++snapshot) ++seen;
  // Still three, although the molecule now counts two: the iterator was made before the deletion.
  EXPECT_EQ(seen, 3u);

  // A group whose members are all deleted counts as deleted without DeleteGroup.
  c.mol.DeleteAtom(c.atoms[3]);
  EXPECT_TRUE(fromSet->IsDeleted());
  KxAtomBondSet out;
  out.AddAtom(c.atoms[0]);
  // The set holds an atom beforehand to show that a false result also clears it.
  EXPECT_FALSE(fromSet->GetAtomBondSet(out));
  EXPECT_TRUE(out.IsEmpty());
  // Of three groups one was marked and one lost its only atom, so the first alone is left.
  EXPECT_EQ(c.mol.NumGroups(), 1u);
  EXPECT_TRUE(abs->GetAtomBondSet(out));
  EXPECT_EQ(out.NumAtoms(), 2u);

  c.mol.DeleteAtom(c.atoms[1]);  // also deletes bond 0
  // The list shrinks from three entries to one. The surviving group is the same object, so the old
  // pointer is still good, and its stored set now has atom 0 only.
  EXPECT_TRUE(KxSweepGroups(c.mol));
  ASSERT_NE(KxGetGroupList(c.mol), nullptr);
  ASSERT_EQ(KxGetGroupList(c.mol)->size(), 1u);
  EXPECT_EQ(abs->GetAtomBondSet(out), true);
  EXPECT_EQ(out.GetAtomVector(), (std::vector<KxAtomBase*>{c.atoms[0]}));
  EXPECT_EQ(out.NumBonds(), 0u);
}

// The source lives in an inner block so that it is destroyed before the copy is examined. Each
// group and each atom in it must name the copy as its molecule.
TEST(Groups, MoleculeCopiesNeverPointIntoTheSource) {
  auto copy = std::make_unique<KxDefaultMol>();
  {
    Chain src(3);
    src.mol.NewGroup(1, src.atoms, src.bonds);
    copy->Copy(src.mol);
  }  // the source and its atoms are gone
  EXPECT_EQ(copy->NumGroups(), 1u);
  for (KxIter<KxGroupBase> g(copy->GetGroups()); g; ++g) {
    EXPECT_EQ((*g)->GetParent(), copy.get());
    for (KxIter<KxAtomBase> a((*g)->GetAtoms()); a; ++a) EXPECT_EQ((*a)->GetParent(), copy.get());
  }
}

TEST(Groups, ListSurvivesMergesOfItsBags) {
  Chain c(2);
  const unsigned tag = KxGetGroupTagId();
  // Three bags without a list make KxSetGroupList merge them before it stores the new list, which
  // leaves a single bag.
  for (int i = 0; i < 3; ++i) c.mol.AddData<KxTagData>(tag, KxTagData());
  KxGroupBase* g = c.mol.NewGroup(1, c.atoms);  // lands in the last bag, then all merge
  ASSERT_NE(g, nullptr);
  unsigned bags = 0;
  for (KxIter<KxSystem::KxBaseData> it(c.mol.GetDataIter(tag)); it; ++it) ++bags;
  EXPECT_EQ(bags, 1u);
  EXPECT_EQ(c.mol.NumGroups(), 1u);
  // The same pointer comes back, so storing the list did not replace the group object.
  EXPECT_EQ(c.mol.GetGroup(KxSystem::KxIsTrue<KxGroupBase>()), g);
  EXPECT_TRUE(KxDeleteGroupList(c.mol));
  EXPECT_EQ(c.mol.NumGroups(), 0u);
}

TEST(Groups, MemberIteratorsSkipDeletedMembers) {
  Chain c(3);
  KxGroupBase* g = c.mol.NewGroup(3, c.atoms, c.bonds);
  // Atom 1 is the middle of the chain, so both bonds go with it and the bond iterator below starts
  // at its end.
  c.mol.DeleteAtom(c.atoms[1]);
  std::vector<KxAtomBase*> atoms;
  for (KxIter<KxAtomBase> a(g->GetAtoms()); a; ++a) atoms.push_back(*a);
  EXPECT_EQ(atoms, (std::vector<KxAtomBase*>{c.atoms[0], c.atoms[2]}));
  KxIter<KxBondBase> bonds(g->GetBonds());
  EXPECT_FALSE(bonds);
  // Membership is asked of the stored set, which keeps the deleted atom because nothing has been
  // swept.
  EXPECT_TRUE(g->HasAtom(c.atoms[1]));
  Chain other(1);
  EXPECT_FALSE(g->AddAtom(other.atoms[0]));
  g->Clear();
  EXPECT_FALSE(g->AddAtom(other.atoms[0]));  // an emptied group still belongs to its molecule
  EXPECT_TRUE(g->AddAtom(c.atoms[0]));
  EXPECT_TRUE(g->RemoveAtom(c.atoms[0]));
  // The group was made with type 3; clearing it reset the type along with the members.
  EXPECT_EQ(g->GetGroupType(), 0);
  EXPECT_TRUE(g->IsEmpty());
}

// Follows two groups through a plain data copy, a shared list that cannot be translated, and a
// mapped copy, then clears the destination by copying from a molecule without groups.
TEST(Groups, CopyGroupsRebuildsOnTheDestination) {
  Chain src(3);
  KxGroupBase* g = src.mol.NewGroup(4, src.atoms, src.bonds);
  g->SetData<std::string>("label", "kept");
  src.mol.NewGroup(1, std::vector<KxAtomBase*>{src.atoms[0]});
  src.mol.DeleteAtom(src.atoms[2]);  // leaves group 4 with atoms 0, 1 and bond 0

  // A plain copy of the molecule's data does not share the group objects (whose members are
  // src's atoms): the copy has no groups until KxCopyGroups rebuilds them.
  Chain dst(3);
  // Assigns only the generic data: dst keeps its own atoms and receives a group list entry that is
  // empty.
  static_cast<KxBase&>(dst.mol) = src.mol;
  EXPECT_EQ(dst.mol.NumGroups(), 0u);
  EXPECT_EQ(dst.mol.GetData<std::string>("label"), "");
  // A list that does share them (set explicitly) cannot be translated: its groups are dropped.
  KxSetGroupList(dst.mol, *KxGetGroupList(src.mol));
  Chain third(3);
  KxAtomBase* thirdAtoms[3] = {third.atoms[0], third.atoms[1], third.atoms[2]};
  testing::internal::CaptureStderr();
  // The groups now listed in dst name src as their parent, while dst's atoms name dst, so both are
  // dropped with a warning. Without bonds to map, the bond map may be null.
  EXPECT_TRUE(KxCopyGroups(third.mol, dst.mol, thirdAtoms, nullptr));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("KxCopyGroups() dropped a group that belongs to another molecule"),
            std::string::npos);
  EXPECT_EQ(third.mol.NumGroups(), 0u);

  // Atom 0 has no image. Group 4 therefore keeps atom 1 alone, as atom 2 is deleted in the source
  // and not visited, and the group that held only atom 0 disappears.
  KxAtomBase* atomMap[3] = {nullptr, dst.atoms[1], dst.atoms[2]};
  KxBondBase* bondMap[2] = {dst.bonds[0], dst.bonds[1]};
  EXPECT_TRUE(KxCopyGroups(dst.mol, src.mol, atomMap, bondMap));
  const KxGroupList* list = KxGetGroupList(dst.mol);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->size(), 1u);  // the second group maps to nothing
  const KxGroupBase& copy = *(*list)[0];
  EXPECT_NE(&copy, g);
  EXPECT_EQ(copy.GetParent(), &dst.mol);
  EXPECT_EQ(copy.GetGroupType(), 4);
  // The label is generic data of the group itself and arrives although the object is a new one.
  EXPECT_EQ(copy.GetData<std::string>("label"), "kept");
  EXPECT_TRUE(copy.HasAtom(dst.atoms[1]));
  EXPECT_EQ(copy.NumAtoms(), 1u);
  EXPECT_EQ(copy.NumBonds(), 0u);  // bond 0's begin atom has no image
  // Copying only reads the source, which still has both groups.
  EXPECT_EQ(src.mol.NumGroups(), 2u);

  KxDefaultMol none;
  // An empty source removes the destination's list altogether, so the lookup below gives null and
  // not an empty list.
  EXPECT_TRUE(KxCopyGroups(dst.mol, none, nullptr, nullptr));
  EXPECT_EQ(KxGetGroupList(dst.mol), nullptr);
}

}  // namespace group_test
}  // namespace KxChem
