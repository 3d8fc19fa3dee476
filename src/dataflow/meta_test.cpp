/*
 * Checks the meta container, the masks behind its exclusive flags, the encoding of its values and
 * the attribute name tables. Most tests build a KxMeta by chained calls and compare GetFlags or
 * GetValues with the exact stored order, so they fix sorting as well as content. Expected value
 * bytes are written out in hex, which ties these tests to the encoder's format.
 */
#include "dataflow/meta.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "dataflow/attribute_names.h"
#include "dataflow/dataflow_test_util.h"
#include "dataflow/meta_rules.h"
#include "dataflow/typed_meta.h"

namespace KxDataFlow {
namespace meta_test {

// The first three are units: two share sub-category 0x0803, the third has 0x0804. kUnits is the
// bare category id, which the mask rules treat apart.
constexpr uint32_t kLengthM = 0x08030001, kLengthAng = 0x08030005, kTimeS = 0x08040001, kUnits = 0x08000000;
constexpr uint32_t kReadonly = 0x04000007, kFlagsId = 0x04000001, kPrimaryMol = 0x05010001;
// kPriority and kHidden share category 0x06 but not the sub-category, so only kPriority is in a
// group that takes ints.
constexpr uint32_t kDescription = 0x02000001, kPriority = 0x06020001, kHidden = 0x06000001, kLower = 0x09000001;

// Order matters with kUnits: added after kLengthM it displaces nothing, because its mask matches
// only itself, but kLengthM added after kUnits removes it. In the last case kTimeS was displaced
// before its second addition, so it counts as new and displaces kLengthM in turn.
TEST(Meta, FlagsStayUniqueSortedAndHoldOneUnit) {
  const struct {
    std::vector<uint32_t> added;
    std::vector<uint32_t> held;
  } cases[] = {
      {{kReadonly, kFlagsId, kReadonly}, {kFlagsId, kReadonly}},
      {{kLengthM, kTimeS}, {kTimeS}},  // a unit of another kind displaces it too
      {{kLengthM, kLengthAng, kReadonly}, {kReadonly, kLengthAng}},
      {{kLengthM, kUnits}, {kUnits, kLengthM}},
      {{kUnits, kLengthM}, {kLengthM}},
      {{kTimeS, kLengthM, kTimeS}, {kTimeS}},
  };
  // Adding ids one at a time and as a list must give the same flags.
  for (const auto& c : cases) {
    KxMeta one, all;
    for (uint32_t id : c.added) one.AddFlag(id);
    all.AddFlags(c.added);
    EXPECT_EQ(one.GetFlags(), c.held);
    EXPECT_EQ(all.GetFlags(), c.held);
  }
  KxMeta meta;
  // kPrimaryMol is not held, so removing it must leave the rest alone.
  meta.AddFlags({kReadonly, kFlagsId}).RemoveFlag(kReadonly).RemoveFlag(kPrimaryMol);
  EXPECT_EQ(meta.GetFlags(), std::vector<uint32_t>{kFlagsId});
}

// A field mask looks at the whole Units category, while the record set lists complete ids. So
// 0x05010002 gets 0 although it shares its group with kPrimaryMol, and kUnits, itself an entry of
// the field set, gets the all-ones mask.
TEST(Meta, MasksOfTheExclusiveSets) {
  const struct {
    uint32_t id, field, record;
  } cases[] = {
      {kLengthM, 0xFF000000, 0},
      {0x08150002, 0xFF000000, 0},
      {kUnits, 0xFFFFFFFF, 0},
      {kFlagsId, 0, 0xFFFFFFFF},
      {kPrimaryMol, 0, 0xFFFFFFFF},
      {0x05010002, 0, 0},
      {kReadonly, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KxFieldFlagMask(c.id), c.field) << std::hex << c.id;
    EXPECT_EQ(KxRecordFlagMask(c.id), c.record) << std::hex << c.id;
  }
}

// The calls whose id does not take the type must neither add a value nor disturb one: kPriority
// keeps 3 after SetDouble, kLower keeps 0.5 after SetString, and 0x05000001 is missing from the id
// list below. The bytes of 0.5 are the double 0x3FE0000000000000, lowest byte first; "x" is its
// length 01 and then 78.
TEST(Meta, ValuesAreEncodedOnlyInTheirGroups) {
  KxMeta meta;
  meta.SetInt(kPriority, 3).SetInt(kHidden, 3).SetDouble(kLower, 0.5).SetDouble(kPriority, 0.5);
  meta.SetString(kDescription, "x").SetString(kLower, "x").SetString(0x01000001, "rec").SetString(0x07010001, "m");
  meta.SetString(0x03000001, "s").SetString(0x07000002, "e").SetString(0x05000001, "hint");
  EXPECT_EQ(meta.GetValues(kPriority), (std::vector<KxMetaValue>{{kPriority, Hex("03")}}));
  EXPECT_TRUE(meta.GetValues(kHidden).empty());
  EXPECT_EQ(meta.GetValues(kLower), (std::vector<KxMetaValue>{{kLower, Hex("00 00 00 00 00 00 E0 3F")}}));
  EXPECT_EQ(meta.GetValues(kDescription), (std::vector<KxMetaValue>{{kDescription, Hex("01 78")}}));
  // All of them, ascending by id.
  std::vector<uint32_t> ids;
  for (const KxMetaValue& v : meta.GetValues(0)) ids.push_back(v.first);
  EXPECT_EQ(ids, (std::vector<uint32_t>{0x01000001, kDescription, 0x03000001, kPriority, 0x07000002, 0x07010001, kLower}));
  // In 16-bit two's complement -200 is 0xFF38, stored low byte first after the lead byte 82.
  EXPECT_EQ(KxMeta().SetInt(kPriority, -200).GetValues(kPriority)[0].second, Hex("82 38 FF"));
}

// Both equal "a" pairs are kept and one RemoveString takes them both. SetString later replaces "b"
// and "c" together with "d".
TEST(Meta, SetAddAndRemoveValues) {
  KxMeta meta;
  meta.AddString(kDescription, "b").AddString(kDescription, "a").AddString(kDescription, "a");
  EXPECT_EQ(meta.GetValues(kDescription),
            (std::vector<KxMetaValue>{{kDescription, Hex("01 61")}, {kDescription, Hex("01 61")}, {kDescription, Hex("01 62")}}));
  meta.RemoveString(kDescription, "a");
  EXPECT_EQ(meta.GetValues(kDescription), (std::vector<KxMetaValue>{{kDescription, Hex("01 62")}}));
  meta.AddString(kDescription, "c").SetString(kDescription, "d");
  EXPECT_EQ(meta.GetValues(kDescription), (std::vector<KxMetaValue>{{kDescription, Hex("01 64")}}));

  meta.AddInt(kPriority, 1).AddInt(kPriority, 2).RemoveInt(kPriority, 1).AddDouble(kLower, 1.0).RemoveDouble(kLower, 1.0);
  EXPECT_EQ(meta.GetValues(kPriority), (std::vector<KxMetaValue>{{kPriority, Hex("02")}}));
  EXPECT_TRUE(meta.GetValues(kLower).empty());
  // No pair has id 0, so the description and the priority both stay.
  meta.RemoveAll(0);
  EXPECT_EQ(meta.GetValues(0).size(), 2u);
  meta.RemoveAll(kDescription);
  EXPECT_EQ(meta.GetValues(0), (std::vector<KxMetaValue>{{kPriority, Hex("02")}}));
}

TEST(Meta, ContainsAndMerge) {
  KxMeta empty, readonly, both;
  readonly.AddFlag(kReadonly);
  both.AddFlag(kReadonly).AddFlag(kLengthM).SetString(kDescription, "a");
  // The receiver is the smaller side: a.Contains(b) holds when b has everything a has.
  EXPECT_TRUE(empty.Contains(readonly));
  EXPECT_TRUE(readonly.Contains(both));
  EXPECT_FALSE(readonly.Contains(empty));
  EXPECT_FALSE(both.Contains(readonly));
  KxMeta otherText;
  otherText.SetString(kDescription, "b");
  // The same id with other bytes is not a match.
  EXPECT_FALSE(otherText.Contains(both));

  KxMeta source;
  source.AddFlag(kTimeS).AddString(kDescription, "a").AddString(kDescription, "b").SetInt(kPriority, 4);
  KxMeta target = both;
  target.SetInt(kPriority, 9).AddFlag(kFlagsId);
  // kTimeS displaces the target's kLengthM, the source's 4 replaces 9, and of its "a" and "b" only
  // "b" arrives.
  target.Merge(source);
  EXPECT_EQ(target.GetFlags(), (std::vector<uint32_t>{kFlagsId, kReadonly, kTimeS}));
  EXPECT_EQ(target.GetValues(0),
            (std::vector<KxMetaValue>{{kDescription, Hex("01 62")}, {kPriority, Hex("04")}}));
  // Merging a meta into itself loses nothing here, as each id has a single value.
  target.Merge(target);
  EXPECT_EQ(target.GetValues(0).size(), 2u);
}

TEST(Meta, TypedFormsChainAsTheirOwnType) {
  // Checked at compile time; decltype evaluates nothing, so no flag or value is set. A chain must
  // keep the derived type after each call.
  static_assert(std::is_same_v<decltype(KxFieldMeta().AddFlag(1).SetString(kDescription, "x")), KxFieldMeta&>);
  static_assert(std::is_same_v<decltype(KxRecordMeta().RemoveAll(1)), KxRecordMeta&>);
  KxFieldMeta meta;
  KxMeta& base = meta;
  // Calls through the base reference must act on the same flags and values that the derived object
  // shows.
  base.AddFlag(kLengthM).AddFlag(kLengthAng).AddInt(kPriority, 1);
  EXPECT_EQ(meta.GetFlags(), std::vector<uint32_t>{kLengthAng});
  EXPECT_EQ(meta.GetValues(kPriority).size(), 1u);
}

TEST(AttributeNames, TablesHoldEveryGroupInIndexOrder) {
  EXPECT_EQ(KxRecordAttributeNames(),
            (std::map<uint32_t, std::string>{{0x01000001, "Flags.ID"}, {0x01000002, "Flags.Annotation"}, {0x01000003, "Flags.IsSchema"}}));
  const std::map<uint32_t, std::string>& names = KxFieldAttributeNames();
  EXPECT_EQ(names.size(), 199u);
  EXPECT_EQ(names.at(kLengthAng), "Units.Length.Ang");
  EXPECT_EQ(names.at(0x07000010), "Relations.SplitFrom");
  EXPECT_EQ(names.at(0x07000007), "Relations.MeanFor");
  EXPECT_EQ(names.at(0x0A000002), "Constraints.Limits");
  EXPECT_EQ(names.at(0x05010001), "Hints.Chem.PrimaryMol");
  EXPECT_EQ(names.at(0x0501001A), "Hints.Chem.CXSMILES");
  // These indexes are gaps in group 0x0700, which is why the loop below exempts that group.
  for (uint32_t unnamed : {0x07000001u, 0x07000006u, 0x0700000Bu}) EXPECT_EQ(names.count(unnamed), 0u);

  const std::map<uint32_t, std::string> categories = {{0x02, "Annotation."}, {0x03, "Source."},    {0x04, "Flags."},
                                                      {0x05, "Hints."},      {0x06, "Display."},   {0x07, "Relations."},
                                                      {0x08, "Units."},      {0x09, "Limits."},    {0x0A, "Constraints."}};
  uint32_t previous = 0;
  for (const auto& [id, name] : names) {
    SCOPED_TRACE(name);
    // The name must start with its category's prefix; a category absent from the map makes at()
    // throw, which fails the test.
    EXPECT_EQ(name.rfind(categories.at(id >> 24), 0), 0u);
    // Outside 0x0700 the indexes of a group run 1, 2, 3 ... without a gap.
    if (KxAttributeGroup(id) != 0x07000000) {
      // The map runs in ascending order, so within a group each id is one above the last:
      // 0x08030005 must follow 0x08030004. The first id of a new group must have index 1; previous
      // starts at 0, whose group no name uses, so the very first id is checked that way too.
      EXPECT_EQ(id, KxAttributeGroup(id) == KxAttributeGroup(previous) ? previous + 1 : KxAttributeGroup(id) + 1);
    }
    previous = id;
  }
}

}  // namespace meta_test
}  // namespace KxDataFlow
