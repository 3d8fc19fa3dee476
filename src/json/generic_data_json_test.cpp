// Generic data written as JSON members and read back: value forms, hints, runs, reserved names
// and keys, and the reader's lenient and strict cases.
#include "json/generic_data_json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "json/json_string.h"
#include "json/json_test_util.h"
#include "json/reserved_tag_names.h"
#include "system/container.h"

namespace {

using namespace KxSystem;
using KxJSONTest::ContainerText;
using KxJSONTest::ReadContainer;
using KxJSONTest::Warnings;

// The entries of an object as (tag name, type id) in stored order.
std::vector<std::pair<std::string, std::uint64_t>> Entries(const KxBase& object) {
  std::vector<std::pair<std::string, std::uint64_t>> entries;
  // An object with no data can give a null list here, which the writer also tests for, so it
  // yields an empty vector.
  if (const KxBaseImpl* list = object.GetImpl())
    for (const KxBaseData* entry : list->GetEntries()) entries.emplace_back(KxGetTagName(entry->GetTag()), entry->GetType());
  return entries;
}

// Collects the texts a test writes; at its end Python's json must read each to the same values.
class WrittenTexts {
 public:
  // Runs when the test body ends and checks all the collected texts in one call. A test declares
  // this object first, so it is destroyed last, after the containers and strings declared below
  // it.
  ~WrittenTexts() { KxJSONTest::ExpectPythonReadsSame(m_texts); }
  // Returns a copy, so a text the test holds stays valid when a later call grows m_texts and moves
  // its elements.
  std::string operator()(const KxContainer& container, unsigned flags = 0) {
    m_texts.push_back(ContainerText(container, flags));
    return m_texts.back();
  }

