/*
 * Tests colour limiting, text conversion, packing and the palette. Warnings are observed by
 * capturing the error stream around each call, so the tests check both the resulting colour and
 * what was reported.
 */
#include "system/color.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace KxSystem {
namespace {

const char* kLimited = "KxColor() accepts color values between 0 and 255. Values have been limited to this range.";

// Counts matches by advancing one character past each hit, so overlapping ones would count too.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(Color, ComponentsAreLimitedWithOneWarning) {
  // The components are ints so that negative ones can be passed: -1 converts to the largest
  // unsigned value and is limited to 255. Alpha cannot be tested that way, as a negative one
  // selects the constructor.
  const struct {
    int red, green, blue, alpha;  // alpha < 0: the three-component constructor
    const char* hex;
    int warnings;
  } cases[] = {
      {300, 0, 0, -1, "#ff0000ff", 1},   {0, 0, 0, -1, "#000000ff", 0},
      {-1, 0, 0, -1, "#ff0000ff", 1},    {999, 999, 999, -1, "#ffffffff", 1},
      {10, 20, 30, 256, "#0a141eff", 1}, {256, 20, 30, 256, "#ff141eff", 1},
      {1, 2, 3, 4, "#01020304", 0},
  };
  for (const auto& c : cases) {
    // The capture must start before the construction, since the constructor itself warns.
    testing::internal::CaptureStderr();
    const KxColor color = c.alpha < 0 ? KxColor(c.red, c.green, c.blue) : KxColor(c.red, c.green, c.blue, c.alpha);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(color.ToHex(true), c.hex);
    EXPECT_EQ(Count(err, kLimited), c.warnings) << c.hex;
  }
}

TEST(Color, HexTextAndPacking) {
  const KxColor color(1, 2, 171, 5);
  EXPECT_EQ(color.ToHex(false), "#0102ab");
  EXPECT_EQ(color.ToHex(true), "#0102ab05");
  // Red 1 is the lowest byte and alpha 5 the highest.
  EXPECT_EQ(color.GetPacked(), 0x05ab0201u);
  EXPECT_EQ(KxColor().ToHex(true), "#ffffffff");
  // These differ in alpha alone, which equality must take into account.
  EXPECT_TRUE(KxColor(10, 10, 10, 255) != KxColor(10, 10, 10, 0));
  EXPECT_FALSE(KxColor(10, 10, 10) != KxColor(10, 10, 10, 255));
}

TEST(Color, SetText) {
  const std::string invalid = "KxColor::SetText(const std::string &text) - Invalid paramater";
  // Misshapen texts must keep the starting colour, while well-shaped ones with a bad digit must
  // end white. In "#0000gg" red and green have already been stored as 0 when blue fails, so that
  // row proves the reset.
  const struct {
    const char* text;
    bool ok;
    const char* result;  // starting from (1, 2, 3, 4)
    const char* message;
  } cases[] = {
      {"#FF8000", true, "#ff8000ff", nullptr},
      {"#ff800080", true, "#ff800080", nullptr},
      {"ff8000", false, "#01020304", "Invalid paramater 'ff8000'"},
      {"#ff80", false, "#01020304", "Invalid paramater '#ff80'"},
      {"#ff80000", false, "#01020304", "Invalid paramater '#ff80000'"},
      {"", false, "#01020304", "Empty paramater"},
      {"#gg0000", false, "#ffffffff", "Invalid paramater '#gg0000'"},
      {"#0000gg", false, "#ffffffff", "Invalid paramater '#0000gg'"},
      {"#102030zz", false, "#ffffffff", "Invalid paramater '#102030zz'"},
  };
  for (const auto& c : cases) {
    // Four different components, none of them 255, tell an untouched colour from a reset one and
    // show any swap.
    KxColor color(1, 2, 3, 4);
    testing::internal::CaptureStderr();
    EXPECT_EQ(color.SetText(c.text), c.ok) << c.text;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(color.ToHex(true), c.result) << c.text;
    // Without an expected message, nothing at all may be written to the error stream.
    if (c.message) {
      EXPECT_NE(err.find(std::string("Warning: KxColor::SetText(const std::string &text) - ") + c.message),
                std::string::npos)
          << err;
    } else {
      EXPECT_TRUE(err.empty()) << err;
    }
  }
  EXPECT_EQ(KxColor("#3a90ff").ToHex(true), "#3a90ffff");
}

TEST(Color, PaletteHasDistinctColoursAndOneTransparent) {
  const auto& palette = KxColorPalette();
  // Packed values include alpha, so transparent white and opaque white count as two colours.
  std::set<std::uint32_t> distinct;
  int transparent = 0;
  for (const KxColor& c : palette) {
    distinct.insert(c.GetPacked());
    if (c.GetAlpha() == 0) ++transparent;
  }
  // This also catches a missing palette entry: its default opaque white would duplicate the one
  // already listed.
  EXPECT_EQ(distinct.size(), KxPaletteSize);
  EXPECT_EQ(transparent, 1);
  EXPECT_EQ(palette[0].ToHex(true), "#000000ff");
  EXPECT_EQ(palette[56].ToHex(true), "#ffffff00");
  EXPECT_EQ(palette[60].ToHex(false), "#f6f675");
}

}  // namespace
}  // namespace KxSystem
