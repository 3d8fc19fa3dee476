/*
 * Checks how named text pairs are stored on an object: pairs sit in bags, and bags sit under a
 * container tag such as the one for SD, PDB or CIF block data. The tests write through the set,
 * add, delete, copy and clear calls, then read back two things: the flattened list of pairs and
 * the number of bags under the tag. The second matters because some calls merge the bags and
 * others leave them apart, which the pair list alone can't show.
 */
#include "system/tag_data.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "system/iter_handle.h"
#include "system/tag_registry.h"

namespace KxChem {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs SDPairs(const KxBase& obj) {
  Pairs out;
  for (KxSystem::KxIter<KxSDDataPair> it(KxGetSDDataPairs(obj)); it; ++it) out.emplace_back(it->name, it->value);
  return out;
}

// Counts raw entries under the tag, not pairs, so a merge shows as a drop, for example from 3 to
// 1.
unsigned NumBags(const KxBase& obj, unsigned containerTag) {
  unsigned n = 0;
  for (KxSystem::KxIter<KxBaseData> it(obj.GetDataIter(containerTag)); it; ++it) ++n;
  return n;
}

// Three bags under "SDTagData", as several readers appending to one object leave them.
KxTagData ThreeBags() {
  // The bags are attached with AddData directly, because KxAddSDData puts a pair into a bag that
  // is already there and would leave one bag instead of three.
  KxTagData obj;
  const unsigned sd = KxGetSDDataTag();
  for (const char* name : {"first", "second", "third"}) {
    KxTagData bag;
    bag.AddData<std::string>(KxSystem::KxGetTag(name), std::string(name) + "-value");
    obj.AddData<KxTagData>(sd, bag);
  }
  return obj;
}

TEST(TagData, AddKeepsDuplicatesAndSetChangesTheFirst) {
  KxTagData obj;
  EXPECT_FALSE(KxHasSDData(obj));
  EXPECT_TRUE(KxAddSDData(obj, "ID", "a"));
  EXPECT_TRUE(KxAddSDData(obj, "ID", "b"));
  // Order matters in this comparison: pairs come back in the order they were added, duplicates
  // included.
  EXPECT_EQ(SDPairs(obj), (Pairs{{"ID", "a"}, {"ID", "b"}}));
  EXPECT_TRUE(KxSetSDData(obj, "ID", "c"));
  EXPECT_EQ(SDPairs(obj), (Pairs{{"ID", "c"}, {"ID", "b"}}));
  // With two pairs named "ID", the lookup gives the first one's value. A missing name gives an
  // empty string, so the result alone can't tell absent from empty.
  EXPECT_EQ(KxGetTagDataPair(obj, KxSystem::KxGetTag("ID"), KxGetSDDataTag()), "c");
  EXPECT_EQ(KxGetTagDataPair(obj, KxSystem::KxGetTag("absent"), KxGetSDDataTag()), "");
  EXPECT_TRUE(KxHasSDData(obj));
  EXPECT_EQ(NumBags(obj, KxGetSDDataTag()), 1u);
}

TEST(TagData, SetCreatesOneBagAndAddsToIt) {
  KxTagData obj;
  EXPECT_TRUE(KxSetSDData(obj, "name", "x"));
  EXPECT_TRUE(KxSetSDData(obj, "other", "y"));
  EXPECT_EQ(NumBags(obj, KxGetSDDataTag()), 1u);
  EXPECT_EQ(SDPairs(obj), (Pairs{{"name", "x"}, {"other", "y"}}));
}

// The number of bags left depends on where the name is found. A hit in the third bag comes after
// two others were passed and leaves one bag; a hit in the second has passed just one and leaves
// all three.
TEST(TagData, SetMergesOnlyWhenTwoBagsWerePassed) {
  const unsigned sd = KxGetSDDataTag();
  KxTagData inThird = ThreeBags();
  EXPECT_TRUE(KxSetSDData(inThird, "third", "new"));
  EXPECT_EQ(NumBags(inThird, sd), 1u);
  EXPECT_EQ(SDPairs(inThird), (Pairs{{"first", "first-value"}, {"second", "second-value"}, {"third", "new"}}));

  KxTagData inSecond = ThreeBags();
  EXPECT_TRUE(KxSetSDData(inSecond, "second", "new"));
  EXPECT_EQ(NumBags(inSecond, sd), 3u);
  EXPECT_EQ(KxGetTagDataPair(inSecond, KxSystem::KxGetTag("second"), sd), "new");

  KxTagData absent = ThreeBags();  // a new name goes to the last bag, then all are merged
  EXPECT_TRUE(KxSetSDData(absent, "fourth", "4"));
  EXPECT_EQ(NumBags(absent, sd), 1u);
  EXPECT_EQ(SDPairs(absent).back(), (std::pair<std::string, std::string>{"fourth", "4"}));
}

// A block's text handed over is stored as the caller's own buffer, in a new bag and in place of
// an old pair alike; a pair that holds something other than text is left as it was.
TEST(TagData, MovedValueKeepsItsBuffer) {
  // The CIF block container is used here, so the set call is also exercised with a tag other than
  // the SD one.
  const unsigned name = KxSystem::KxGetTag("block"), container = KxGetCIFBlockDataTag();
  KxTagData obj;
  // The first round creates the bag and the pair, the second replaces the value of the existing
  // pair. Both must adopt the buffer.
  for (const char* fill : {"a", "b"}) {
    // The text is long enough to live on the heap. A short string may be kept inside the string
    // object itself, and then its address would change on a move.
    std::string text(100000, *fill);
    // The address has to be taken before the move, since afterwards the string no longer owns that
    // buffer.
    const char* buffer = text.data();
    EXPECT_TRUE(KxSetTagDataPair(obj, name, std::move(text), container));
    const std::string& stored = KxGetTagDataPair(obj, name, container);
    EXPECT_EQ(stored.data(), buffer);
    EXPECT_EQ(stored, std::string(100000, *fill));
  }
  EXPECT_EQ(NumBags(obj, container), 1u);

  KxTagData mistyped;
  KxTagData bag;
  // The int sits under the same name inside the bag, so the set call finds the name but not a text
  // value.
  bag.AddData<int>(name, 7);
  mistyped.AddData<KxTagData>(container, bag);
  // Error output from the refused call is captured and dropped, to keep it out of the test log.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(KxSetTagDataPair(mistyped, name, std::string("text"), container));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(KxGetTagData(mistyped, container)->GetData<int>(name), 7);
}

TEST(TagData, DeleteRemovesEveryCopyAndMerges) {
  const unsigned sd = KxGetSDDataTag();
  KxTagData obj = ThreeBags();
  // The name now occurs in two different bags, so the delete can't stop at its first hit.
  KxAddSDData(obj, "first", "again");  // lands in the third bag
  obj.AddData<int>(KxSystem::KxGetTag("unrelated"), 7);
  EXPECT_TRUE(KxDeleteTagDataPair(obj, KxSystem::KxGetTag("first"), sd));
  EXPECT_EQ(NumBags(obj, sd), 1u);
  EXPECT_EQ(SDPairs(obj), (Pairs{{"second", "second-value"}, {"third", "third-value"}}));
  // The merged bag is stored anew, after the object's other data.
  EXPECT_EQ(obj.GetImpl()->GetEntries().back()->GetTag(), sd);
  // Nothing of that name is left, so the same call now reports failure.
  EXPECT_FALSE(KxDeleteTagDataPair(obj, KxSystem::KxGetTag("first"), sd));

  // Merging succeeds even with a single bag, but fails once the container has been cleared and no
  // bag remains.
  EXPECT_TRUE(KxMergeTagData(obj, sd));
  EXPECT_TRUE(KxClearSDData(obj));
  EXPECT_FALSE(KxClearSDData(obj));
  EXPECT_FALSE(KxMergeTagData(obj, sd));
  // The int stored directly on the object must survive the delete, the merge and the clear of the
  // SD container.
  EXPECT_EQ(obj.GetData<int>("unrelated"), 7);
}

TEST(TagData, CopyAppendsAndRefusesSelf) {
  KxTagData src;
  KxAddPDBData(src, "REMARK", "one");
  KxAddPDBData(src, "SEQRES", "two");
  KxTagData dst;
  KxAddPDBData(dst, "REMARK", "mine");
  EXPECT_TRUE(KxCopyPDBData(dst, src));
  Pairs pdb;
  for (KxSystem::KxIter<KxSDDataPair> it(KxGetPDBDataPairs(dst)); it; ++it) pdb.emplace_back(it->name, it->value);
  // The copied "REMARK" is appended after the existing one instead of replacing it.
  EXPECT_EQ(pdb, (Pairs{{"REMARK", "mine"}, {"REMARK", "one"}, {"SEQRES", "two"}}));
  EXPECT_FALSE(KxCopyPDBData(src, src));
  EXPECT_FALSE(KxHasSDData(dst));  // containers are separate

  KxTagData empty;
  // Copying from an object without PDB data counts as success, but must not leave an empty bag
  // behind, hence the null check below.
  EXPECT_TRUE(KxCopyPDBData(empty, KxTagData()));
  EXPECT_FALSE(KxHasPDBData(empty));
  EXPECT_EQ(KxGetTagData(empty, KxGetPDBDataTag()), nullptr);
  EXPECT_NE(KxGetTagData(dst, KxGetPDBDataTag()), nullptr);
}

TEST(TagData, PairSnapshotOutlivesClearButLiveIterSeesAllBags) {
  KxTagData obj = ThreeBags();
  // The pair iterator is made before the clear and read after it, so it must not depend on the
  // bags still being there.
  KxSystem::KxIter<KxSDDataPair> snapshot(KxGetSDDataPairs(obj));
  unsigned live = 0;
  for (KxSystem::KxIter<KxBaseData> it(KxGetSDDataIter(obj)); it; ++it) ++live;
  EXPECT_EQ(live, 3u);
  KxClearSDData(obj);
  unsigned seen = 0;
  for (; snapshot; ++snapshot) ++seen;
  EXPECT_EQ(seen, 3u);
  KxSystem::KxIter<KxBaseData> none(KxGetSDDataIter(obj));
  EXPECT_FALSE(none);
}

TEST(TagData, ForeignEntryUnderContainerTagIsRefused) {
  KxTagData obj;
  // An int occupies the tag where a bag is expected. The query must answer false and report the
  // mismatch on stderr.
  obj.AddData<int>(KxGetSDDataTag(), 3);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(KxHasSDData(obj));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("data type mismatch found when using generic data"),
            std::string::npos);
}

TEST(TagData, CopiesAreDeep) {
  KxTagData obj;
  KxAddSDData(obj, "k", "v");
  KxTagData copy(obj);
  KxSetSDData(copy, "k", "changed");
  EXPECT_EQ(SDPairs(obj), (Pairs{{"k", "v"}}));
  EXPECT_TRUE(obj.IsA(KxTagData::KxClassId));
  EXPECT_TRUE(obj.IsA(KxBase::KxClassId));
  // The copy comes back through a base pointer and belongs to the caller, who deletes it below.
  KxBase* made = obj.CreateCopy();
  EXPECT_EQ(SDPairs(*made), (Pairs{{"k", "v"}}));
  delete made;
}

}  // namespace
}  // namespace KxChem