 private:
  std::vector<std::string> m_texts;
};

// Ends in a comma with the brace still open, so at least one member and a closing brace must
// follow. A container with nothing to write needs its own literal without the comma.
const std::string kHead = R"({"type":"container","version":"0.91",)";

TEST(GenericDataJSON, ExampleWritesHintsAndReadsBack) {
  WrittenTexts Written;
  KxContainer c;
  c.AddData<int>("gdj_a", 5);
  c.AddData<float>("gdj_b", 1.5f);
  c.AddData<float>("gdj_b", 2.5f);
  c.AddData<std::string>("gdj_c", "x");
  // The hint of gdj_b is set twice under one key: its first entry records "f" and the second
  // overwrites that with "mf", so a run ends up with the run form. gdj_c is a lone string and
  // records none.
  const std::string text = Written(c);
  EXPECT_EQ(text, kHead + R"("gdj_a":5,"gdj_b":[1.5,2.5],"gdj_c":"x","kxhint":{"gdj_a":"i","gdj_b":"mf"}})");
  KxContainer back;
  ASSERT_TRUE(ReadContainer(text, back));
  using E = std::vector<std::pair<std::string, std::uint64_t>>;
  EXPECT_EQ(Entries(back), (E{{"gdj_a", KxTypeId<int>()},
                              {"gdj_b", KxTypeId<float>()},
                              {"gdj_b", KxTypeId<float>()},
                              {"gdj_c", KxTypeId<std::string>()}}));
  // Writing what was read must give the same text, which shows that the order, the hints and the
  // split into entries all survived.
  EXPECT_EQ(ContainerText(back), text);
}

// Each case fills a container, expects the members written (between the head and the closing
// brace) and the entries read back.
TEST(GenericDataJSON, ValueFormsRoundTrip) {
  WrittenTexts Written;
  using E = std::vector<std::pair<std::string, std::uint64_t>>;
  struct Case {
    const char* what;
    // Puts the entries into a fresh container. The order of adding matters only among entries of
    // one tag, since the writer sorts by tag id.
    std::function<void(KxContainer&)> fill;
    std::string members;
    // What reading the text gives, not what fill added: an entry the writer leaves out is absent
    // here.
    E read;
    // The complete output of the read, prefix and newline included. Warnings given while writing
    // are not compared in this test.
    std::string warnings;
  };
  // Members come in tag id order but hints in byte order of their keys, because the writer
  // collects them in a std::map. A float is widened to double when written, so 0.1f appears as
  // 0.10000000149011612, and the "f" hint makes the reader narrow it back to the same float.
  const std::vector<Case> cases = {
      {"int vector", [](KxContainer& c) { c.AddData("gdj_v", std::vector<int>{1, 2}); },
       R"("gdj_v":[1,2],"kxhint":{"gdj_v":"i"})", {{"gdj_v", KxTypeId<std::vector<int>>()}}, ""},
      {"run of ints", [](KxContainer& c) { c.AddData<int>("gdj_v", 1); c.AddData<int>("gdj_v", 2); },
       R"("gdj_v":[1,2],"kxhint":{"gdj_v":"mi"})", {{"gdj_v", KxTypeId<int>()}, {"gdj_v", KxTypeId<int>()}}, ""},
      {"double", [](KxContainer& c) { c.AddData<double>("gdj_d", 2.0); }, R"("gdj_d":2.0)",
       {{"gdj_d", KxTypeId<double>()}}, ""},
      {"float", [](KxContainer& c) { c.AddData<float>("gdj_f", 0.1f); },
       R"("gdj_f":0.10000000149011612,"kxhint":{"gdj_f":"f"})", {{"gdj_f", KxTypeId<float>()}}, ""},
      {"run of doubles and bools", [](KxContainer& c) {
         // The "m" hint is what tells two entries from one vector: without it [1.5,-2.0] would
         // read back as a single vector of doubles.
         c.AddData<double>("gdj_d", 1.5); c.AddData<double>("gdj_d", -2.0); c.AddData<bool>("gdj_t", true);
         c.AddData<bool>("gdj_t", false); },
       R"("gdj_d":[1.5,-2.0],"gdj_t":[true,false],"kxhint":{"gdj_d":"m","gdj_t":"m"})",
       {{"gdj_d", KxTypeId<double>()}, {"gdj_d", KxTypeId<double>()}, {"gdj_t", KxTypeId<bool>()},
        {"gdj_t", KxTypeId<bool>()}}, ""},
      {"vectors", [](KxContainer& c) {
         // Numbers without a hint are read as doubles, and strings and booleans are plain from the
         // JSON itself, so among these vectors only the float one records a hint.
         c.AddData("gdj_vd", std::vector<double>{0.5, -1e300}); c.AddData("gdj_vb", std::vector<bool>{true});
         c.AddData("gdj_vs", std::vector<std::string>{"p", "q\"r"}); c.AddData("gdj_vf", std::vector<float>{0.25f}); },
       R"("gdj_vd":[0.5,-1e300],"gdj_vb":[true],"gdj_vs":["p","q\"r"],"gdj_vf":[0.25],"kxhint":{"gdj_vf":"f"})",
       {{"gdj_vd", KxTypeId<std::vector<double>>()}, {"gdj_vb", KxTypeId<std::vector<bool>>()},
        {"gdj_vs", KxTypeId<std::vector<std::string>>()}, {"gdj_vf", KxTypeId<std::vector<float>>()}}, ""},
      {"reserved keys get one more underscore", [](KxContainer& c) {
         // The test strips all leading underscores but adds just one: "_version" is bare
         // "version", a reserved key, and becomes "__version", while "_x" is bare "x" and stays.
         // Hints are filed under the written key, because the reader looks them up by member name
         // before taking the underscore off.
         c.AddData<int>("type", 1); c.AddData<int>("_version", 2); c.AddData<int>("_x", 3); },
       R"("_type":1,"__version":2,"_x":3,"kxhint":{"__version":"i","_type":"i","_x":"i"})",
       {{"type", KxTypeId<int>()}, {"_version", KxTypeId<int>()}, {"_x", KxTypeId<int>()}}, ""},
      {"reserved tag names are not written", [](KxContainer& c) {
         // These two names are skipped before the form of the entry is looked at, so their types
         // play no part, and they leave neither a member nor a hint.
         c.AddData<std::string>("SDTagData", "s"); c.AddData<int>("KxMolTitle", 1); c.AddData<int>("gdj_k", 4); },
       R"("gdj_k":4,"kxhint":{"gdj_k":"i"})", {{"gdj_k", KxTypeId<int>()}}, ""},
      {"object without type is kept as text", [](KxContainer& c) {
         // With no "type" member there is no handler to look for, so the reader warns and keeps
         // the text. The null inside is no obstacle, as only non-finite doubles stop an object
         // from being kept.
         c.AddData("gdj_o", JSONString(R"({"x":[1,{"y":null}]})")); },
       R"("gdj_o":{"x":[1,{"y":null}]})", {{"gdj_o", KxTypeId<JSONString>()}},
       "Warning: JSON: Can not read JSON object with key: gdj_o, stored as JSONString\n"},
      {"nested containers", [](KxContainer& c) {
         // Each inner container carries its own kxhint, so the outer object needs none. An array
         // of typed objects without "m" reads back as one vector; the next case shows the same
         // shape with "m" giving separate entries.
         KxContainer inner;
         inner.AddData<int>("gdj_n", 7);
         c.AddData("gdj_in", inner);
         c.AddData("gdj_inv", std::vector<KxContainer>{inner, KxContainer()}); },
       R"("gdj_in":{"type":"container","version":"0.91","gdj_n":7,"kxhint":{"gdj_n":"i"}},)"
       R"("gdj_inv":[{"type":"container","version":"0.91","gdj_n":7,"kxhint":{"gdj_n":"i"}},)"
       R"({"type":"container","version":"0.91"}])",
       {{"gdj_in", KxTypeId<KxContainer>()}, {"gdj_inv", KxTypeId<std::vector<KxContainer>>()}}, ""},
      {"run of containers", [](KxContainer& c) { c.AddData("gdj_rc", KxContainer()); c.AddData("gdj_rc", KxContainer()); },
       R"("gdj_rc":[{"type":"container","version":"0.91"},{"type":"container","version":"0.91"}],"kxhint":{"gdj_rc":"m"})",
       {{"gdj_rc", KxTypeId<KxContainer>()}, {"gdj_rc", KxTypeId<KxContainer>()}}, ""},
  };
  for (const Case& c : cases) {
    KxContainer object;
    c.fill(object);
    const std::string text = Written(object);
    EXPECT_EQ(text, kHead + c.members + "}") << c.what;
    KxContainer back;
    // The read is checked inside the callable, so a failed read and an unexpected warning are
    // reported separately, each with the name of the case.
    std::string warnings = Warnings([&] { EXPECT_TRUE(ReadContainer(text, back)) << c.what; });
    EXPECT_EQ(warnings, c.warnings) << c.what;
    EXPECT_EQ(Entries(back), c.read) << c.what;
    EXPECT_EQ(ContainerText(back), text) << c.what;
  }
}

