/*
 * Covers the splitters and joiners with tables of input and expected fields, and ends with a test
 * of the small text helpers from string_edit.h. Output containers start with a stale entry in
 * several tests, which shows that a splitter clears them. The quoted forms are also run as a round
 * trip from fields to line and back.
 */
#include "system/string_split.h"

#include <gtest/gtest.h>

#include "system/string_edit.h"

using namespace KxSystem;
using Fields = std::vector<std::string>;

namespace {

TEST(StringSplit, Tokenize) {
  struct Case {
    std::string text, delimiters;
    bool skip;
    Fields fields;
  };
  // With no delimiters nothing can end a field early, so "abc" comes back whole.
  const Case cases[] = {
      {"a,,b", ",", false, {"a", "", "b"}},
      {"a,,b", ",", true, {"a", "b"}},
      {"", ",", false, {""}},
      {"", ",", true, {}},
      {",a,", ",", false, {"", "a", ""}},
      {",;,", ",;", true, {}},
      {"a b;c", " ;", false, {"a", "b", "c"}},
      {"abc", "", false, {"abc"}},
      {"", "", true, {}},
  };
  for (const Case& c : cases) {
    Fields out = {"stale"};
    EXPECT_TRUE(KxTokenize(c.text, out, c.delimiters, c.skip));
    EXPECT_EQ(out, c.fields) << '"' << c.text << '"';
    std::list<std::string> list = {"stale"};
    KxTokenize(c.text, list, c.delimiters, c.skip);
    EXPECT_EQ(Fields(list.begin(), list.end()), c.fields);
  }
}

TEST(StringSplit, TokenizeQuoted) {
  struct Case {
    std::string text;
    bool skip;
    Fields fields;
  };
  // Quotes stay in the fields at this level. A doubled quote does not end the quoted part, an
  // unclosed one takes the comma and all that follows, and a lone quote at the very end is an
  // ordinary field.
  const Case cases[] = {
      {"", false, {}},
      {",,", false, {"", "", ""}},
      {",,", true, {}},
      {",a", false, {"", "a"}},
      {"a,,b,", false, {"a", "", "b", ""}},
      {"a,,b,,", false, {"a", "", "b", "", ""}},
      {"a,,b,,", true, {"a", "b"}},
      {"\"x,y\"z,w", false, {"\"x,y\"z", "w"}},
      {"\"x\"\",y\",w", false, {"\"x\"\",y\"", "w"}},
      {"\"open,w", false, {"\"open,w"}},
      {"a,\"", false, {"a", "\""}},
  };
  for (const Case& c : cases) {
    Fields out = {"stale"};
    EXPECT_TRUE(KxTokenizeQuoted(c.text, out, ",", "\"", c.skip));
    EXPECT_EQ(out, c.fields) << c.text;
  }
  // The output is cleared even when the call fails for lack of delimiters.
  Fields out = {"stale"};
  EXPECT_FALSE(KxTokenizeQuoted("abc", out, "", "\"", false));
  EXPECT_TRUE(out.empty());
}

TEST(StringSplit, SplitQuotedAndJoinQuotedAreInverse) {
  struct Case {
    std::string line;
    Fields fields;
  };
  // In "a|'bc" the quote is never closed, so the field does not end with a quote and CleanQuoted
  // leaves it as it is. "''''" is a quoted field holding one doubled quote.
  const Case cases[] = {
      {"a|'b|c'|d", {"a", "b|c", "d"}},
      {"'x''y'|", {"x'y", ""}},
      {"a|'bc", {"a", "'bc"}},
      {"''|z", {"", "z"}},
      {"''''", {"'"}},
  };
  for (const Case& c : cases) {
    Fields out;
    EXPECT_TRUE(KxSplitQuoted(c.line, out, '|', '\''));
    EXPECT_EQ(out, c.fields) << c.line;
  }
  // The fields cover a separator inside, a leading quote, both together, an empty field and a
  // quote in the middle. The last two are written without quotes and still have to come back
  // unchanged.
  const Fields fields = {"a|b", "'q", "plain", "", "mid'dle", "x|'y"};
  const std::string joined = KxJoinQuoted(fields, '|', '\'');
  EXPECT_EQ(KxJoinQuoted({"a|b", "'q"}, '|', '\''), "'a|b'|'''q'");
  Fields back;
  KxSplitQuoted(joined, back, '|', '\'');
  EXPECT_EQ(back, fields) << joined;
  EXPECT_EQ(KxJoinQuoted({}, '|', '\''), "");
}

TEST(StringSplit, SplitWhitespace) {
  struct Case {
    std::string text;
    bool keepEmpty;
    size_t max;
    Fields tokens;
    size_t stop;
  };
  // The last column is the expected stop. In the keepEmpty row, the single blank between "a" and
  // "b" adds nothing, the three before "c" add one empty token, and the blanks at both ends add
  // one each. The text with a NUL stops at 3, the position of the NUL.
  const Case cases[] = {
      {"a b  c", false, 2, {"a", "b"}, 5},
      {"a b  c", false, 0, {"a", "b", "c"}, 6},
      {" \t\r\n", false, 0, {}, 4},
      {"", false, 0, {}, 0},
      {"  a b   c ", true, 0, {"", "a", "b", "", "c", ""}, 10},
      {std::string("a b\0c d", 7), false, 0, {"a", "b"}, 3},
      {"x\ty\nz", false, 4, {"x", "y", "z"}, 5},
  };
  for (const Case& c : cases) {
    Fields out = {"stale"};
    size_t stop = 999;
    EXPECT_TRUE(KxSplitWhitespace(c.text, out, c.keepEmpty, c.max, &stop));
    EXPECT_EQ(out, c.tokens) << '"' << c.text << '"';
    EXPECT_EQ(stop, c.stop) << '"' << c.text << '"';
  }
  Fields out;
  EXPECT_TRUE(KxSplitWhitespace("p q", out, false));
  EXPECT_EQ(out, (Fields{"p", "q"}));
}

TEST(StringSplit, Join) {
  EXPECT_EQ(KxJoin({"a", "b", "c"}, ", ", false), "a, b, c");
  EXPECT_EQ(KxJoin({"a", "b"}, ";", true), "a;b;");
  EXPECT_EQ(KxJoin({}, ";", true), "");
  EXPECT_EQ(KxQuoteField("mid'quote", '|', '\''), "mid'quote");
  EXPECT_EQ(KxQuoteField("", '|', '\''), "");
}

TEST(StringEdit, TrimCaseTabsQuotes) {
  EXPECT_EQ(KxTrim(" \t a b \t"), "a b");
  // Only blanks and tabs are trimmed, so the line feed and carriage return protect the spaces next
  // to them.
  EXPECT_EQ(KxTrim("\n x \r"), "\n x \r");
  EXPECT_EQ(KxTrim(" \t "), "");
  EXPECT_EQ(KxTrim(""), "");
  // A tab becomes four spaces whatever its column; expansion to tab stops would give three after
  // "a".
  EXPECT_EQ(KxTabsToSpaces("a\tb\t\t"), "a    b        ");
  // The byte outside ASCII has to pass through unchanged.
  EXPECT_EQ(KxToLower("AbC-Z\xc4"), "abc-z\xc4");
  EXPECT_EQ(KxUnquote("'ab'", "'\""), "ab");
  EXPECT_EQ(KxUnquote("\"a''b\"", "'\""), "a''b");
  // The two ends must be the same quote character, so a mixed pair stays.
  EXPECT_EQ(KxUnquote("'ab\"", "'\""), "'ab\"");
  EXPECT_EQ(KxUnquote("'", "'"), "'");
  // Each line-end character becomes one blank, so "\r\n" gives two and the length is kept.
  EXPECT_EQ(KxLineEndsToBlanks("a\r\nb\nc\r"), "a  b c ");
  EXPECT_EQ(KxUnquote("''", "'"), "");
  EXPECT_EQ(KxUnquote("xabx", "'"), "xabx");
}

}  // namespace
