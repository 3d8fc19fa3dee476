// The scans of known field widths read every field text as the general scans of a column range
// read it, whether the field is whole within the line or cut short by its end.
#include "chem/io/pdb_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

namespace pdb_line_test {

using KxChem::KxPDBLine;

bool Same(double a, double b) { return a == b ? std::signbit(a) == std::signbit(b) : std::isnan(a) && std::isnan(b); }

TEST(PDBLine, FieldScansReadAsTheColumnScans) {
  const char* const ints[] = {"    1", "99999", "-9999", "  +12", " - 12", "  12a", "a  12", "     ", "  -  ", "+-5  ",
                              "00042", "   7 ", " 1 2 ", "-0   ", "\t  3 "};
  for (const char* field : ints) {
    // The field from column 3, then the same line cut inside the field and before it.
    const std::string line = "xx" + std::string(field) + "yy";
    for (size_t cut = line.size(); cut + 1 > 0; --cut) {
      const KxPDBLine l(line.data(), cut);
      EXPECT_EQ(l.FieldInt<5>(3), l.Int(3, 7)) << "'" << field << "' cut at " << cut;
      EXPECT_EQ(l.FieldInt<4>(3), l.Int(3, 6)) << "'" << field << "' cut at " << cut;
    }
  }
  const char* const reals[] = {"  12.345", " -12.345", "-123.456", "1234.567", "    .500", "   -.500", "   0.000",
                               " +12.345", "  12.3a5", "  1 .345", "  12,345", "  -1e+01", "12345678", "     nan",
                               "  - 1.00", "        ", "  12.34 ", " --1.000", "9999.000"};
  for (const char* field : reals) {
    const std::string line = "x" + std::string(field) + "y";
    for (size_t cut = line.size(); cut + 1 > 0; --cut) {
      const KxPDBLine l(line.data(), cut);
      EXPECT_TRUE(Same(l.Real<8, 3>(2), l.Real(2, 9))) << "'" << field << "' cut at " << cut;
      EXPECT_TRUE(Same(l.RealAsFloat<8, 3>(2), static_cast<float>(l.Real(2, 9)))) << "'" << field << "' cut at " << cut;
      EXPECT_TRUE(Same(l.Real<6, 2>(4), l.Real(4, 9))) << "'" << field << "' cut at " << cut;
      EXPECT_TRUE(Same(l.RealAsFloat<6, 2>(4), static_cast<float>(l.Real(4, 9)))) << "'" << field << "' cut at " << cut;
    }
  }
}

// Fields drawn from the characters that matter to the scans, the point mostly where the fixed
// form has it: every scan of a known width agrees with the column scan.
TEST(PDBLine, RandomFieldsReadAsTheColumnScans) {
  std::mt19937 random(20261216);
  const std::string alphabet = "  +-.0123456789e\xb0";
  for (int n = 0; n < 20000; ++n) {
    std::string line = "x";
    for (int i = 0; i < 9; ++i) line += alphabet[random() % alphabet.size()];
    if (random() % 4 != 0) line[5] = '.';
    if (random() % 2 != 0) line[1] = line[2] = ' ';
    const KxPDBLine l(line.data(), line.size() - random() % 3);
    EXPECT_TRUE(Same(l.Real<8, 3>(2), l.Real(2, 9))) << "'" << line << "'";
    EXPECT_TRUE(Same(l.RealAsFloat<8, 3>(2), static_cast<float>(l.Real(2, 9)))) << "'" << line << "'";
    EXPECT_TRUE(Same(l.Real<6, 2>(3), l.Real(3, 8))) << "'" << line << "'";
    EXPECT_TRUE(Same(l.RealAsFloat<6, 2>(3), static_cast<float>(l.Real(3, 8)))) << "'" << line << "'";
    EXPECT_EQ(l.FieldInt<5>(2), l.Int(2, 6)) << "'" << line << "'";
  }
}

// Every mantissa a field of up to eight digits can give: the products by 0.01 and 0.001 round
// to the floats the quotients by 100 and 1000 round to.
TEST(PDBLine, HundredthsAndThousandthsRoundToTheFloatOfTheQuotient) {
  uint64_t differing = 0;
  for (uint64_t m = 0; m < 100000000; ++m) {
    differing += static_cast<float>(double(m) * 0.01) != static_cast<float>(double(m) / 100.0);
    differing += static_cast<float>(double(m) * 0.001) != static_cast<float>(double(m) / 1000.0);
  }
  EXPECT_EQ(differing, 0u);
}

}  // namespace pdb_line_test