// NaN and the infinities have no JSON form: a value holding one is left out with a warning,
// alone, in a run (whose other entries are written as they would be without it) or in a
// vector; kept JSON text read from a document that held one has null in its place.
TEST(GenericDataJSON, NonFiniteNumbersAreNotWritten) {
  WrittenTexts Written;
  // One such line is expected for each entry left out. A vector counts as one entry, however many
  // of its numbers are not finite.
  const std::string refused = "Warning: JSON: Can not write value with key: gdj_x, it holds a number that is not finite\n";
  struct Case {
    const char* what;
    std::function<void(KxContainer&)> fill;
    std::string members, warnings;
  };
  // Entries are dropped before runs are worked out. In the run of two only 1.5 remains, so it is
  // written as a lone value with the hint "f", not as [1.5] with "mf".
  const std::vector<Case> cases = {
      {"double", [](KxContainer& c) { c.AddData<double>("gdj_x", NAN); }, "", refused},
      {"float", [](KxContainer& c) { c.AddData<float>("gdj_x", -INFINITY); }, "", refused},
      {"double vector", [](KxContainer& c) { c.AddData("gdj_x", std::vector<double>{1.0, INFINITY}); }, "", refused},
      {"float vector", [](KxContainer& c) { c.AddData("gdj_x", std::vector<float>{NAN}); }, "", refused},
      {"run of two", [](KxContainer& c) { c.AddData<float>("gdj_x", 1.5f); c.AddData<float>("gdj_x", NAN); },
       R"("gdj_x":1.5,"kxhint":{"gdj_x":"f"})", refused},
      {"run of three", [](KxContainer& c) {
         // The dropped value lies in the middle, yet its neighbours still form one run, [1.0,2.0],
         // because runs are found among the entries that remain.
         c.AddData<double>("gdj_x", 1.0); c.AddData<double>("gdj_x", NAN); c.AddData<double>("gdj_x", 2.0); },
       R"("gdj_x":[1.0,2.0],"kxhint":{"gdj_x":"m"})", refused},
      // Kept as text, the NaN would become null and the member read back as what it never was.
      {"kept text", [](KxContainer& c) { ReadContainer(kHead + R"("gdj_o":{"n":[NaN,-Infinity,1]}})", c); }, "", ""},
  };
  for (const Case& c : cases) {
    KxContainer object;
    // The kept text case reads a document here and warns while doing so. That output is swallowed,
    // so the comparison below sees only what the writer says.
    Warnings([&] { c.fill(object); });
    std::string text;
    EXPECT_EQ(Warnings([&] { text = Written(object); }), c.warnings) << c.what;
    // With no members expected, the head cannot be used because of its trailing comma.
    EXPECT_EQ(text, c.members.empty() ? R"({"type":"container","version":"0.91"})" : kHead + c.members + "}")
        << c.what;
    KxContainer back;
    Warnings([&] { EXPECT_TRUE(ReadContainer(text, back)) << c.what; });
    EXPECT_EQ(ContainerText(back), text) << c.what;
  }
  // Two steps warn in turn: first the object has no reader, then the search through its text meets
  // -Infinity after passing over the 1. The member is left out whole, not stored with a null
  // inside.
  KxContainer kept;
  EXPECT_EQ(Warnings([&] { ReadContainer(kHead + R"("gdj_o":{"n":[1,-Infinity]}})", kept); }),
            "Warning: JSON: Can not read JSON object with key: gdj_o, stored as JSONString\n"
            "Warning: JSON: member gdj_o holds a number that is not finite (-Infinity), left out\n");
  EXPECT_FALSE(kept.HasData("gdj_o"));
}

