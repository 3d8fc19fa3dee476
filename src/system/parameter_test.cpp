/*
 * Runs the parameter classes through gtest, using small subclasses that fill in the pure virtual
 * operations or loosen the reading check. Typed lists and text lists are looked at separately,
 * because a text setter leaves the typed list alone until a sync, and ReadBinary leaves the texts
 * alone. Tables of cases drive the parsing, legality, range and binary image checks; the
 * list-reading and image cases start from known contents, so a refused input that changed
 * something would show. Each test builds its own parameters, so the tests share no state and can
 * run in any order.
 */
#include "system/parameter.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "system/bool_parameter.h"
#include "system/iter_handle.h"
#include "system/stl_iter.h"
#include "system/string_parse.h"

namespace KxSystem {

// An ordered value type for the range rules, which the boolean parameter refuses.
template <>
struct KxPODCodec<int> {
  static bool FromText(const std::string& text, int& out) { return KxStringToInt(text, out, 10); }
  static std::string ToText(int value) { return std::to_string(value); }
  static constexpr uint8_t kTypeCode = 2;
  // One byte per value, so an int image can carry 0 to 255 only; the tests here write and read
  // images with the boolean parameter alone.
  static constexpr size_t kSize = 1;
  static void Encode(uint8_t* out, int value) { *out = static_cast<uint8_t>(value); }
  static int Decode(const uint8_t* in, bool) { return *in; }
};

}  // namespace KxSystem

using namespace KxSystem;

