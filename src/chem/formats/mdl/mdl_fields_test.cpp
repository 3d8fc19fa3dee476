/*
 * Table-driven checks of the three field readers. Each row pairs a text with its expected result,
 * and a failure message quotes the text. The rows cover padding, signs, the fallback from the
 * fixed layout to free parsing, and refusals; single checks add field bounds, saturation and
 * rounding to float.
 */
#include "chem/formats/mdl/mdl_fields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace KxChem {
namespace {

TEST(MDLFields, IntegerFieldRule) {
  struct Case {
    const char* field;
    int value;
  } cases[] = {
      {"  3", 3}, {"3  ", 3}, {" 3 ", 3}, {" +3", 3}, {" -1", -1}, {"1- ", -1}, {"   ", 0},
      {"", 0},    {"12a", 12}, {"999", 999},
  };
  // Passing strlen as the line length makes "" an empty line.
  for (const Case& c : cases)
    EXPECT_EQ(KxReadMDLIntField(c.field, std::strlen(c.field), 0, 3), c.value) << '"' << c.field << '"';
  // The field stops at its width and at the end of the line.
  EXPECT_EQ(KxReadMDLIntField("12345", 5, 1, 2), 23);
  // Length 3 cuts the field short: only columns 1 and 2 remain, giving 23.
  EXPECT_EQ(KxReadMDLIntField("12345", 3, 1, 3), 23);
  // Tokens of entry lists are read over their whole length and saturate.
  EXPECT_EQ(KxReadMDLIntField("99999999999999", 14, 0, 14), 999999999);
}

TEST(MDLFields, Coordinates) {
  struct Case {
    const char* field;
    bool ok;
    double value;
  } cases[] = {
      {"    1.2345", true, 1.2345},   {"   -1.2345", true, -1.2345}, {"-1234.5678", true, -1234.5678},
      {"12345.6789", true, 12345.6789}, {"    0.0000", true, 0.0},  {"   -0.0010", true, -0.001},
      // Outside the fixed layout: read freely in the C locale.
      {"   1.5    ", true, 1.5},      {"      -2.5", true, -2.5},   {"  1.5e+01 ", true, 15.0},
      {"    1,2345", false, 0.0},     {"          ", false, 0.0},   {"  abc     ", false, 0.0},
  };
  for (const Case& c : cases) {
    // The start value shows that a refused field is set to 0.0 and not left alone.
    double v = -99;
    EXPECT_EQ(KxParseMDLCoord(c.field, v), c.ok) << '"' << c.field << '"';
    EXPECT_NEAR(v, c.value, 1e-9) << '"' << c.field << '"';
  }
  double v = 0;
  ASSERT_TRUE(KxParseMDLCoord("    0.1000", v));
  // Summed in double, the field must round to the same float as the literal.
  EXPECT_EQ(static_cast<float>(v), 0.1f);
}

TEST(MDLFields, RGroupLabels) {
  struct Case {
    const char* label;
    bool ok;
    unsigned number;
  } cases[] = {
      {"R1 ", true, 1}, {"r2 ", true, 2}, {"R12", true, 12}, {"R1", true, 1}, {"R0 ", false, 0},
      {"R# ", false, 0}, {"R  ", false, 0}, {"R1a", false, 0}, {"X1 ", false, 0}, {"R300", true, 300},
  };
  for (const Case& c : cases) {
    unsigned n = 0;
    EXPECT_EQ(KxParseMDLRGroupLabel(c.label, n), c.ok) << c.label;
    // A refused label leaves the number untouched, so only accepted ones are compared.
    if (c.ok) { EXPECT_EQ(n, c.number) << c.label; }
  }
}

}  // namespace
}  // namespace KxChem