// Compares for exact equality, not nearness: the written digits must identify the double fully,
// and a float widened to double loses nothing when narrowed again. The tab has to be escaped in
// the JSON string and restored on reading.
TEST(GenericDataJSON, ValuesReadBackEqual) {
  WrittenTexts Written;
  KxContainer c;
  c.AddData<float>("gdj_f", 0.1f);
  c.AddData<double>("gdj_d", 38.952182998269197);
  c.AddData<std::string>("gdj_s", "tab\there");
  KxContainer inner;
  inner.AddData<int>("gdj_n", -7);
  c.AddData("gdj_in", inner);
  KxContainer back;
  ASSERT_TRUE(ReadContainer(Written(c), back));
  EXPECT_EQ(back.GetData<float>("gdj_f"), 0.1f);
  EXPECT_EQ(back.GetData<double>("gdj_d"), 38.952182998269197);
  EXPECT_EQ(back.GetData<std::string>("gdj_s"), "tab\there");
  EXPECT_EQ(back.GetData<KxContainer>("gdj_in").GetData<int>("gdj_n"), -7);
}

TEST(GenericDataJSON, WriterEscapesSkipsAndKeepsRunOrder) {
  WrittenTexts Written;
  KxContainer c;
  c.AddData<std::string>("gdj_e<b>", "1<2");
  // Elements of a string vector are escaped one by one, just as a lone string is.
  c.AddData("gdj_evs", std::vector<std::string>{"a>b"});
  // Kept JSON text is copied out verbatim, so its "<>" stays as it is even with the escaping flag
  // set.
  c.AddData("gdj_eo", JSONString(R"({"k":"<>"})"));
  // A short has neither a form of its own nor a handler, so it is left out and the warning below
  // names it.
  c.AddData<short>("gdj_short", 3);
  std::string escaped;
  std::string warnings = Warnings([&] { escaped = Written(c, KxJSONEscapeAngleBrackets); });
  EXPECT_EQ(escaped, kHead + R"("gdj_e&lt;b&gt;":"1&lt;2","gdj_evs":["a&gt;b"],"gdj_eo":{"k":"<>"}})");
  // Only the start of the message is compared, since the digits after 0x print the type id.
  EXPECT_NE(warnings.find("JSON: Can not write object with key: gdj_short, no handler for internal generic data type: 0x"),
            std::string::npos);
  // Entries of one tag keep their stored order wherever other tags lie between them.
  KxContainer runs;
  // Sorting by tag id is stable, so gdj_r1 gives [3,1,2], the order of adding, although gdj_r2 was
  // added in between.
  runs.AddData<int>("gdj_r1", 3);
  runs.AddData<int>("gdj_r2", 9);
  runs.AddData<int>("gdj_r1", 1);
  runs.AddData<int>("gdj_r1", 2);
  EXPECT_EQ(Written(runs), kHead + R"("gdj_r1":[3,1,2],"gdj_r2":9,"kxhint":{"gdj_r1":"mi","gdj_r2":"i"}})");
  // Two vectors under one tag are an array of arrays, which reads back as text.
  KxContainer nested;
  // Vectors record "i" in a run as well as alone, so nothing marks this as several entries. The
  // reader sees an array whose first element is an array, a shape it has no typed form for, and
  // keeps it as text whatever the hint says.
  nested.AddData("gdj_vv", std::vector<int>{1});
  nested.AddData("gdj_vv", std::vector<int>{2, 3});
  const std::string text = Written(nested);
  EXPECT_EQ(text, kHead + R"("gdj_vv":[[1],[2,3]],"kxhint":{"gdj_vv":"i"}})");
  KxContainer back;
  EXPECT_EQ(Warnings([&] { EXPECT_TRUE(ReadContainer(text, back)); }),
            "Warning: JSON: Can not read JSON array with key: gdj_vv, stored as JSONString\n");
  EXPECT_EQ(back.GetData<JSONString>("gdj_vv").GetText(), "[[1],[2,3]]");
}

