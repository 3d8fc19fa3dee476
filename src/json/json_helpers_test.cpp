// Getters, parsing, version check, escaping and rounding of the JSON helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "json/json_document.h"
#include "json/json_getters.h"
#include "json/json_test_util.h"
#include "json/json_text.h"

namespace {

using namespace KxSystem;

using KxJSONTest::Warnings;

// Parses in its constructor and keeps both the outcome and the warnings printed meanwhile, so that
// a test can compare them later. Values reached through Root() point into document and are valid
// while this object lives.
struct Parsed {
  KxJSONDocument document;
  bool ok = false;
  std::string warnings;
  explicit Parsed(const char* text) {
    warnings = Warnings([&] { ok = KxParseJSONDocument(document, text); });
  }
  const KxJSONValue& Root() const { return KxAsJSONValue(document); }
};

TEST(JSONGetters, NumberKindsAndTypeMessages) {
  // The literals sit on the edges of the integer kinds: 7 fits both, -1 is signed only, 3000000000
  // is above 2147483647 but below 4294967295, and 3.0 and 1e2 are whole numbers whose spelling
  // makes them doubles.
  Parsed doc(R"({"seven":7,"minus":-1,"big":3000000000,"three":3.0,"hundred":1e2,"title":5,"t":true})");
  ASSERT_TRUE(doc.ok);
  const KxJSONValue& o = doc.Root();
  struct Case {
    const char* key;
    bool isInt, isUnsigned;
  };
  for (const Case& c : {Case{"seven", true, true}, Case{"minus", true, false}, Case{"big", false, true},
                        Case{"three", false, false}, Case{"hundred", false, false}}) {
    // The warnings of three getters land in one text, so the checks below search it for a message
    // instead of comparing it whole. For "big" it holds the integer message, for "three" both
    // messages.
    std::string out = Warnings([&] {
      EXPECT_EQ(KxJSONGetInt(o, c.key, false).error, !c.isInt) << c.key;
      EXPECT_EQ(KxJSONGetUnsigned(o, c.key, false).error, !c.isUnsigned) << c.key;
      EXPECT_FALSE(KxJSONGetDouble(o, c.key, true).error) << c.key;
    });
    if (!c.isInt) {
      EXPECT_NE(out.find("JSON: expects type of: integer, key: " + std::string(c.key)), std::string::npos);
    }
    if (!c.isUnsigned) {
      EXPECT_NE(out.find("JSON: expects type of: unsigned, key: " + std::string(c.key)), std::string::npos);
    }
  }
  EXPECT_EQ(KxJSONGetInt(o, "minus", true).value, -1);
  EXPECT_EQ(KxJSONGetUnsigned(o, "big", true).value, 3000000000u);
  EXPECT_EQ(KxJSONGetDouble(o, "seven", true).value, 7.0);

  // An optional member of the wrong type is an error with its message.
  KxJSONResult<std::string> title;
  // The member is not required, yet its wrong type still warns: found and error are both true,
  // which tells this case from a missing member.
  std::string out = Warnings([&] { title = KxJSONGetString(o, "title", false); });
  EXPECT_TRUE(title.found);
  EXPECT_TRUE(title.error);
  EXPECT_EQ(out, "Warning: JSON: expects type of: string, key: title\n");
  struct Message {
    // The getters return different result types; reducing each call to its error flag lets one
    // table hold them all.
    std::function<bool()> error;
    const char* text;
  };
  for (const Message& m : {
           Message{[&] { return KxJSONGetBool(o, "seven", false).error; }, "JSON: expects type of: boolean, key: seven"},
           Message{[&] { return KxJSONGetDouble(o, "t", false).error; }, "JSON: expects type of: Double, key: t"},
           Message{[&] { return KxJSONGetObject(o, "t", false).error; }, "JSON: must be an object type, key: t"},
           Message{[&] { return KxJSONGetArray(o, "t", false).error; }, "JSON: must be an array type, key: t"},
           Message{[&] { return KxJSONGetString(o, "none", true).error; }, "JSON: missing required attribute, key: none"},
       }) {
    bool error = false;
    // Comparing the whole text also shows that one bad member gives a single warning line.
    EXPECT_EQ(Warnings([&] { error = m.error(); }), "Warning: " + std::string(m.text) + "\n");
    EXPECT_TRUE(error) << m.text;
  }
}

TEST(JSONGetters, MissingOptionalIsSilentAndFirstMemberWins) {
  Parsed doc(R"({"a":"first","a":"second","o":{"x":1},"l":[1]})");
  ASSERT_TRUE(doc.ok);
  KxJSONResult<std::string> missing;
  // Neither flag is set for a missing optional member, so a caller tells absence from a bad value
  // by error and not by found alone.
  EXPECT_EQ(Warnings([&] { missing = KxJSONGetString(doc.Root(), "none", false); }), "");
  EXPECT_FALSE(missing.found);
  EXPECT_FALSE(missing.error);
  EXPECT_EQ(KxJSONGetString(doc.Root(), "a", true).value, "first");
  const KxJSONValue* object = KxJSONGetObject(doc.Root(), "o", true).value;
  ASSERT_NE(object, nullptr);
  // The object returned is a pointer into doc, so it can be searched in turn without a copy as
  // long as doc lives.
  EXPECT_EQ(KxJSONGetInt(*object, "x", true).value, 1);
  const KxJSONValue* array = KxJSONGetArray(doc.Root(), "l", true).value;
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(array->Size(), 1u);
}

TEST(JSONGetters, StringsKeepEmbeddedNul) {
  Parsed doc(R"({"s":"a\u0000b"})");
  ASSERT_TRUE(doc.ok);
  // The length 3 has to be given, because a string built from the bare literal would end at the
  // NUL and hold just "a".
  EXPECT_EQ(KxJSONGetString(doc.Root(), "s", true).value, std::string("a\0b", 3));
}

TEST(JSONParse, FailuresAndAcceptedLiterals) {
  struct Case {
    const char* text;
    bool ok;
    const char* warning;
  };
  // Offsets count bytes from 0 and include skipped white space: in the third text the space and
  // the newline take 0 and 1, so the bracket is at 2. In the text with the trailing comma the
  // closing brace, found where a name should be, is at 7.
  for (const Case& c : {
           Case{"", false, "JSON: parse error offset 0: The document is empty."},
           // Text that starts with punctuation no value starts with is empty too, where it stands.
           Case{"}", false, "JSON: parse error offset 0: The document is empty."},
           Case{" \n], {}", false, "JSON: parse error offset 2: The document is empty."},
           Case{":1", false, "JSON: parse error offset 0: The document is empty."},
           Case{"x", false, "JSON: parse error offset 0: Invalid value."},
           Case{"[}", false, "JSON: parse error offset 1: Invalid value."},
           Case{"[1,2]", false, "JSON: Top level document must be an object"},
           Case{R"({"a":1,})", false, "JSON: parse error offset 7: Missing a name for object member."},
           Case{R"({"a":NaN,"b":-Infinity})", true, ""},
       }) {
    Parsed doc(c.text);
    EXPECT_EQ(doc.ok, c.ok) << c.text;
    // An empty expected warning stands for no output at all, so the prefix and the newline are
    // added just for the cases that have one.
    EXPECT_EQ(doc.warnings, *c.warning ? "Warning: " + std::string(c.warning) + "\n" : "") << c.text;
  }
  Parsed nan(R"({"a":NaN})");
  // NaN compares unequal to itself, so an equality check could not show that it was read.
  EXPECT_TRUE(std::isnan(KxJSONGetDouble(nan.Root(), "a", true).value));
}

TEST(JSONParse, DepthLimitStopsTheParse) {
  // The outer object counts as one level, which leaves depth - 1 arrays: nested(3) gives
  // {"a":[[]]}.
  auto nested = [](unsigned depth) {
    std::string text = "{\"a\":";
    text += std::string(depth - 1, '[');
    text += std::string(depth - 1, ']');
    return text + "}";
  };
  // The limit is inclusive: 256 levels parse and 257 are refused with the warning of the limit,
  // not with a syntax error.
  EXPECT_TRUE(Parsed(nested(256).c_str()).ok);
  Parsed deep(nested(257).c_str());
  EXPECT_FALSE(deep.ok);
  EXPECT_EQ(deep.warnings, "Warning: JSON: document nested deeper than 256 levels\n");
  // Far deeper than a parse or walk recursing without a bound could survive.
  Parsed huge(nested(2000000).c_str());
  EXPECT_FALSE(huge.ok);
}

TEST(JSONParse, DoublesReadBackExactly) {
  // With the default parse precision this value reads back one unit in the last place off.
  const double value = 38.952182998269197;
  // The value goes through the library's own writer and back through its parser, so this holds
  // both to an exact round trip; the comparison below allows no tolerance.
  std::string text = "{\"v\":" + KxJSONValueToText(KxAsJSONValue(rapidjson::Value(value))) + "}";
  Parsed doc(text.c_str());
  ASSERT_TRUE(doc.ok);
  EXPECT_EQ(KxJSONGetDouble(doc.Root(), "v", true).value, value);
  // Zeros written with more digits than the reader's fast path takes, beside ordinary values.
  Parsed zeros(R"({"a":0.000000000000000000000000,"b":-0e-30,"c":0e40,"d":1.5,"e":-2.5e-3,"f":1e2})");
  ASSERT_TRUE(zeros.ok);
  EXPECT_EQ(KxJSONGetDouble(zeros.Root(), "a", true).value, 0.0);
  EXPECT_EQ(KxJSONGetDouble(zeros.Root(), "b", true).value, 0.0);
  // Since -0.0 == 0.0 is true, the check above would pass with the sign lost; signbit shows that
  // it was kept.
  EXPECT_TRUE(std::signbit(KxJSONGetDouble(zeros.Root(), "b", true).value));
  EXPECT_EQ(KxJSONGetDouble(zeros.Root(), "c", true).value, 0.0);
  EXPECT_EQ(KxJSONGetDouble(zeros.Root(), "d", true).value, 1.5);
  EXPECT_EQ(KxJSONGetDouble(zeros.Root(), "e", true).value, -2.5e-3);
  EXPECT_EQ(KxJSONGetDouble(zeros.Root(), "f", true).value, 100.0);
}

// Short plain decimals keep the reader's own value, longer ones and exponents are converted
// again: at every length of digits and every place of the point, what is read is what strtod
// gives, on both sides of the length the reader gets right by itself.
TEST(JSONParse, DecimalsOfEveryLengthReadAsStrtod) {
  // Must stay longer than the furthest reach of the substr below: 20 digits plus a shift of up to
  // 6 is 26, and the pattern has 31 characters, so the start never falls below 0.
  const std::string pattern = "9007199254740993718281828459045";
  std::string text = "{\"v\":[";
  std::vector<std::string> numbers;
  for (size_t digits = 1; digits <= 20; ++digits) {
    for (size_t point = 0; point < digits; ++point) {
      // The digits come from the end of the pattern, shifted by the place of the point to vary
      // them. For digits 3 and point 1 the start is 31 - 3 - 1 = 27, the mantissa is 904 and the
      // number 90.4; the forms are then 90.4, -90.4, 0.904 and 90.4e-7.
      std::string mantissa = pattern.substr(pattern.size() - digits - point % 7, digits);
      if (mantissa[0] == '0') mantissa[0] = '1';  // JSON has no leading zeros
      std::string number = mantissa.substr(0, digits - point);
      if (point > 0) number += "." + mantissa.substr(digits - point);
      for (const std::string& form : {number, "-" + number, "0." + mantissa, number + "e-7"}) numbers.push_back(form);
    }
  }
  // All 840 numbers (210 pairs of length and point, four forms each) go into one array and one
  // parse, in the order of numbers, so that index i means the same number in both.
  for (size_t i = 0; i < numbers.size(); ++i) text += (i ? "," : "") + numbers[i];
  text += "]}";
  Parsed doc(text.c_str());
  ASSERT_TRUE(doc.ok);
  const auto array = KxJSONGetArray(doc.Root(), "v", true);
  ASSERT_TRUE(array.found);
  // The sizes must agree before the loop, which indexes the parsed array by positions in numbers.
  ASSERT_EQ(array.value->Size(), numbers.size());
  for (size_t i = 0; i < numbers.size(); ++i)
    EXPECT_EQ((*array.value)[rapidjson::SizeType(i)].GetDouble(), std::strtod(numbers[i].c_str(), nullptr))
        << numbers[i];
}

// The taken numbers are the floats of the values a plain parse stores; whatever the fast path
// cannot take leaves the plain document, and every outcome warns as the plain parse does.
TEST(JSONParse, TakingNumbersMatchesThePlainDocument) {
  struct Case {
    const char* text;
    bool taken;
  };
  // A taken case has one top-level "v" holding an array of nothing but numbers, possibly none. The
  // others break that in one way each: a nested or non-number element, a repeated "v", a "v" that
  // is no array, no "v" at all, or a text that the plain parse refuses too.
  for (const Case& c : {
           Case{R"({"a":1,"v":[1,-2,4294967295,-9007199254740993,18446744073709551615,0.1,-0e-30,1e-50,NaN,-Infinity],"b":[3]})", true},
           Case{R"({"v":[]})", true},
           Case{R"({"x":{"v":[1,2]},"v":[5]})", true},
           Case{R"({"v":[1,[2]]})", false},
           Case{R"({"v":[1,"2"]})", false},
           Case{R"({"v":[1,{}]})", false},
           Case{R"({"v":[true]})", false},
           Case{R"({"v":[1,2],"v":[3]})", false},
           Case{R"({"v":5})", false},
           Case{R"({"w":[1,2]})", false},
           Case{R"({"v":[1,2,})", false},
           Case{R"([{"v":[1]}])", false},
           Case{R"({"v":[1,2]}x)", false},
       }) {
    Parsed plain(c.text);
    KxJSONDocument document;
    // The vector starts with a stale 9 and taken starts true, so the checks below fail if the call
    // leaves either as it was: numbers must be emptied when not taken, and replaced rather than
    // appended to when taken.
    std::vector<float> numbers = {9.0f};
    bool taken = true, ok = false;
    const std::string warnings =
        Warnings([&] { ok = KxParseJSONDocumentTakingNumbers(document, c.text, "v", numbers, taken); });
    EXPECT_EQ(ok, plain.ok) << c.text;
    EXPECT_EQ(warnings, plain.warnings) << c.text;
    EXPECT_EQ(taken, c.taken && plain.ok) << c.text;
    // After a failed parse there is no document to compare; the matching result and warnings are
    // the whole contract.
    if (!ok) continue;
    const KxJSONValue& root = KxAsJSONValue(document);
    if (!taken) {
      EXPECT_TRUE(numbers.empty()) << c.text;
      EXPECT_EQ(KxJSONValueToText(root), KxJSONValueToText(plain.Root())) << c.text;
      continue;
    }
    const rapidjson::Value& elements = plain.Root()["v"];
    ASSERT_EQ(numbers.size(), elements.Size()) << c.text;
    for (unsigned i = 0; i < numbers.size(); ++i) {
      // The expected float is narrowed from the plain parse's double, the way the taken one must
      // be: 4294967295 becomes 4294967296, and 1e-50 becomes 0.
      const float expected = static_cast<float>(elements[i].GetDouble());
      // Comparing bytes covers what == cannot: NaN would never equal itself, and -0 would pass for
      // 0. Both are in the first case.
      EXPECT_EQ(std::memcmp(&numbers[i], &expected, sizeof(float)), 0) << c.text << " [" << i << "]";
    }
    // The rest of the document as parsed; the taken member is an empty array.
    EXPECT_TRUE(root["v"].IsArray() && root["v"].Empty()) << c.text;
    // A deep copy with its own allocator, so that emptying "v" here leaves the plain document and
    // its elements as they were.
    rapidjson::Document rest;
    rest.CopyFrom(plain.document, rest.GetAllocator());
    rest["v"].SetArray();
    EXPECT_EQ(KxJSONValueToText(root), KxJSONValueToText(KxAsJSONValue(rest))) << c.text;
  }
}

TEST(JSONText, Versions) {
  // The accepted texts have a lone 0 before the first point or the end, whatever follows. 00.91 is
  // refused although it is numerically 0.91, so the check goes by the text and not by the number.
  for (const char* good : {"0.91", "0.5", "0", "0.9.1"})
    EXPECT_EQ(Warnings([&] { EXPECT_TRUE(KxJSONCheckVersion(good)) << good; }), "");
  for (const char* bad : {"1.0", "", ".91", "00.91"})
    EXPECT_EQ(Warnings([&] { EXPECT_FALSE(KxJSONCheckVersion(bad)) << bad; }),
              "Warning: JSON: document version " + std::string(bad) +
                  ", not compatible with current reader version: 0.91\n");
}

TEST(JSONText, EscapeAndRound) {
  // The function changes its argument and also returns the result, so both are checked. The
  // ampersand stays as it is, so escaping here covers the angle brackets alone.
  std::string text = "1<2 & 3>2";
  EXPECT_EQ(KxJSONEscapeText(text), "1&lt;2 & 3&gt;2");
  EXPECT_EQ(text, "1&lt;2 & 3&gt;2");
  // Halves go up, towards positive infinity, and not away from zero: 0.25 * 10 = 2.5 gives 3 and
  // 0.3, while -2.5 gives -2 and -0.2. With scale 100000, 123456.7 gives 123457 and 1.23457.
  EXPECT_EQ(KxRoundToScale(0.25, 10), 0.3);
  EXPECT_EQ(KxRoundToScale(-0.25, 10), -0.2);
  EXPECT_EQ(KxRoundToScale(1.234567, 100000), 1.23457);
  EXPECT_TRUE(std::isnan(KxRoundToScale(NAN, 10)));
  EXPECT_EQ(KxRoundToScale(-INFINITY, 10), -INFINITY);
}

}  // namespace
