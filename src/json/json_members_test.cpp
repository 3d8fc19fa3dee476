// The members of an object found by a key table: exact names only, the first of repeated
// names, names outside the table noted, and the getters' messages by the table's names.
#include "json/json_members.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/json_document.h"
#include "json/json_rapidjson.h"
#include "json/json_test_util.h"

namespace {

using KxSystem::KxJSONKeyTable;
using KxSystem::KxJSONMembers;

// Keys that share first bytes and prefixes, as the molecule tables' keys do.
constexpr const char* kSampleKeys[] = {"a", "aromatic", "atno", "atoms", "b", "order", "z"};
// Being constexpr, the table has its key order checked while compiling. It has 7 keys, so a place
// of 7 means not found.
constexpr KxJSONKeyTable kSampleTable(kSampleKeys);

TEST(JSONMembers, FindsExactNamesOnly) {
  struct Case {
    std::string name;
    unsigned place;  // 7 for none
  };
  // Names that differ from a key in length, such as "at" and "atomss", must miss despite the
  // shared start. The strings with a NUL need explicit lengths to keep it, and "\xff" checks that
  // a first byte above 127 is used as an unsigned index.
  for (const Case& c : {Case{"a", 0}, Case{"aromatic", 1}, Case{"atno", 2}, Case{"atoms", 3}, Case{"b", 4},
                        Case{"order", 5}, Case{"z", 6}, Case{"", 7}, Case{"at", 7}, Case{"atom", 7},
                        Case{"atomss", 7}, Case{"A", 7}, Case{"c", 7}, Case{std::string("a\0", 2), 7},
                        Case{std::string("atno\0x", 6), 7}, Case{"\xff", 7}}) {
    EXPECT_EQ(kSampleTable.Find(c.name), c.place) << c.name;
  }
}

struct ObjectDoc {
  KxSystem::KxJSONDocument document;
  // A failed parse is recorded without leaving the constructor, where gtest's ASSERT macros cannot
  // be used.
  explicit ObjectDoc(const std::string& text) { EXPECT_TRUE(KxSystem::KxParseJSONDocument(document, text.c_str())); }
  const KxSystem::KxJSONValue& Root() const { return KxSystem::KxAsJSONValue(document); }
};

TEST(JSONMembers, FirstOfEachNameAndOthers) {
  struct Case {
    const char* text;
    std::vector<int> found;  // per key: the value found (an int), or -1
    bool others;
  };
  for (const Case& c : {
           Case{R"({})", {-1, -1, -1, -1, -1, -1, -1}, false},
           Case{R"({"atoms":3,"a":0,"z":6})", {0, -1, -1, 3, -1, -1, 6}, false},
           Case{R"({"atno":1,"atno":2,"order":5})", {-1, -1, 1, -1, -1, 5, -1}, false},
           Case{R"({"atom":1,"b":4})", {-1, -1, -1, -1, 4, -1, -1}, true},
           Case{R"({"a\u0000":1,"_a":2})", {-1, -1, -1, -1, -1, -1, -1}, true},
       }) {
    ObjectDoc doc(c.text);
    const KxJSONMembers members(doc.Root(), kSampleTable);
    for (unsigned k = 0; k < kSampleTable.Count(); ++k) {
      const KxSystem::KxJSONValue* value = members.Find(k);
      // The values in the texts are integers from 0 up, which keeps -1 free to mean not found.
      EXPECT_EQ(value ? value->GetInt() : -1, c.found[k]) << c.text << " " << kSampleKeys[k];
    }
    EXPECT_EQ(members.HasOthers(), c.others) << c.text;
  }
  KxSystem::KxJSONDocument array;
  // The document parser refuses a top-level array, so the plain text parser is used to get a value
  // that is no object.
  ASSERT_EQ(KxSystem::KxParseJSONText(array, "[1]").code, 0u);
  const KxJSONMembers none(KxSystem::KxAsJSONValue(array), kSampleTable);
  EXPECT_EQ(none.Find(0), nullptr);
  EXPECT_FALSE(none.HasOthers());
}

TEST(JSONMembers, GettersNameTheMember) {
  ObjectDoc doc(R"({"atno":"six","order":2})");
  const KxJSONMembers members(doc.Root(), kSampleTable);
  bool error = false;
  // Places 2, 5 and 6 are "atno", "order" and "z". Of the four calls just the mistyped "atno" and
  // the required "z" warn, in call order; the good value and the optional missing member add
  // nothing.
  const std::string warnings = KxJSONTest::Warnings([&] {
    error = members.Unsigned(2).error;
    EXPECT_EQ(members.Unsigned(5).value, 2u);
    EXPECT_TRUE(members.Int(6, true).error);
    EXPECT_FALSE(members.Int(6).found);
  });
  EXPECT_TRUE(error);
  EXPECT_EQ(warnings,
            "Warning: JSON: expects type of: unsigned, key: atno\n"
            "Warning: JSON: missing required attribute, key: z\n");
}

}  // namespace