TEST(GenericDataJSON, ReservedTagNamesInByteOrder) {
  // Compares with strcmp because the table holds C strings, and a plain < would order the pointers
  // instead of the names.
  EXPECT_TRUE(std::is_sorted(std::begin(KxJSONReservedTagNames), std::end(KxJSONReservedTagNames),
                             [](const char* a, const char* b) { return std::strcmp(a, b) < 0; }));
  for (const char* name : {"", "snark", "CIFBlockTagData", "KxMolBase", "KxBasePOD"})
    EXPECT_TRUE(KxIsJSONReservedTagName(name)) << name;
  // Near misses must not match: one name lacks its last letter and one differs only in case.
  for (const char* name : {"SDTagDat", "kxmolbase", "title"}) EXPECT_FALSE(KxIsJSONReservedTagName(name)) << name;
}

// Each case reads the members of a container document into an object that already holds the
// int 1 under gdj_held; expected are the result, the warnings and the entries added.
TEST(GenericDataJSON, ReaderCases) {
  using E = std::vector<std::pair<std::string, std::uint64_t>>;
  struct Case {
    // Goes between the head and a closing brace. The kxhint object may stand last, as the reader
    // fetches it before it visits any member.
    const char* members;
    // False stops the read at that member. A refused array still counts as true, since its values
    // are dropped and the read goes on, while a refused single value gives false.
    bool ok;
    // Given without the first "Warning: " and the last newline, which the loop adds; a second
    // warning spells out its own prefix. Empty means that nothing at all may be printed.
    const char* warnings;
    // Excludes the int held beforehand.
    E added;
  };
  // Fractions are cut toward zero, so 1.9 and -2.9 become 1 and -2. 1e12 does not fit an int, so
  // the hint is ignored and the value, or the whole array around it, is stored as double. A
  // refused 2.5 with the hint "f" warns twice, because the reader tries float and then double. In
  // the last case "_type" loses its underscore, "type" is skipped as reserved, and "__x" keeps
  // both underscores because "x" is not reserved.
  const std::vector<Case> cases = {
      {R"("gdj_h":[1,"a"])", false, "JSON: Heterogenous array of data found, key: gdj_h, expected type: number", {}},
      {R"("gdj_h":["a",1])", false, "JSON: Heterogenous array of data found, key: gdj_h, expected type: string", {}},
      {R"("gdj_h":[true,1])", false, "JSON: Heterogenous array of data found, key: gdj_h, expected type: boolean", {}},
      {R"("gdj_i":3.7,"kxhint":{"gdj_i":"i"})", true, "", {{"gdj_i", KxTypeId<int>()}}},
      {R"("gdj_i":1e12,"kxhint":{"gdj_i":"i"})", true,
       "JSON: Numeric value out of range for integer, key: gdj_i, ignoring hint", {{"gdj_i", KxTypeId<double>()}}},
      {R"("gdj_i":[1,1e12],"kxhint":{"gdj_i":"i"})", true,
       "JSON: Numeric value out of range for integer, key: gdj_i, ignoring hint",
       {{"gdj_i", KxTypeId<std::vector<double>>()}}},
      {R"("gdj_i":[1.9,-2.9],"kxhint":{"gdj_i":"mi"})", true, "", {{"gdj_i", KxTypeId<int>()}, {"gdj_i", KxTypeId<int>()}}},
      {R"("gdj_held":"text")", false, "data type mismatch found when using generic data", {}},
      // Refused values are dropped: an object a handler reads does not replace kept text with
      // its own text, and an array stores none of its elements under the held type.
      {R"("gdj_o":{"x":[0,{"y":2}]},"gdj_o":{"type":"container","version":"0.5","z":NaN})", true,
       "JSON: Can not read JSON object with key: gdj_o, stored as JSONString\n"
       "Warning: data type mismatch found when using generic data", {{"gdj_o", KxTypeId<JSONString>()}}},
      {R"("gdj_held":["a","b"],"kxhint":{"gdj_held":"m"})", true, "data type mismatch found when using generic data", {}},
      {R"("gdj_held":[{"type":"container","version":"0.91"},{"type":"container","version":"0.91"}],)"
       R"("kxhint":{"gdj_held":"m"})", true, "data type mismatch found when using generic data", {}},
      {R"("gdj_held":2.5,"kxhint":{"gdj_held":"f"})", false, "data type mismatch found when using generic data\n"
       "Warning: data type mismatch found when using generic data", {}},
      {R"("gdj_n":null,"gdj_e":[],"gdj_b":false)", true,
       "JSON: Null value ignored, key: gdj_n\nWarning: JSON: Empty array ignored, key: gdj_e", {{"gdj_b", KxTypeId<bool>()}}},
      {R"("gdj_x":1,"kxhint":[])", false, "JSON: must be an object type, key: kxhint", {}},
      {R"("gdj_x":1,"kxhint":{"gdj_x":1})", false, "JSON: expects type of: string, key: gdj_x", {}},
      {R"("gdj_o":{"type":5})", false, "JSON: expects type of: string, key: type", {}},
      {R"("gdj_o":{"type":"nosuchhandler","a":1})", true,
       "JSON: Can not read JSON object with key: gdj_o, stored as JSONString", {{"gdj_o", KxTypeId<JSONString>()}}},
      {R"("gdj_o":[{"type":"container","version":"0.91"},{"type":"grid"}])", true,
       "JSON: Can not read JSON array of objects with key: gdj_o, stored as JSONString", {{"gdj_o", KxTypeId<JSONString>()}}},
      {R"("gdj_o":[{"type":"container","version":"0.91"},3])", true,
       "JSON: Can not read JSON array of objects with key: gdj_o, stored as JSONString", {{"gdj_o", KxTypeId<JSONString>()}}},
      {R"("gdj_a":[null])", true, "JSON: Can not read JSON array with key: gdj_a, stored as JSONString",
       {{"gdj_a", KxTypeId<JSONString>()}}},
      {R"("_type":1,"type":"ignored","__x":2)", true, "", {{"type", KxTypeId<double>()}, {"__x", KxTypeId<double>()}}},
  };
  for (const Case& c : cases) {
    const std::string text = kHead + c.members + "}";
    KxContainer object;
    // Gives the reader a tag already taken by another type, so that the cases using gdj_held meet
    // a refusal.
    object.AddData<int>("gdj_held", 1);
    bool ok = false;
    std::string warnings = Warnings([&] { ok = ReadContainer(text, object); });
    EXPECT_EQ(ok, c.ok) << text;
    EXPECT_EQ(warnings, *c.warnings ? "Warning: " + std::string(c.warnings) + "\n" : "") << text;
    E added = Entries(object);
    // The held int was added first and a refused store leaves it in place, so it is the first
    // entry.
    added.erase(added.begin());
    EXPECT_EQ(added, c.added) << text;
  }
}

