/*
 * Checks number range tests and the texts that explain a refusal. Each message names the value
 * with its type, then the limit with the target's type. One test drives the conversion through a
 * helper that folds success and failure into one string, and the others call the text builders and
 * the 8-bit check directly.
 */
#include "system/range_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using KxSystem::KxNarrowChecked;

// Returns "ok " plus the stored number, or the refusal text. The target starts at 7, a value no
// case converts, so a write on refusal would show. std::to_string promotes a signed char to int
// and so prints a number.
template <class To, class From>
std::string Narrow(From value) {
  To out = 7;
  std::string why;
  if (KxNarrowChecked(value, out, &why)) return "ok " + std::to_string(out);
  EXPECT_EQ(out, 7) << "a refused value must leave the target alone";
  return why;
}

TEST(RangeText, NarrowingAcceptsTheTargetRangeAndNamesTheTypesOutsideIt) {
  EXPECT_EQ(Narrow<signed char>(200), "(int)200 is greater than the maximum (signed char)127");
  EXPECT_EQ(Narrow<signed char>(-129), "(int)-129 is less than the minimum (signed char)-128");
  EXPECT_EQ(Narrow<signed char>(-128), "ok -128");
  EXPECT_EQ(Narrow<signed char>(127), "ok 127");
  EXPECT_EQ(Narrow<signed char>(128u), "(unsigned int)128 is greater than the maximum (signed char)127");
  EXPECT_EQ(Narrow<short>(32767u), "ok 32767");
  EXPECT_EQ(Narrow<short>(32768u), "(unsigned int)32768 is greater than the maximum (short)32767");
  EXPECT_EQ(Narrow<short>(uint64_t{1} << 40),
            "(unsigned __int64)1099511627776 is greater than the maximum (short)32767");
  // Compared as unsigned, -1 would become 4294967295 and seem to fit, so the sign has to be
  // considered first.
  EXPECT_EQ(Narrow<unsigned int>(-1), "(int)-1 is less than the minimum (unsigned int)0");
  EXPECT_EQ(Narrow<unsigned char>(0), "ok 0");
}

TEST(RangeText, TextsStandAlone) {
  std::string text = "replaced";
  KxSystem::KxMaximumExceededText(text, char{127}, 200);
  EXPECT_EQ(text, "(int)200 is greater than the maximum (char)127");
  EXPECT_EQ(KxSystem::KxValueAboveMaximumText(static_cast<signed char>(127), static_cast<unsigned char>(200)),
            "(unsigned char)200 is greater than the maximum (signed char)127");
  EXPECT_EQ(KxSystem::KxValueAboveMaximumText(char{127}, 200), "(int)200 is greater than the maximum (char)127");
  EXPECT_EQ(KxSystem::KxValueBelowMinimumText(static_cast<short>(-32768), -40000),
            "(int)-40000 is less than the minimum (short)-32768");
}

}  // namespace

namespace {

TEST(RangeText, SignedEightBitFields) {
  struct Case {
    int value;
    bool fits;
    const char* text;
  };
  const Case cases[] = {
      {127, true, ""},
      {-128, true, ""},
      {128, false, "(int)128 is greater than the maximum (char)127"},
      {300, false, "(int)300 is greater than the maximum (char)127"},
      {-129, false, "(int)-129 is less than the minimum (char)-128"},
  };
  for (const Case& c : cases) {
    // Fresh for each case: a value that fits must leave it empty.
    std::string error;
    EXPECT_EQ(KxSystem::KxCheckInt8Range(c.value, error), c.fits) << c.value;
    EXPECT_EQ(error, c.text) << c.value;
  }
}

}  // namespace
