#include "chem/io/fixed_decimal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace KxChem {
namespace fixed_decimal_test {

std::string Printf(double value, int precision) {
  char text[512];
  std::snprintf(text, sizeof text, "%.*f", precision, value);
  return text;
}

std::string Ours(double value, int precision) {
  char text[24];
  return std::string(text, KxFormatFixedDecimal(value, precision, text));
}

// Every value printf formats, compared with printf: the floats a PDB or MOL2 record holds
// (random, and the exact halves at each precision, which round to even), the edges of the range,
// tiny and negative values that print as zero, and integers up to 2^53. Four and five decimals
// of the largest of them take more than 63 bits of digits and are left to the caller.
TEST(FixedDecimal, AgreesWithPrintf) {
  std::vector<double> values = {0.0,    -0.0,    0.5,       1.5,    2.5,    -2.5,     0.0625,  0.125,  -0.0625,
                                0.005,  0.015,   0.0005,    0.9995, 9.9995, 999.9995, 1e-300,  -1e-300, 5e-324,
                                -5e-324, 1e15,   4503599627370495.5, 4503599627370496.0, 9007199254740991.0,
                                -9007199254740991.0, 123456.789, -999.9994999, std::numeric_limits<double>::min()};
  for (int k = -40000; k <= 40000; ++k) values.push_back(k / 2048.0);  // every exact half of 0.001 and more
  for (int k = -2000; k <= 2000; ++k) values.push_back(k / 65536.0);    // and of 0.00001
  for (double v : {0.00005, 0.000015, 0.49995, -0.74995, 2.999995, 92233720368547.75, 922337203685477.5})
    values.push_back(v);
  std::mt19937_64 random(59);
  std::uniform_real_distribution<float> coordinate(-10000.0f, 10000.0f);
  std::uniform_real_distribution<double> wide(-1e12, 1e12);
  for (int i = 0; i < 50000; ++i) values.push_back(double(coordinate(random)));
  for (int i = 0; i < 5000; ++i) values.push_back(wide(random));
  std::uniform_real_distribution<float> charge(-4.0f, 4.0f);
  for (int i = 0; i < 50000; ++i) values.push_back(double(charge(random)));
  for (double v : values) {
    for (int precision = 0; precision <= 5; ++precision) {
      const std::string printed = Printf(v, precision);
      std::string digits = printed;
      digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
      if (digits[0] == '-') digits.erase(0, 1);
      if (digits.size() > 19 || (digits.size() == 19 && digits >= "9223372036854775808"))
        ASSERT_EQ(Ours(v, precision), "") << v << " at " << precision;
      else
        ASSERT_EQ(Ours(v, precision), printed) << v << " at " << precision;
    }
  }
}

TEST(FixedDecimal, LeavesWhatItCannotFormatToTheCaller) {
  char text[24];
  for (double v : {std::nan(""), HUGE_VAL, -HUGE_VAL, 9007199254740992.0, -1e300})
    EXPECT_EQ(KxFormatFixedDecimal(v, 3, text), 0u) << v;
  EXPECT_EQ(KxFormatFixedDecimal(1.0, 6, text), 0u);
  EXPECT_EQ(KxFormatFixedDecimal(1e15, 4, text), 0u);
  EXPECT_EQ(KxFormatFixedDecimal(-1e14, 5, text), 0u);
  EXPECT_EQ(KxFormatFixedDecimal(1.0, -1, text), 0u);
}

// The text of any value, padded to its width, is printf's: what KxFormatFixedDecimal leaves to
// its caller too.
TEST(FixedDecimal, TextOfEveryValueIsPrintfs) {
  for (double v : {0.0, -0.0, 1.25, -0.00004, 1e15, -1e14, 92233720368547.76, 3.4028234663852886e38, -1e300,
                   std::nan(""), -std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    for (int precision : {3, 4, 5}) {
      for (int width : {8, 9, 10}) {
        char text[KxFixedDecimalRoom];
        const size_t n = KxFixedDecimalText(width, precision, v, text);
        const std::string ours = std::string(n < size_t(width) ? size_t(width) - n : 0, ' ') + std::string(text, n);
        char expected[KxFixedDecimalRoom];
        std::snprintf(expected, sizeof expected, "%*.*f", width, precision, v);
        EXPECT_EQ(ours, expected) << v << " at " << width << "." << precision;
      }
    }
  }
}

}  // namespace fixed_decimal_test
}  // namespace KxChem
