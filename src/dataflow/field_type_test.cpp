/*
 * Checks the built-in handlers and the registry for further types. The first tests compare names
 * and kinds, then look handlers up by name and compare their bytes with ones built by hand. The
 * registry test uses a handler that counts its own deletions, so that ownership shows: a refused
 * handler dies at once, a replaced one on replacement and the last with its registry.
 */
#include "dataflow/field_type.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "dataflow/builtin_field_types.h"
#include "dataflow/field_type_registry.h"
#include "dataflow/record.h"

namespace KxDataFlow {
namespace field_type_test {

struct Kind {
  std::string name;
  bool object, primitive;
};

template <class H>
Kind KindOf() {
  const H handler;
  return {handler.GetName(), handler.IsObjectType(), handler.IsPrimitiveType()};
}

bool operator==(const Kind& a, const Kind& b) {
  return a.name == b.name && a.object == b.object && a.primitive == b.primitive;
}

TEST(FieldTypes, NamesAndKindsOfTheBuiltInHandlers) {
  const Kind expected[] = {{"Int", false, true},       {"Float", false, true},     {"String", false, true},
                           {"Blob", false, true},      {"Bool", false, true},      {"IntVec", false, true},
                           {"FloatVec", false, true},  {"StringVec", false, true}, {"BlobVec", false, true},
                           {"BoolVec", false, true},   {"Range", false, false},    {"JSONObject", false, false},
                           {"Link", false, false},     {"Record", true, false},    {"RecordVec", false, false}};
  const Kind actual[] = {KindOf<KxFieldType<int64_t>>(),           KindOf<KxFieldType<double>>(),
                         KindOf<KxFieldType<std::string>>(),       KindOf<KxFieldType<KxBytes>>(),
                         KindOf<KxFieldType<bool>>(),              KindOf<KxVectorFieldType<int64_t>>(),
                         KindOf<KxVectorFieldType<double>>(),      KindOf<KxVectorFieldType<std::string>>(),
                         KindOf<KxVectorFieldType<KxBytes>>(),     KindOf<KxVectorFieldType<bool>>(),
                         KindOf<KxFieldType<KxRange>>(),           KindOf<KxFieldType<KxJSONObject>>(),
                         KindOf<KxFieldType<KxLinkObject>>(),      KindOf<KxFieldType<KxRecord>>(),
                         KindOf<KxVectorFieldType<KxRecord>>()};
  // Rows pair up by index, so a new type needs its entry at the same place in both arrays.
  for (size_t i = 0; i < std::size(expected); ++i) EXPECT_TRUE(actual[i] == expected[i]) << expected[i].name;
  static_assert(std::is_base_of_v<KxFieldType<KxJSONObject>, KxFieldType<KxLinkObject>>);

  // The order counts here and differs from the table above: String comes before Float.
  EXPECT_EQ(KxBuiltinFieldTypeNames(),
            (std::vector<std::string>{"Int", "String", "Float", "Blob", "Bool", "IntVec", "StringVec", "FloatVec",
                                      "BlobVec", "BoolVec", "Record", "RecordVec", "Range", "JSONObject", "Link"}));
}

TEST(FieldTypes, BuiltInLookupReachesTwelveNames) {
  for (const std::string& name : KxBuiltinFieldTypeNames()) {
    const KxFieldTypeHandler* handler = KxGetBuiltinFieldType(name);
    // Three of the fifteen names have no handler to look up, which leaves twelve.
    const bool reached = name != "Range" && name != "JSONObject" && name != "Link";
    ASSERT_EQ(handler != nullptr, reached) << name;
    if (handler) {
      EXPECT_EQ(handler->GetName(), name);
      // A repeated lookup gives the same object, not a new handler.
      EXPECT_EQ(handler, KxGetBuiltinFieldType(name));
      EXPECT_EQ(handler, KxFindFieldType(name));
      // None of the built-in types has JSON.
      EXPECT_EQ(handler->BytesToJSON({1, 2, 3}), "");
      EXPECT_TRUE(handler->JSONToBytes("{\"value\":1}").empty());
    }
  }
  // Near misses in case, a trailing space or an extra letter must not match, nor may the empty
  // name.
  for (const char* name : {"Chem.Mol", "int", "Int ", "", "RecordVecs"}) EXPECT_EQ(KxGetBuiltinFieldType(name), nullptr) << name;
  EXPECT_EQ(KxFindFieldType("Range"), nullptr);
}

TEST(FieldTypes, ValueToBytes) {
  const std::string text = "abc";
  EXPECT_EQ(KxGetBuiltinFieldType("String")->ValueToBytes(&text), (KxBytes{0x61, 0x62, 0x63}));
  // A zero byte and bytes above 0x7F must come through unchanged.
  const KxBytes blob = {0, 0x80, 0xFF};
  EXPECT_EQ(KxGetBuiltinFieldType("Blob")->ValueToBytes(&blob), blob);
  const int64_t number = 5;
  // Int and StringVec have no specialised ValueToBytes, so even a valid value gives empty bytes.
  EXPECT_TRUE(KxGetBuiltinFieldType("Int")->ValueToBytes(&number).empty());
  const std::vector<std::string> texts = {"a"};
  EXPECT_TRUE(KxGetBuiltinFieldType("StringVec")->ValueToBytes(&texts).empty());

  KxRecord first, third;
  first.SetBytes(KxField<std::string>("a"), {1});
  third.SetNull(KxField<int64_t>("z"));
  KxBytes firstBytes, thirdBytes;
  first.Write(firstBytes);
  third.Write(thirdBytes);
  const KxFieldTypeHandler* record = KxGetBuiltinFieldType("Record");
  EXPECT_EQ(record->ValueToBytes(&first), firstBytes);

  const KxFieldTypeHandler* records = KxGetBuiltinFieldType("RecordVec");
  const KxVectorOfT<KxRecord> three = {first, std::nullopt, third};
  // Expected layout: the count 3, the first record's bytes, 0x80 for the absent element, then the
  // third record's bytes. The absent element is still counted.
  KxBytes expected = {3};
  expected.insert(expected.end(), firstBytes.begin(), firstBytes.end());
  expected.push_back(0x80);
  expected.insert(expected.end(), thirdBytes.begin(), thirdBytes.end());
  EXPECT_EQ(records->ValueToBytes(&three), expected);
  // An empty vector is the count 0 alone, while one absent element is the count 1 and the marker,
  // so the two stay distinct.
  const KxVectorOfT<KxRecord> none, absent = {std::nullopt};
  EXPECT_EQ(records->ValueToBytes(&none), KxBytes{0x00});
  EXPECT_EQ(records->ValueToBytes(&absent), (KxBytes{0x01, 0x80}));
}

// A handler under a chosen name that counts its deletions.
class Probe : public KxFieldType<std::string> {
public:
  Probe(std::string name, int* deleted) : m_name(std::move(name)), m_deleted(deleted) {}
  ~Probe() override { ++*m_deleted; }
  std::string GetName() const override { return m_name; }

private:
  std::string m_name;
  // Not owned; the counter must outlive the handler, whose destructor writes to it.
  int* m_deleted;
};

TEST(FieldTypeRegistry, KeepsTheStrictlyHigherVersion) {
  int firstGone = 0, secondGone = 0, thirdGone = 0, lowGone = 0;
  {
    // The inner block ends the registry's life before the counters', so the deletion of the last
    // handler can be checked after it.
    KxFieldTypeRegistry registry;
    Probe* first = new Probe("Chem.Mol", &firstGone);
    registry.Register(first, 0);
    // An equal version does not replace: 0 is not above 0, so the second handler is deleted inside
    // the call.
    registry.Register(new Probe("Chem.Mol", &secondGone), 0);
    EXPECT_EQ(secondGone, 1);
    EXPECT_EQ(registry.Find("Chem.Mol"), first);
    Probe* third = new Probe("Chem.Mol", &thirdGone);
    // Version 1 is above 0, so this deletes the first handler; the pointer first must not be
    // dereferenced from here on.
    registry.Register(third, 1);
    EXPECT_EQ(firstGone, 1);
    EXPECT_EQ(registry.Find("Chem.Mol"), third);
    // An unknown name counts as version -1, so offering -1 is refused too and leaves no entry
    // behind.
    registry.Register(new Probe("Chem.Grid", &lowGone), -1);
    EXPECT_EQ(lowGone, 1);
    EXPECT_EQ(registry.Find("Chem.Grid"), nullptr);
    EXPECT_EQ(registry.Find("chem.mol"), nullptr);
    EXPECT_EQ(registry.Find("Mol"), nullptr);
    // A null handler is dropped before its name is asked for, whatever the version.
    registry.Register(nullptr, 5);
    EXPECT_EQ(registry.Names(), std::vector<std::string>{"Chem.Mol"});
    EXPECT_EQ(thirdGone, 0);
  }
  // The registry's destructor has deleted the handler it still held, exactly once.
  EXPECT_EQ(thirdGone, 1);
  EXPECT_EQ(&KxGetFieldTypeRegistry(), &KxGetFieldTypeRegistry());
}

}  // namespace field_type_test
}  // namespace KxDataFlow
