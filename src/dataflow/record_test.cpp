/*
 * Tests records from outside: fields, values and children go in, and the written bytes, field
 * states, ids and meta that come out are compared. Where the layout itself matters the bytes are
 * spelled out in full; elsewhere a test searches the written record for one framed part, or builds
 * the expected part from a second record. Later steps in a test often rely on ids and states left
 * by the earlier ones, so inserting a field can shift the numbers expected below it.
 */
#include "dataflow/record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "dataflow/dataflow_test_util.h"
#include "dataflow/record_vector.h"

namespace KxDataFlow {
namespace record_test {

KxBytes Written(const KxRecord& record) {
  KxBytes out = {0xAA};  // Write empties it first
  record.Write(out);
  return out;
}

bool Holds(const KxBytes& haystack, const KxBytes& needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

constexpr uint32_t kFlagsId = 0x04000001, kReadonly = 0x04000007, kDescription = 0x02000001;

TEST(Record, ExactImages) {
  // The length 0D covers 13 bytes: 8 for the framed name "version", 1 for its payload length and 4
  // for the framed text "1.0".
  EXPECT_EQ(Written(KxRecord()), Hex("09 72 65 63 6F 72 64 2E 76 31 0D 07 76 65 72 73 69 6F 6E 04 03 31 2E 30"));

  KxRecord one;
  EXPECT_EQ(one.SetBytes(KxField<std::string>("n"), Text("abc")), 1u);
  // The length 2B is 43: 13 bytes of version, 19 of fields and 11 of data. The field entry reads
  // name "n", id 1, type "String", flag 0; the data entry reads id 1, length 3, "abc".
  EXPECT_EQ(Written(one), Hex("09 72 65 63 6F 72 64 2E 76 31 2B 07 76 65 72 73 69 6F 6E 04 03 31 2E 30 06 66 69 65 6C 64 "
                              "73 0B 01 6E 01 06 53 74 72 69 6E 67 00 04 64 61 74 61 05 01 03 61 62 63"));

  // Meta of a field, then the record's own under id 0; a field without a value is not in "data";
  // a null mark wins over bytes; an extra item comes last.
  KxRecord rich;
  // The last argument, 2, comes back as the byte that closes the field's entry, and the prefix set
  // below as "p:" before the type name.
  KxField<std::string> described("b", KxFieldMeta().AddFlag(kReadonly).SetString(kDescription, "x"), 0, 2);
  described.typePrefix = "p";
  rich.AddField(described);
  rich.SetBytes(KxField<int64_t>("a"), Hex("05"));
  rich.SetNull(KxField<int64_t>("a"));
  rich.GetMeta().AddFlag(0x01000003);
  rich.AddExtraItem(KxRecordItem{"x", {7}});
  // "b" was added first and has id 1, yet "a" with id 2 is listed first because fields are written
  // in name order. The data part is just 02 80, id 2 and the null mark. The total 53 is 83 bytes:
  // 13 of version, 29 of fields, 29 of meta, 8 of data and 4 of the extra item.
  const KxBytes expected =
      Hex("09 72 65 63 6F 72 64 2E 76 31 53"
          " 07 76 65 72 73 69 6F 6E 04 03 31 2E 30"
          " 06 66 69 65 6C 64 73 15  01 61 02 03 49 6E 74 00  01 62 01 08 70 3A 53 74 72 69 6E 67 02"
          " 04 6D 65 74 61 17  01 01 84 07 00 00 04 01 84 01 00 00 02 01 78  00 01 84 03 00 00 01 00"
          " 04 64 61 74 61 02  02 80"
          " 01 78 01 07");
  EXPECT_EQ(Written(rich), expected);
}

TEST(Record, IdsAndTypeMatching) {
  KxRecord record;
  EXPECT_EQ(record.AllocateId(KxField<std::string>("x")), 1u);
  for (const char* name : {"a", "b", "c", "d", "e", "f", "g"}) record.AddField(KxField<int64_t>(name));
  // Leaves "c" with id 3 and "g" with id 7, so the next new field gets 8 although lower ids are
  // unused.
  for (const char* name : {"a", "b", "d", "e", "f"}) EXPECT_TRUE(record.RemoveField(KxField<int64_t>(name)));
  EXPECT_FALSE(record.RemoveField(KxField<int64_t>("a")));
  EXPECT_FALSE(record.RemoveField(KxField<int64_t>("")));
  EXPECT_EQ(record.AllocateId(KxField<int64_t>("new")), 8u);
  EXPECT_EQ(record.AllocateId(KxField<int64_t>("g")), 7u);

  // A stored type name that ends with the asked one matches; the reverse does not.
  KxFieldBase mol("m", KxFieldMeta());
  mol.typeName = "Chem.Mol";
  KxFieldBase shortMol("m", KxFieldMeta());
  shortMol.typeName = "Mol";
  KxRecord chem;
  chem.AddField(mol);
  EXPECT_EQ(chem.ClassifyField(shortMol), KxFieldState::NoValue);
  EXPECT_EQ(chem.AllocateId(shortMol), 1u);
  KxRecord plain;
  plain.AddField(shortMol);
  EXPECT_EQ(plain.ClassifyField(mol), KxFieldState::TypeMismatch);
  // The stored "Mol" does not end with "Chem.Mol", so nothing resolves and the id is one above the
  // largest, 1.
  EXPECT_EQ(plain.AllocateId(mol), 2u);
  // Declaring a field of another type under the name replaces it.
  EXPECT_EQ(plain.SetBytes(KxField<std::string>("m"), Text("v")), 1u);
  // The String field now holds id 1, where allocating beside the stored "Mol" gave 2 just above.
  EXPECT_EQ(plain.ClassifyField(shortMol), KxFieldState::TypeMismatch);
  EXPECT_EQ(plain.ListFieldsById().size(), 1u);
}

TEST(Record, FieldStates) {
  KxRecord record;
  const KxField<std::string> s("s", KxFieldMeta().AddFlag(kReadonly));
  EXPECT_EQ(record.ClassifyField(s), KxFieldState::NoField);
  record.AddField(s);
  EXPECT_EQ(record.ClassifyField(s), KxFieldState::NoValue);
  record.SetValue(s, std::string("v"));
  EXPECT_EQ(record.ClassifyField(s), KxFieldState::HasValue);
  // An empty pointer is a null value, not a missing one.
  record.SetValue(s, std::shared_ptr<const std::string>());
  EXPECT_EQ(record.ClassifyField(s), KxFieldState::NullValue);
  // Empty bytes still count as a value: the state depends on an entry being present, not on its
  // length.
  record.SetBytes(s, {});
  EXPECT_EQ(record.ClassifyField(s), KxFieldState::HasValue);
  record.SetNull(s);
  EXPECT_EQ(record.ClassifyField(s), KxFieldState::NullValue);
  // The type is compared before the null mark, so a mismatch hides the null.
  EXPECT_EQ(record.ClassifyField(KxField<int64_t>("s")), KxFieldState::TypeMismatch);
  const KxField<std::string> described("s", KxFieldMeta().SetString(kDescription, "d"));
  EXPECT_EQ(record.ClassifyField(described), KxFieldState::NullValue);
  // The stored meta has no description. That matters only when meta is compared, and then it is
  // reported ahead of the null.
  EXPECT_EQ(record.ClassifyField(described, true), KxFieldState::MetaMismatch);
}

TEST(Record, FlagsThatMarkOneFieldMoveToTheNewest) {
  KxRecord record;
  record.AddField(KxField<std::string>("a", KxFieldMeta().AddFlag(kFlagsId).AddFlag(kReadonly)));
  record.AddField(KxField<std::string>("b", KxFieldMeta().AddFlag(kReadonly)));
  record.AddField(KxField<std::string>("c", KxFieldMeta().AddFlag(kFlagsId).AddFlag(0x05010001)));
  record.AddField(KxField<std::string>("d", KxFieldMeta().AddFlag(0x05010001)));
  const std::vector<KxFieldBase> fields = record.ListFieldsById();
  ASSERT_EQ(fields.size(), 4u);
  // "c" took kFlagsId from "a", and "d" then took 0x05010001 from "c". kReadonly stays on both "a"
  // and "b", since its mask is 0 and it may mark several fields.
  EXPECT_EQ(fields[0].meta.GetFlags(), std::vector<uint32_t>{kReadonly});
  EXPECT_EQ(fields[1].meta.GetFlags(), std::vector<uint32_t>{kReadonly});
  EXPECT_EQ(fields[2].meta.GetFlags(), std::vector<uint32_t>{kFlagsId});
  EXPECT_EQ(fields[3].meta.GetFlags(), std::vector<uint32_t>{0x05010001});
}

TEST(Record, MatchByTypeAndMetaMergesIntoTheStoredField) {
  KxRecord record;
  record.SetBytes(KxField<std::string>("x"), Text("1"));
  record.SetBytes(KxField<std::string>("score", KxFieldMeta().AddFlag(kReadonly).SetString(kDescription, "d")), Text("2"));
  KxField<std::string> query("anything", KxFieldMeta().AddFlag(kReadonly));
  query.matchByTypeAndMeta = true;
  // The name "anything" is not stored; type and the read-only flag lead to "score", because "x"
  // lacks the flag.
  EXPECT_EQ(record.ClassifyField(query), KxFieldState::HasValue);
  ASSERT_NE(record.GetBytes(query), nullptr);
  EXPECT_EQ(*record.GetBytes(query), Text("2"));
  query.meta.AddFlag(0x04000002);
  EXPECT_EQ(record.ClassifyField(query), KxFieldState::NoField);  // no stored meta holds both flags
  query.meta.RemoveFlag(0x04000002);
  query.meta.SetString(kDescription, "d");
  query.meta.AddFlag(0x08030005);
  // The description does fit "score", but its meta lacks 0x08030005, and one missing part is
  // enough to fail the match.
  EXPECT_EQ(record.ClassifyField(query), KxFieldState::NoField);
  KxField<std::string> unit("unit", KxFieldMeta().AddFlag(kReadonly));
  unit.matchByTypeAndMeta = true;
  unit.meta.AddFlag(0x08030005);
  EXPECT_EQ(record.AddField(unit), 3u);  // nothing matched: a field of its own
  // Matched onto "unit" (its meta holds the unit flag, "score"'s does not): no field of its own.
  KxField<std::string> more("ignored", KxFieldMeta().AddFlag(0x08030005));
  more.matchByTypeAndMeta = true;
  EXPECT_EQ(record.AddField(more), 3u);
  const std::vector<KxFieldBase> fields = record.ListFieldsById();
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields[2].name, "unit");
  // Merging a flag the stored field already had does not list it twice, and the name stays "unit".
  EXPECT_EQ(fields[2].meta.GetFlags(), (std::vector<uint32_t>{kReadonly, 0x08030005}));
}

TEST(Record, CopiesDropTheRecordIdAndEncodeTheirCache) {
  KxRecord source;
  source.GetMeta().SetString(0x01000001, "id-1").SetString(kDescription, "kept");
  const KxField<std::string> s("s");
  const uint32_t id = source.SetValue(s, std::string("cached"));
  KxRecord copy(source);
  EXPECT_EQ(source.GetMeta().GetValues(0x01000001).size(), 1u);
  EXPECT_TRUE(copy.GetMeta().GetValues(0x01000001).empty());
  EXPECT_EQ(copy.GetMeta().GetValues(kDescription).size(), 1u);
  // The copy received encoded bytes instead of the cache entry, so there is nothing to drop, and
  // the value is read back as bytes.
  EXPECT_FALSE(copy.DropCachedValue(id));
  EXPECT_EQ(*copy.GetBytes(s), Text("cached"));
  // Copying left the source's cache entry in place. Once it is dropped the source has no bytes to
  // return.
  EXPECT_TRUE(source.DropCachedValue(id));
  EXPECT_EQ(source.GetBytes(s), nullptr);

  KxRecord assigned;
  assigned = source;
  KxRecord moved(std::move(assigned));
  EXPECT_TRUE(moved.GetMeta().GetValues(0x01000001).empty());
  // Assigns into the record that was just moved from, which has to remain usable as a target.
  assigned = std::move(moved);
  EXPECT_EQ(assigned.GetMeta().GetValues(kDescription).size(), 1u);
}

TEST(Record, ValuesWithoutAHandlerOrOfAnotherTypeEncodeNothing) {
  KxRecord record;
  record.SetValue(KxField<KxRange>("r"), KxRange{1, 2});
  record.SetValue(KxField<int64_t>("i"), int64_t{3});
  // The value is stored as an "Int" but the field now asks for the "String" handler. The names
  // differ, so FlushValue encodes nothing rather than pass an integer to string code.
  KxField<int64_t> wrong("w");
  wrong.typeName = "String";
  record.SetValue(wrong, int64_t{4});
  // "i" is encoded by the "Int" handler, as no bytes; the others are not encoded at all.
  EXPECT_TRUE(Holds(Written(record), Hex("04 64 61 74 61 02 02 00")));
  // No bytes were encoded for "r", but its cached value is still there, and ClassifyField looks in
  // the cache when data has no entry.
  EXPECT_EQ(record.ClassifyField(KxField<KxRange>("r")), KxFieldState::HasValue);
}

TEST(Record, ChildrenArePackedWithTheirKeys) {
  auto child = std::make_shared<KxRecord>();
  child->SetBytes(KxField<std::string>("v"), Text("c"));
  child->SetBytes(KxField<std::string>(kKxChildKeyFieldName), Text("old"));
  // A child without any content is left out of the children bytes, so "k0" is missing from the
  // expected vector.
  auto empty = std::make_shared<KxRecord>();
  auto typed = std::make_shared<KxRecord>();
  // The key field is held here under another type; packing has to replace it with a String holding
  // "k2".
  typed->SetBytes(KxField<int64_t>(kKxChildKeyFieldName), Hex("05"));
  KxRecord parent;
  const KxField<KxRecord> kids("kids");
  EXPECT_TRUE(parent.AddChild(kids, "k1", child));
  EXPECT_TRUE(parent.AddChild(kids, "k0", empty));
  EXPECT_TRUE(parent.AddChild(kids, "k2", typed));

  // The expected children: copies carrying their key as "__kx__key", in key order.
  KxRecord first, second;
  first.SetBytes(KxField<std::string>("v"), Text("c"));
  first.SetBytes(KxField<std::string>(kKxChildKeyFieldName), Text("k1"));
  second.SetBytes(KxField<std::string>(kKxChildKeyFieldName), Text("k2"));
  KxBytes children;
  KxWriteRecordVector(children, {first, second});
  // Id 1 of "kids", the parent's only field, goes in front of the packed children.
  KxBytes entry = {0x01};
  KxEncodeBytes(entry, children);
  KxRecordItem item{"children", entry};
  KxBytes framed;
  item.Write(framed, true);
  const KxBytes written = Written(parent);
  EXPECT_TRUE(Holds(written, framed));
  // With no extra items, the children item ends the record.
  EXPECT_EQ(std::search(written.begin(), written.end(), framed.begin(), framed.end()) + framed.size(), written.end());
  // The key fields are gone again, the one the child held included.
  EXPECT_EQ(child->ClassifyField(KxField<std::string>(kKxChildKeyFieldName)), KxFieldState::NoField);
  EXPECT_EQ(typed->ListFieldsById().size(), 0u);

  // Children are shared with copies; once every child is empty the field has no children bytes.
  KxRecord copy(parent);
  // This empties the last child that had content: "k0" never had any, and "k2" lost its only field
  // when its key was taken off. Both parents see it, since they share the child.
  child->RemoveField(KxField<std::string>("v"));
  EXPECT_FALSE(Holds(Written(copy), Text("children")));
  EXPECT_FALSE(Holds(Written(parent), Text("children")));
}

// Notes the fields that packing goes through.
class PackWatcher : public KxRecord {
public:
  // Mutable because the packing hook is const.
  mutable std::vector<std::string> packed;

protected:
  void OnPackField(KxFieldBase field) const override { packed.push_back(field.name); }
};

TEST(Record, PackingVisitsFieldsByIdOnlyWhenThereAreChildren) {
  PackWatcher record;
  record.AddField(KxField<std::string>("z"));
  record.AddField(KxField<std::string>("a"));
  Written(record);
  // Without children the hook is not reached for any field.
  EXPECT_TRUE(record.packed.empty());
  auto child = std::make_shared<KxRecord>();
  child->AddField(KxField<std::string>("c"));
  record.AddChild(KxField<KxRecord>("m"), "k", child);
  Written(record);
  // Order is by id, not by name, and once one field has children "z" and "a" are visited too. The
  // child's own "c" is absent because the child is a plain record with no watcher.
  EXPECT_EQ(record.packed, (std::vector<std::string>{"z", "a", "m"}));
  record.packed.clear();
  record.PackChildren(KxField<KxRecord>("m"));
  EXPECT_EQ(record.packed, std::vector<std::string>{"m"});
}

TEST(Record, ChildrenThatWouldFormACycleAreRefused) {
  auto a = std::make_shared<KxRecord>();
  auto b = std::make_shared<KxRecord>();
  const KxField<KxRecord> f("f");
  EXPECT_FALSE(a->AddChild(f, "self", a));
  EXPECT_FALSE(a->AddChild(f, "none", nullptr));
  EXPECT_TRUE(a->AddChild(f, "b", b));
  EXPECT_FALSE(b->AddChild(f, "a", a));
  // A refused child leaves no trace: the field was not declared either.
  EXPECT_EQ(b->ClassifyField(f), KxFieldState::NoField);
  auto c = std::make_shared<KxRecord>(*a);  // shares b
  // The copy holds the same b as the record it came from, so putting it under b would close the
  // loop b, c, b.
  EXPECT_FALSE(b->AddChild(f, "c", c));
  // Holding b a second time under another key is allowed, since sharing alone forms no cycle.
  EXPECT_TRUE(c->AddChild(f, "b2", b));
}

TEST(Record, ARecordValueHoldingItsOwnRecordIsWrittenOnce) {
  auto self = std::make_shared<KxRecord>();
  const KxField<KxRecord> f("self");
  // The record now owns itself through its cache, so releasing the outer pointer would not free
  // it.
  self->SetValue(f, std::shared_ptr<const KxRecord>(self));
  const KxBytes written = Written(*self);
  // The inner write met the value already being written and left it out.
  KxRecord declared;
  declared.AddField(f);
  const KxBytes inner = Written(declared);
  EXPECT_EQ(inner.size(), 46u);
  EXPECT_TRUE(Holds(written, inner));
  // The outer record has the 46 bytes of a record that just declares the field, plus a data item
  // of 54: 6 for the framed name and payload length, 1 for the id, 1 for the value length and 46
  // for the inner record.
  EXPECT_EQ(written.size(), 100u);
  self->RemoveField(f);  // breaks the ownership cycle
}

}  // namespace record_test
}  // namespace KxDataFlow