// What a document reads to writes a text that reads to itself: repeated member names, arrays
// kept as text, and one-element runs written back as single values.
TEST(GenericDataJSON, WrittenTextReadsToItself) {
  WrittenTexts Written;
  // Pairs of the members read and the members then written. For gdj_r the first array stores 1 and
  // 2; the second sets its 3 over the first entry and adds 4 at the end, giving [3.0,2.0,4.0]. A
  // repeated object without a handler replaces the earlier text. A container's values, or an array
  // of another type, are refused beside what is stored, and the first member stays.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"("gdj_o":{"x":[0,{"y":2}]},"gdj_o":{"z":1})", R"("gdj_o":{"z":1})"},
      {R"("gdj_o":{"x":[0,{"y":2}]},"gdj_o":{"type":"container","version":"0.5","z":NaN})",
       R"("gdj_o":{"x":[0,{"y":2}]})"},
      {R"("gdj_s":["s"],"gdj_s":[1,2],"kxhint":{"gdj_s":"m"})", R"("gdj_s":"s")"},
      {R"("gdj_c":{"x":1},"gdj_c":[{"type":"container","version":"0"},{"type":"container","version":"0"}],)"
       R"("kxhint":{"gdj_c":"m"})", R"("gdj_c":{"x":1})"},
      {R"("gdj_z":["x\u0000y"],"kxhint":{"gdj_z":"m"})", R"("gdj_z":"x\u0000y")"},
      {R"("gdj_k":[{"q":1},2])", R"("gdj_k":[{"q":1},2])"},
      {R"("gdj_r":[1,2],"gdj_r":[3,4],"kxhint":{"gdj_r":"m"})", R"("gdj_r":[3.0,2.0,4.0],"kxhint":{"gdj_r":"m"})"},
      {R"("gdj_g":{"type":"container","version":"0.5","gdj_n":NaN})",
       R"("gdj_g":{"type":"container","version":"0.91"})"},
  };
  for (const auto& [members, expected] : cases) {
    // One container takes the original document and the other only the text written from it, so
    // nothing carries over between the two reads.
    KxContainer first, second;
    // C++17 lets no lambda capture a structured binding itself, only a reference made from it.
    Warnings([&, &members = members] { EXPECT_TRUE(ReadContainer(kHead + members + "}", first)) << members; });
    const std::string text = Written(first);
    EXPECT_EQ(text, kHead + expected + "}") << members;
    // Members kept as text warn again on this read, which is expected, so the output is dropped.
    Warnings([&] { EXPECT_TRUE(ReadContainer(text, second)) << text; });
    // The text need not match the original document, but it must no longer change from the first
    // write on.
    EXPECT_EQ(ContainerText(second), text) << members;
  }
}