namespace {

class IntParameter : public KxPODParameter<int> {
 public:
  using KxPODParameter<int>::KxPODParameter;
  std::string GetTypeName() const override { return "int"; }
  IntParameter* CreateCopy() const override { return new IntParameter(*this); }
  // The iterator is allocated on every call and belongs to the caller, as in
  // KxPODParameter::IsCurrent, which deletes the one it gets from GetTypedCurrents.
  KxIterBase<const int>* GetTypedValues() const override {
    return new KxSTLIter<ConstIterGuts<std::deque<int>>>(&m_typedValues);
  }
  KxIterBase<const int>* GetTypedDefaults() const override {
    return new KxSTLIter<ConstIterGuts<std::deque<int>>>(&m_typedDefaults);
  }
  uint64_t GetClassId() const override { return 1; }
};

// Lets any text in, so typed lists can meet a text they cannot read.
class LaxIntParameter : public IntParameter {
 public:
  using IntParameter::IntParameter;
  // Only the gate is opened: FromText still goes through the codec. A text such as "many"
  // therefore enters the illegal list and fails later, inside IsLegalValue or a sync.
  bool CanRead(const std::string&) const override { return true; }
};

// Only the text operations: every text reads, there are no typed lists.
class TextParameter : public KxParameter {
 public:
  using KxParameter::KxParameter;
  bool SyncTypedValues() override { return true; }
  bool SyncTypedDefaults() override { return true; }
  // Answers from the texts, as there is no typed list to ask. This is what moves IsCurrent from
  // the defaults to the values once SetValue has stored something.
  bool HasValue(unsigned i) const override { return i < m_values.size(); }
  bool HasDefault(unsigned i) const override { return i < m_defaults.size(); }
  uint64_t GetValueTypeId() const override { return 0; }
  std::string GetTypeName() const override { return "text"; }
  size_t WriteBinary(uint8_t*) const override { return 0; }
  size_t ReadBinary(const uint8_t*) override { return 0; }
  size_t ReadBinary(const uint8_t*, size_t) override { return 0; }
  size_t GetBinarySize() const override { return 0; }
  TextParameter* CreateCopy() const override { return new TextParameter(*this); }
  bool CanRead(const std::string&) const override { return true; }
};

// Returns what f wrote to stderr, where the warnings go. gtest allows one stderr capture at a
// time, so calls must not be nested; results other than the text come back through what the lambda
// captures by reference.
std::string Captured(const std::function<void()>& f) {
  testing::internal::CaptureStderr();
  f();
  return testing::internal::GetCapturedStderr();
}

// Drains the iterator into a vector, so that one comparison checks length, order and contents
// together.
template <class T>
std::vector<T> Typed(KxIterBase<const T>* iter) {
  std::vector<T> out;
  for (KxIter<const T> it(iter); it; ++it) out.push_back(**it);
  return out;
}

// Reads the typed list, not the texts, so it can differ from GetValue until SyncTyped has run.
std::vector<bool> Values(const KxBoolParameter& p) { return Typed(p.GetTypedValues()); }
std::vector<bool> Defaults(const KxBoolParameter& p) { return Typed(p.GetTypedDefaults()); }

TEST(Parameter, NameFromText) {
  const struct {
    const char* text;
    // Two words leave the name empty instead of taking the first one, while blanks, tabs and line
    // feeds around a single word are dropped.
    const char* name;
  } cases[] = {{"-perceive_entity", "-perceive_entity"}, {"two words", ""}, {" \tone\n", "one"}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(KxBoolParameter(c.text, false).GetName(), c.name) << c.text;
  KxBoolParameter p("-x", false);
  EXPECT_TRUE(p.SetDescription("Option to do x."));
  EXPECT_EQ(p.GetDescription(), "Option to do x.");
}

TEST(BoolParameter, CurrentValueIsTheDefaultUntilOneIsSet) {
  KxBoolParameter p("-perceive_entity", false);
  // Starts as the opposite of the expected default, so a call that returned true without writing v
  // would be caught.
  bool v = true;
  EXPECT_TRUE(p.GetTypedCurrent(0, v));
  EXPECT_FALSE(v);
  EXPECT_FALSE(p.HasValue(0));
  EXPECT_TRUE(p.HasDefault(0));
  EXPECT_TRUE(p.HasCurrent(0));
  EXPECT_FALSE(p.HasCurrent(1));
  EXPECT_EQ(p.GetDefault(0), "false");
  EXPECT_EQ(p.GetDefault(3), "");
  // The text is read first and the values are compared, so "off" matches a default whose text is
  // "false". "maybe" does not read and is refused before any value is looked at.
  EXPECT_TRUE(p.IsCurrent("off"));
  EXPECT_FALSE(p.IsCurrent("yes"));
  EXPECT_FALSE(p.IsCurrent("maybe"));

  EXPECT_TRUE(p.SetTypedValue(true));
  EXPECT_TRUE(p.GetTypedCurrent(0, v));
  EXPECT_TRUE(v);
  EXPECT_EQ(p.GetValue(0), "true");
  EXPECT_TRUE(p.IsCurrent("ON"));
  EXPECT_FALSE(p.IsCurrent("false"));
  EXPECT_EQ(p.GetTypeName(), "bool");
  // The ids are hashes of these exact spellings, so a changed spelling, even of one blank, gives a
  // different id.
  EXPECT_EQ(p.GetValueTypeId(), KxFnv1a64("class KxSystem::KxTypedParameter<bool>"));
  EXPECT_EQ(p.GetClassId(), KxFnv1a64("class KxSystem::KxBoolParameter"));
}

TEST(BoolParameter, TextsAreStoredAsGivenAndTypedOnSync) {
  KxBoolParameter p("-flag", false);
  EXPECT_FALSE(p.SetValue("maybe"));
  EXPECT_EQ(p.GetValue(0), "");
  ASSERT_TRUE(p.SetValue("YES"));
  EXPECT_EQ(p.GetValue(0), "YES");
  EXPECT_EQ(Values(p), std::vector<bool>{});  // until SyncTyped
  ASSERT_TRUE(p.SyncTyped());
  EXPECT_EQ(Values(p), std::vector<bool>{true});
  // A text setter again: "0" joins the texts after "YES", and the next sync rebuilds the typed
  // list as true, false. The default given to the constructor also has a text, so it survives that
  // sync in front of "on".
  EXPECT_TRUE(p.AddValue("0"));
  EXPECT_TRUE(p.AddDefault("on"));
  EXPECT_FALSE(p.AddDefault("2"));
  ASSERT_TRUE(p.SyncTyped());
  EXPECT_EQ(Values(p), (std::vector<bool>{true, false}));
  EXPECT_EQ(Defaults(p), (std::vector<bool>{false, true}));
  EXPECT_TRUE(p.ClearValues());
  EXPECT_FALSE(p.HasValue(0));
  EXPECT_EQ(p.GetValue(0), "");
  EXPECT_TRUE(p.ClearDefaults());
  EXPECT_FALSE(p.HasCurrent(0));
  bool v = true;
  EXPECT_FALSE(p.GetTypedCurrent(0, v));
}

TEST(BoolParameter, SetValuesFromText) {
  // The values column is the typed list after the call. Refused rows keep the single false set
  // beforehand: "true,maybe" fails on its second piece, before the first has been stored, and a
  // text made only of separators yields no pieces.
  const struct {
    const char* text;
    bool ok;
    std::vector<bool> values;
  } cases[] = {
      {"true, off yes", true, {true, false, true}},
      {"\n1\t,,0\n", true, {true, false}},
      {"true,maybe", false, {false}},
      {"", false, {false}},
      {" \t ", false, {false}},
      {",,,", false, {false}},
  };
  for (const auto& c : cases) {
    KxBoolParameter p("-flag", true);
    ASSERT_TRUE(p.SetTypedValue(false));
    EXPECT_EQ(p.SetValuesFromText(c.text), c.ok) << c.text;
    EXPECT_EQ(Values(p), c.values) << c.text;
    // The texts are regenerated from the typed values, so "off" is now kept as "false", unlike
    // with SetValue, which keeps the spelling it was given.
    for (unsigned i = 0; i < c.values.size(); ++i) EXPECT_EQ(p.GetValue(i), c.values[i] ? "true" : "false");
  }
  TextParameter text("-t");
  EXPECT_FALSE(text.SetValuesFromText("a b"));  // only the value classes read lists
}

TEST(BoolParameter, RefusesLegalityLists) {
  KxBoolParameter p("-flag", false);
  EXPECT_FALSE(p.AddLegalValue("true"));
  EXPECT_FALSE(p.AddIllegalValue("false"));
  EXPECT_FALSE(p.AddLegalRange("false", "true"));
  EXPECT_FALSE(p.AddIllegalRange("false", "true"));
  EXPECT_EQ(Typed<std::string>(p.GetLegalValues()), std::vector<std::string>{});
  EXPECT_TRUE(p.IsLegalValue(true));
  EXPECT_TRUE(p.IsLegalValue(false));
  EXPECT_TRUE(p.IsLegal("Off"));
  // Empty lists do not make every text legal: the text must still read as a value.
  EXPECT_FALSE(p.IsLegal("maybe"));
}

TEST(Parameter, TextLegalityMatchesLoweredPatterns) {
  TextParameter p("-t");
  EXPECT_TRUE(p.IsLegal("anything"));
  ASSERT_TRUE(p.AddLegalValue("ab*"));
  ASSERT_TRUE(p.AddLegalValue("x"));
  EXPECT_EQ(Typed<std::string>(p.GetLegalValues()), (std::vector<std::string>{"ab*", "x"}));
  // A pattern has to cover the whole text, so "xab" fails against "ab*", while "ab" passes because
  // the star may match nothing.
  const struct {
    const char* text;
    bool legal;
  } cases[] = {{"ABC", true}, {"x", true}, {"X", true}, {"ab", true}, {"y", false}, {"xab", false}};
  for (const auto& c : cases) EXPECT_EQ(p.IsLegal(c.text), c.legal) << c.text;
  // The listed pattern is lowered too, so "*C" matches "abc".
  ASSERT_TRUE(p.AddIllegalValue("*C"));  // an illegal match wins over a legal one
  EXPECT_FALSE(p.IsLegal("abc"));
  EXPECT_TRUE(p.IsLegal("abd"));
  ASSERT_TRUE(p.AddLegalRange("a", "z"));  // ranges are not consulted by the text form
  EXPECT_FALSE(p.IsLegal("m"));
}

TEST(Parameter, TextCurrentComparesValuesElseDefaults) {
  TextParameter p("-t");
  ASSERT_TRUE(p.AddDefault("one"));
  ASSERT_TRUE(p.AddDefault("two"));
  EXPECT_TRUE(p.IsCurrent("two"));
  EXPECT_FALSE(p.IsCurrent("TWO"));
  ASSERT_TRUE(p.SetValue("three"));
  EXPECT_TRUE(p.IsCurrent("three"));
  EXPECT_FALSE(p.IsCurrent("one"));
}

TEST(PODParameter, Ranges) {
  // The sign of the infinity decides the direction, not its position: "inf" with 5 means 5 and
  // above, "-inf" with 5 means 5 and below, in either order. Finite bounds are sorted first, so
  // 3..1 holds the same values as 1..3, both ends included.
  const struct {
    const char *low, *high;
    std::vector<int> inside, outside;
  } cases[] = {
      {"inf", "5", {5, 7}, {4}},
      {"-inf", "5", {5, -9}, {6}},
      {"5", "inf", {5, 7}, {4}},
      {"5", "-inf", {5, 4}, {6}},
      {"3", "1", {1, 2, 3}, {0, 4}},
      {"1", "3", {1, 2, 3}, {0, 4}},
  };
  for (const auto& c : cases) {
    IntParameter legal("-n");
    ASSERT_TRUE(legal.AddLegalRange(c.low, c.high));
    for (int v : c.inside) EXPECT_TRUE(legal.IsLegalValue(v)) << c.low << ".." << c.high << " " << v;
    for (int v : c.outside) EXPECT_FALSE(legal.IsLegalValue(v)) << c.low << ".." << c.high << " " << v;
  }
  // Illegal ranges with an infinite bound: the bounds must read, so they come in as given.
  IntParameter p("-n");
  EXPECT_FALSE(p.AddIllegalRange("inf", "5"));
  EXPECT_FALSE(p.AddIllegalRange("x", "5"));
  ASSERT_TRUE(p.AddIllegalRange("10", "20"));
  // Illegal entries are tested first, so 10..20 is cut out of 0..100: 15 is refused although the
  // legal range holds it.
  ASSERT_TRUE(p.AddLegalRange("0", "100"));
  EXPECT_TRUE(p.IsLegalValue(9));
  EXPECT_FALSE(p.IsLegalValue(15));
  EXPECT_FALSE(p.IsLegalValue(101));
  EXPECT_TRUE(p.IsLegal(" 50"));
  EXPECT_FALSE(p.IsLegal("fifty"));
}

TEST(PODParameter, ValuesAndReportedEntries) {
  IntParameter p("-n");
  ASSERT_TRUE(p.AddLegalValue("3"));
  EXPECT_FALSE(p.AddLegalValue("three"));
  ASSERT_TRUE(p.AddIllegalValue("4"));
  ASSERT_TRUE(p.AddLegalRange("10", "12"));
  // One legal entry of either kind is enough to make unlisted values illegal. 11 passes through
  // the range after missing the value 3; 5 and 13 match nothing and fall through to false.
  const struct {
    int value;
    bool legal;
  } cases[] = {{3, true}, {4, false}, {5, false}, {11, true}, {13, false}};
  for (const auto& c : cases) EXPECT_EQ(p.IsLegalValue(c.value), c.legal) << c.value;

  bool legal = true;
  IntParameter bad("-n");
  // AddLegalRange does not check its bounds, so the bad pair is reported only when IsLegalValue
  // reaches it.
  ASSERT_TRUE(bad.AddLegalRange("-inf", "inf"));
  EXPECT_EQ(Captured([&] { legal = bad.IsLegalValue(1); }),
            "Warning: Invalid legal range for parameter -n is (-inf to inf)\n");
  EXPECT_FALSE(legal);
  IntParameter unreadable("-m");
  ASSERT_TRUE(unreadable.AddLegalRange("1", "x"));
  ASSERT_TRUE(unreadable.AddLegalValue("7"));
  EXPECT_TRUE(unreadable.IsLegalValue(7));  // a legal value is found before the range is met
  // The value equals the readable bound, yet the range is invalid as a whole because "x" does not
  // read.
  EXPECT_EQ(Captured([&] { legal = unreadable.IsLegalValue(1); }),
            "Warning: Invalid legal range for parameter -m is (1 to x)\n");
  EXPECT_FALSE(legal);

  LaxIntParameter lax("-k");
  ASSERT_TRUE(lax.AddIllegalValue("many"));
  EXPECT_EQ(Captured([&] { legal = lax.IsLegalValue(1); }),
            "Warning: Cannot interpret illegal value many, of parameter -k\n");
  EXPECT_FALSE(legal);
  LaxIntParameter lax2("-k");
  ASSERT_TRUE(lax2.AddIllegalRange("inf", "2"));
  EXPECT_EQ(Captured([&] { legal = lax2.IsLegalValue(5); }), "");
  EXPECT_FALSE(legal);  // in the illegal range
  EXPECT_TRUE(lax2.IsLegalValue(1));
  // 1 lies outside the first range, 2 and above, so the search goes on to this one; two infinities
  // leave no finite bound to compare with.
  ASSERT_TRUE(lax2.AddIllegalRange("inf", "-inf"));
  EXPECT_EQ(Captured([&] { legal = lax2.IsLegalValue(1); }),
            "Warning: Invalid illegal range for parameter -k is (inf to -inf)\n");
  EXPECT_FALSE(legal);
  LaxIntParameter lax3("-k");
  ASSERT_TRUE(lax3.AddLegalValue("few"));
  EXPECT_EQ(Captured([&] { legal = lax3.IsLegalValue(1); }),
            "Warning: Cannot interpret legal value few, of parameter -k\n");
  EXPECT_FALSE(legal);
}

TEST(PODParameter, TypedListsAndSync) {
  IntParameter p("-n");
  ASSERT_TRUE(p.AddTypedValue(5));
  ASSERT_TRUE(p.AddTypedDefault(1));
  ASSERT_TRUE(p.AddTypedDefault(2));
  int v = 0;
  EXPECT_TRUE(p.GetTypedCurrent(0, v));
  EXPECT_EQ(v, 5);
  EXPECT_TRUE(p.GetTypedCurrent(1, v));  // no value 1: default 1
  EXPECT_EQ(v, 2);
  EXPECT_FALSE(p.GetTypedCurrent(2, v));
  EXPECT_FALSE(p.GetTypedValue(1, v));
  EXPECT_TRUE(p.GetTypedDefault(0, v));
  EXPECT_EQ(v, 1);
  // The list form does not mix: with one value present it gives the values alone, whereas
  // GetTypedCurrent(1) just above fell back to the default at that index.
  EXPECT_EQ(Typed(p.GetTypedCurrents()), std::vector<int>{5});
  ASSERT_TRUE(p.AddIllegalValue("9"));
  EXPECT_FALSE(p.SetTypedValue(9));
  EXPECT_FALSE(p.AddTypedDefault(9));
  EXPECT_EQ(Typed(p.GetTypedValues()), std::vector<int>{5});
  ASSERT_TRUE(p.SetTypedDefault(4));
  EXPECT_EQ(p.GetDefault(0), "4");
  EXPECT_EQ(p.GetDefault(1), "");
  ASSERT_TRUE(p.ClearValues());
  EXPECT_EQ(Typed(p.GetTypedCurrents()), std::vector<int>{4});

  LaxIntParameter lax("-k");
  ASSERT_TRUE(lax.AddValue("1"));
  ASSERT_TRUE(lax.AddValue("two"));
  ASSERT_TRUE(lax.AddDefault("3"));
  // Adds to both lists, so the default texts are "3" and "8" while the typed list holds only 8
  // until the defaults are synced.
  ASSERT_TRUE(lax.AddTypedDefault(8));
  EXPECT_FALSE(lax.SyncTyped());  // the values fail at "two": emptied; the defaults untouched
  EXPECT_FALSE(lax.HasValue(0));
  EXPECT_EQ(Typed(lax.GetTypedDefaults()), std::vector<int>{8});
  EXPECT_TRUE(lax.SyncTypedDefaults());
  EXPECT_EQ(Typed(lax.GetTypedDefaults()), (std::vector<int>{3, 8}));
}

TEST(BoolParameter, BinaryImage) {
  KxBoolParameter p("-flag", false);
  ASSERT_TRUE(p.SetTypedValue(true));
  // Two blocks of five header bytes each, plus one byte for the value and one for the default: 10
  // + 2 = 12.
  ASSERT_EQ(p.GetBinarySize(), 12u);
  std::vector<uint8_t> image(12, 0xEE);
  EXPECT_EQ(p.WriteBinary(image.data()), 12u);
  EXPECT_EQ(image, (std::vector<uint8_t>{1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0}));

  // In the second row 0x41 is type code 1 with the big-endian bit, so 0, 0, 0, 2 counts two
  // values, and 7 reads as true. 0x21 has the same low five bits but a little-endian count. A
  // failed first block leaves both lists alone; a failed second block leaves the first one already
  // replaced, and the result is its length plus one (6 + 1 = 7), or just 5 when no bytes follow
  // it.
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    size_t taken;
    std::vector<bool> values, defaults;
  } cases[] = {
      {"own image", image, 12, {true}, {false}},
      {"big-endian counts, flag bits", {0x41, 0, 0, 0, 2, 7, 0, 0x21, 1, 0, 0, 0, 0x80}, 13, {true, false}, {true}},
      {"no bytes", {}, 0, {false}, {true, true}},
      {"first code refused", {2, 0, 0, 0, 0, 1, 0, 0, 0, 0}, 1, {false}, {true, true}},
      {"first count past the end", {1, 9, 0, 0, 0, 1, 1}, 1, {false}, {true, true}},
      {"header cut", {1, 1, 0}, 1, {false}, {true, true}},
      {"second code refused", {1, 1, 0, 0, 0, 1, 3, 0, 0, 0, 0}, 7, {true}, {true, true}},
      {"second count past the end", {1, 0, 0, 0, 0, 1, 0, 0, 0, 1}, 6, {}, {true, true}},
      {"second block missing", {1, 0, 0, 0, 0}, 5, {}, {true, true}},
      {"huge count", {1, 0xFF, 0xFF, 0xFF, 0xFF, 1}, 1, {false}, {true, true}},
  };
  for (const auto& c : cases) {
    // Values {false} and defaults {true, true} differ from what the accepted blocks hold, so an
    // untouched list can be told from a refilled one.
    KxBoolParameter q("-q", true);
    ASSERT_TRUE(q.SetTypedValue(false));
    ASSERT_TRUE(q.AddTypedDefault(true));
    EXPECT_EQ(q.ReadBinary(c.bytes.data(), c.bytes.size()), c.taken) << c.what;
    EXPECT_EQ(Values(q), c.values) << c.what;
    EXPECT_EQ(Defaults(q), c.defaults) << c.what;
    EXPECT_EQ(q.GetValue(0), "false") << c.what;  // the text lists are not touched
  }
  KxBoolParameter trusted("-t", true);
  EXPECT_EQ(trusted.ReadBinary(image.data()), 12u);
  EXPECT_EQ(Values(trusted), std::vector<bool>{true});
  EXPECT_EQ(Defaults(trusted), std::vector<bool>{false});
}

TEST(BoolParameter, CopiesAreIndependent) {
  KxBoolParameter p("-flag", false);
  p.SetDescription("d");
  ASSERT_TRUE(p.SetTypedValue(true));
  std::unique_ptr<KxParameter> copy(p.CreateCopy());
  auto* bools = static_cast<KxBoolParameter*>(copy.get());
  EXPECT_EQ(bools->GetName(), "-flag");
  EXPECT_EQ(bools->GetDescription(), "d");
  EXPECT_EQ(Values(*bools), std::vector<bool>{true});
  EXPECT_EQ(Defaults(*bools), std::vector<bool>{false});
  EXPECT_EQ(bools->GetValue(0), "true");
  // Changing the copy must leave the source alone, which holds only while the lists are copied and
  // not shared.
  ASSERT_TRUE(bools->SetTypedValue(false));
  EXPECT_EQ(Values(p), std::vector<bool>{true});
}

}  // namespace
