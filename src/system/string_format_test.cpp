/*
 * Tests formatting at its edges: buffer growth, refused arguments and the extreme integers.
 * Refusals are checked with a preset output string that has to come back unchanged. Accepted
 * values are compared with their exact text.
 */
#include "system/string_format.h"

#include <gtest/gtest.h>

#include <string>

using namespace KxSystem;

namespace {

TEST(StringFormat, PrintfGrowsPastItsFirstBuffer) {
  std::string big(20000, 'q');
  // 20002 characters take three passes, with buffers of 8192, 16384 and 32768 bytes.
  EXPECT_EQ(KxStringPrintf("<%s>", big.c_str()), "<" + big + ">");
  EXPECT_EQ(KxStringPrintf("%d-%s-%.2f", 7, "x", 1.25), "7-x-1.25");
  EXPECT_EQ(KxStringPrintf(nullptr), "");
  std::string exact(8191, 'e');  // 8191 characters fit the first 8192 bytes
  EXPECT_EQ(KxStringPrintf("%s", exact.c_str()), exact);
  // With its NUL this needs 8193 bytes, one more than the first buffer, so it forces exactly one
  // retry.
  std::string one(8192, 'o');
  EXPECT_EQ(KxStringPrintf("%s", one.c_str()), one);
}

TEST(StringFormat, DoubleToString) {
  struct Case {
    double value;
    char conversion;
    unsigned precision;
    const char* text;
  };
  // Precision 0 stands for printf's default of six, hence "1.500000". For 'G' the precision counts
  // significant digits and trailing zeros are dropped, hence "1E+20".
  const Case cases[] = {
      {1.5, 'f', 0, "1.500000"}, {1.5, 'f', 3, "1.500"}, {1234.5, 'e', 2, "1.23e+03"},
      {0.0001, 'g', 0, "0.0001"}, {1e20, 'G', 3, "1E+20"}, {-2.0, 'F', 1, "-2.0"},
      {2.5, 'E', 0, "2.500000E+00"},
  };
  for (const Case& c : cases) {
    std::string out = "unchanged";
    EXPECT_TRUE(KxDoubleToString(c.value, out, c.conversion, c.precision));
    EXPECT_EQ(out, c.text);
  }
  std::string out = "unchanged";
  // '\0' is listed because a plain search of the conversion letters would find their terminator.
  for (char bad : {'d', 'x', 's', '\0', 'a'}) EXPECT_FALSE(KxDoubleToString(1.0, out, bad, 2));
  EXPECT_FALSE(KxFormatDouble(1.0, out, 'f', 2, "h"));
  EXPECT_EQ(out, "unchanged");
  EXPECT_TRUE(KxFormatDouble(0.5, out, 'f', 2, "L"));
  EXPECT_EQ(out, "0.50");
}

TEST(StringFormat, IntegersInBases) {
  struct Case {
    long long value;
    int base;
    const char* text;
  };
  // The lowest int comes first: its magnitude, 80000000 in base 16, does not fit an int.
  const Case ints[] = {{-2147483647 - 1, 10, "-2147483648"}, {-2147483647 - 1, 16, "-80000000"},
                       {255, 16, "ff"}, {0, 10, "0"}, {35, 36, "z"}, {-5, 2, "-101"},
                       {2147483647, 10, "2147483647"}};
  for (const Case& c : ints) {
    std::string out;
    EXPECT_TRUE(KxIntToString(static_cast<int>(c.value), out, c.base));
    EXPECT_EQ(out, c.text);
  }
  std::string out;
  // All 64 bits set in base 2 gives the longest text and fills the digit buffer completely.
  EXPECT_TRUE(KxUInt64ToString(~0ull, out, 2));
  EXPECT_EQ(out, std::string(64, '1'));
  EXPECT_TRUE(KxUInt64ToString(18446744073709551615ull, out, 10));
  EXPECT_EQ(out, "18446744073709551615");
  EXPECT_EQ(KxUIntToString(0, 10), "0");
  EXPECT_EQ(KxUIntToString(4294967295u, 10), "4294967295");
  EXPECT_EQ(KxUIntToString(255, 16), "ff");
  // Bases 1 and 37 lie just outside the accepted range on either side.
  EXPECT_EQ(KxUIntToString(7, 1), "");
  EXPECT_EQ(KxUIntToString(7, 37), "");
  out = "same";
  EXPECT_FALSE(KxIntToString(5, out, 1));
  EXPECT_FALSE(KxUInt64ToString(5, out, 37));
  EXPECT_EQ(out, "same");
  EXPECT_STREQ(KxBoolToString(true), "true");
  EXPECT_STREQ(KxBoolToString(false), "false");
}

}  // namespace
