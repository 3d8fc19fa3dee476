/*
 * Exercises the parsers with tables and single calls, including the limits of int and unsigned in
 * several bases. Output variables get a starting value first, so that a failed call can be seen to
 * reset it, for numbers, or to leave it alone, for booleans.
 */
#include "system/string_parse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace KxSystem;

namespace {

TEST(StringParse, Int) {
  struct Case {
    std::string text;
    int base;
    bool ok;
    int value;
  };
  // The text with a NUL is built with an explicit length, as a plain literal would end at the NUL
  // and parse as 1. "0x10" fails in base 16 because no prefix is skipped: the 0 is read, and x is
  // neither a digit nor a blank.
  const Case cases[] = {
      {" -2147483648 \t", 10, true, -2147483648},
      {"2147483647", 10, true, 2147483647},
      {"+17", 10, true, 17},
      {"2147483648", 10, false, 0},
      {"-2147483649", 10, false, 0},
      {"- 5", 10, false, 0},
      {"+-5", 10, false, 0},
      {"--5", 10, false, 0},
      {"12a", 10, false, 0},
      {"12\n", 10, false, 0},
      {"1 2", 10, false, 0},
      {"", 10, false, 0},
      {"  ", 10, false, 0},
      {"a", 10, false, 0},
      {std::string("1\0", 2), 10, false, 0},
      {"ff", 16, true, 255},
      {"FF", 16, true, 255},
      {"Ff", 16, true, 255},
      {"0x10", 16, false, 0},
      {"-80000000", 16, true, -2147483647 - 1},
      {"7fffffff", 16, true, 2147483647},
      {"80000000", 16, false, 0},
      {"-10000000000000000000000000000000", 2, true, -2147483647 - 1},
      {"z", 36, true, 35},
      {"8", 8, false, 0},
      {"1", 1, false, 0},
      {"1", 37, false, 0},
  };
  for (const Case& c : cases) {
    int out = 12345;
    EXPECT_EQ(KxStringToInt(c.text, out, c.base), c.ok) << '"' << c.text << "\" base " << c.base;
    EXPECT_EQ(out, c.value) << '"' << c.text << '"';
  }
}

TEST(StringParse, UInt) {
  unsigned out = 7;
  EXPECT_TRUE(KxStringToUInt("4294967295", out, 10));
  EXPECT_EQ(out, 4294967295u);
  EXPECT_TRUE(KxStringToUInt(" +ffffffff ", out, 16));
  EXPECT_EQ(out, 4294967295u);
  // "100000000" is read in base 16, where it is one above the limit 4294967295. "-0" fails on its
  // sign, not on its value.
  for (const char* bad : {"4294967296", "-1", "-0", "100000000"}) {
    out = 7;
    EXPECT_FALSE(KxStringToUInt(bad, out, std::string(bad) == "100000000" ? 16 : 10)) << bad;
    EXPECT_EQ(out, 0u) << bad;
  }
}

TEST(StringParse, Double) {
  struct Case {
    std::string text;
    bool ok;
    double value;
  };
  // A text of blanks gives true and 0: no number is converted, and the characters left over are
  // ones that may follow a number. A lone line feed fails, because a blank has to come first.
  const Case cases[] = {
      {"1.5", true, 1.5},     {"1.5 ", true, 1.5},     {"1.5 \n", true, 1.5},
      {"1.5\t\n \n", true, 1.5}, {" 1e3", true, 1000}, {" ", true, 0},
      {" \t\n", true, 0},     {"-0.25", true, -0.25},  {"1.5\n", false, 0},
      {"1.5x", false, 0},     {"1.5 x", false, 0},     {"", false, 0},
      {"\n", false, 0},       {"abc", false, 0},       {std::string("1\0", 2), false, 0},
      {std::string("\0", 1), false, 0},
  };
  for (const Case& c : cases) {
    double out = 99;
    EXPECT_EQ(KxStringToDouble(c.text, out), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(out, c.value) << '"' << c.text << '"';
  }
  double out;
  EXPECT_TRUE(KxStringToDouble("inf", out));
  EXPECT_TRUE(std::isinf(out));
  float f = 3;
  EXPECT_TRUE(KxStringToFloat("0.5", f));
  EXPECT_EQ(f, 0.5f);
  // 1e300 fits a double but not a float, so the call succeeds with infinity.
  EXPECT_TRUE(KxStringToFloat("1e300", f));
  EXPECT_TRUE(std::isinf(f));
  EXPECT_FALSE(KxStringToFloat("x", f));
  EXPECT_EQ(f, 0.0f);
}

TEST(StringParse, Bool) {
  const std::pair<const char*, bool> good[] = {
      {"TRUE", true}, {"Yes", true}, {"off", false}, {"F", false}, {"0", false}, {"1", true},
      {"on", true},   {"n", false},  {"Y", true},    {"t", true},  {"NO", false}, {"False", false}};
  for (const auto& g : good) {
    // Starts as the opposite of the expected value, so a call that wrote nothing would be noticed.
    bool out = !g.second;
    EXPECT_TRUE(KxStringToBool(g.first, out)) << g.first;
    EXPECT_EQ(out, g.second) << g.first;
  }
  for (const char* bad : {" true", "true ", "2", "", "yess", "of", "01"}) {
    bool out = true;
    EXPECT_FALSE(KxStringToBool(bad, out)) << bad;
    EXPECT_TRUE(out) << bad;
  }
}

}  // namespace
