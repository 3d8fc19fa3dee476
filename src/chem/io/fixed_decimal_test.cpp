#include "chem/io/fixed_decimal.h"

#include <gtest/gtest.h>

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

// Every value printf formats, compared with printf: the floats a PDB record holds (random, and
// the exact halves at each precision, which round to even), the edges of the range, tiny and
// negative values that print as zero, and integers up to 2^53.
TEST(FixedDecimal, AgreesWithPrintf) {
  std::vector<double> values = {0.0,    -0.0,    0.5,       1.5,    2.5,    -2.5,     0.0625,  0.125,  -0.0625,
                                0.005,  0.015,   0.0005,    0.9995, 9.9995, 999.9995, 1e-300,  -1e-300, 5e-324,
                                -5e-324, 1e15,   4503599627370495.5, 4503599627370496.0, 9007199254740991.0,
                                -9007199254740991.0, 123456.789, -999.9994999, std::numeric_limits<double>::min()};
  for (int k = -40000; k <= 40000; ++k) values.push_back(k / 2048.0);  // every exact half of 0.001 and more
  std::mt19937_64 random(59);
  std::uniform_real_distribution<float> coordinate(-10000.0f, 10000.0f);
  std::uniform_real_distribution<double> wide(-1e12, 1e12);
  for (int i = 0; i < 50000; ++i) values.push_back(double(coordinate(random)));
  for (int i = 0; i < 5000; ++i) values.push_back(wide(random));
  for (double v : values)
    for (int precision = 0; precision <= 3; ++precision)
      ASSERT_EQ(Ours(v, precision), Printf(v, precision)) << v << " at " << precision;
}

TEST(FixedDecimal, LeavesWhatItCannotFormatToTheCaller) {
  char text[24];
  for (double v : {std::nan(""), HUGE_VAL, -HUGE_VAL, 9007199254740992.0, -1e300})
    EXPECT_EQ(KxFormatFixedDecimal(v, 3, text), 0u) << v;
  EXPECT_EQ(KxFormatFixedDecimal(1.0, 4, text), 0u);
  EXPECT_EQ(KxFormatFixedDecimal(1.0, -1, text), 0u);
}

}  // namespace fixed_decimal_test
}  // namespace KxChem