TEST(GenericDataJSON, ReaderValues) {
  // The value of gdj_m has a fraction part, so it is parsed as a double and goes through the range
  // check, which includes the lowest int, and then the cast.
  KxContainer object;
  ASSERT_TRUE(ReadContainer(kHead + R"("gdj_i":3.7,"gdj_m":-2147483648.0,"gdj_s":"a\u0000b","gdj_vs":["a\u0000b"],)"
                                    R"("kxhint":{"gdj_i":"i","gdj_m":"i"}})",
                            object));
  EXPECT_EQ(object.GetData<int>("gdj_i"), 3);
  // The lowest int is spelled as a difference because 2147483648 does not fit an int before the
  // minus sign is applied.
  EXPECT_EQ(object.GetData<int>("gdj_m"), -2147483647 - 1);
  // Strings keep their full length, an escaped NUL included, as members and inside arrays.
  EXPECT_EQ(object.GetData<std::string>("gdj_s"), std::string("a\0b", 3));
  // The length is passed explicitly, since building a string from the bare literal would stop at
  // the NUL after "a".
  EXPECT_EQ(object.GetData<std::vector<std::string>>("gdj_vs"), std::vector<std::string>{std::string("a\0b", 3)});
  // Without version or with a foreign one a container is refused.
  KxContainer refused;
  // Looks for the message within the output, so other warnings may accompany it.
  EXPECT_NE(Warnings([&] { EXPECT_FALSE(ReadContainer(R"({"type":"container"})", refused)); })
                .find("JSON: missing required attribute, key: version"),
            std::string::npos);
  // Checks that the refusal comes with some warning, without fixing its wording.
  EXPECT_FALSE(Warnings([&] { EXPECT_FALSE(ReadContainer(R"({"version":"1.0"})", refused)); }).empty());
}

}  // namespace
