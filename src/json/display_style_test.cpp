/*
 * Checks Kx3DMolStyle in memory, without JSON: which ids each setter accepts, what clearing leaves
 * behind, when styles are equal, and how two styles are merged. The local Style helper builds
 * integer settings from a list, and texts and colorers are added by hand. Expected results are
 * mostly whole styles, so a setting too many fails a check as surely as one missing.
 */
#include "json/display_style.h"

#include <gtest/gtest.h>

namespace KxChem {
namespace display_style_test {

using S = KxStyleSetting;

// The answer of SetInt is not checked, so a pair whose id is no integer setting is dropped
// silently. For a repeated id the last value stays.
Kx3DMolStyle Style(std::initializer_list<std::pair<unsigned, int>> ints) {
  Kx3DMolStyle s;
  for (const auto& [id, value] : ints) s.SetInt(id, value);
  return s;
}

TEST(DisplayStyle, SettingsAndTheirKinds) {
  Kx3DMolStyle s;
  EXPECT_FALSE(s.HasSettings());
  EXPECT_TRUE(s.SetInt(S::AtomStyle, 4));
  EXPECT_TRUE(s.SetInt(S::LabelPrecision, -7));
  EXPECT_TRUE(s.SetText(S::LabelDataTag, "charge"));
  EXPECT_TRUE(s.SetColorer(S::LabelColorer, KxColorer(KxColorScheme::Chain)));
  // An id of another kind, or none, is refused and sets nothing.
  EXPECT_FALSE(s.SetInt(S::LabelText, 1));
  EXPECT_FALSE(s.SetText(S::AtomStyle, "x"));
  EXPECT_FALSE(s.SetColorer(S::LabelPrecision, KxColorer()));
  // 11 and 69 lie one past the last integer id, 10, and the last colorer id, 68.
  EXPECT_FALSE(s.SetInt(11, 1));
  EXPECT_FALSE(s.SetColorer(69, KxColorer()));
  // Four setters succeeded above, so the refused calls have added no bit.
  EXPECT_EQ(s.GetMask().CountBits(), 4);
  EXPECT_TRUE(s.IsSet(S::AtomStyle) && s.IsSet(S::LabelPrecision) && s.IsSet(S::LabelDataTag) &&
              s.IsSet(S::LabelColorer));
  // An id beyond the 96 bits of the mask can be asked for and is simply not set.
  EXPECT_FALSE(s.IsSet(500));
  EXPECT_EQ(s.GetInt(S::LabelPrecision), -7);
  EXPECT_EQ(s.GetText(S::LabelDataTag), "charge");
  EXPECT_EQ(s.GetColorer(S::LabelColorer).GetStringColors().size(), 15u);

  s.ClearSetting(S::LabelColorer);
  s.ClearSetting(S::AtomStyle);
  s.ClearSetting(40);  // no such setting: nothing happens
  EXPECT_FALSE(s.IsSet(S::LabelColorer) || s.IsSet(S::AtomStyle));
  EXPECT_EQ(s.GetInt(S::AtomStyle), 0);
  EXPECT_TRUE(s.GetColorer(S::LabelColorer) == KxColorer());
  // LabelPrecision and LabelDataTag are left of the four.
  EXPECT_EQ(s.GetMask().CountBits(), 2);
}

TEST(DisplayStyle, CopiesAreDeep) {
  Kx3DMolStyle a;
  a.SetColorer(S::AtomColorer, KxColorer(KxColorScheme::Element));
  Kx3DMolStyle b = a;
  KxColorer changed = b.GetColorer(S::AtomColorer);
  changed.AddColor(6, KxSystem::KxColor(1, 1, 1));
  b.SetColorer(S::AtomColorer, changed);
  // If the copies shared one map, this would show #010101.
  EXPECT_EQ(a.GetColorer(S::AtomColorer).GetIntColors().at(6).ToHex(false), "#b4b4b4");
  EXPECT_FALSE(a == b);
}

TEST(DisplayStyle, Comparison) {
  EXPECT_TRUE(Style({}) == Style({}));
  EXPECT_TRUE(Style({{S::AtomStyle, 2}, {S::HydrogenVis, 1}}) == Style({{S::HydrogenVis, 1}, {S::AtomStyle, 2}}));
  EXPECT_FALSE(Style({{S::AtomStyle, 2}}) == Style({{S::AtomStyle, 3}}));
  EXPECT_FALSE(Style({{S::AtomStyle, 0}}) == Style({}));  // set to the cleared value is still set

  // Stored values of unset settings never count.
  Kx3DMolStyle cleared = Style({{S::SurfaceAlpha, 50}});
  cleared.ClearSetting(S::SurfaceAlpha);
  EXPECT_TRUE(cleared == Style({}));
  EXPECT_TRUE(Style({{S::AtomStyle, 1}}).SameSetting(S::HydrogenVis, Style({})));
  EXPECT_FALSE(Style({{S::AtomStyle, 1}}).SameSetting(S::AtomStyle, Style({})));

  Kx3DMolStyle t1, t2;
  t1.SetText(S::LabelText, "a");
  t2.SetText(S::LabelText, "A");
  EXPECT_FALSE(t1 == t2);
}

TEST(DisplayStyle, OverlayFillFromAndClearMatching) {
  Kx3DMolStyle base = Style({{S::AtomStyle, 1}, {S::HydrogenVis, 2}});
  // AtomStyle is set in both and takes the new 4, ProteinStyle is added, and HydrogenVis, which
  // the overlay lacks, keeps its 2.
  base.Overlay(Style({{S::AtomStyle, 4}, {S::ProteinStyle, 1}}));
  EXPECT_TRUE(base == Style({{S::AtomStyle, 4}, {S::HydrogenVis, 2}, {S::ProteinStyle, 1}}));

  Kx3DMolStyle own = Style({{S::AtomStyle, 3}});
  // The opposite preference to Overlay: AtomStyle keeps its own 3 and only the missing SurfaceType
  // is taken.
  own.FillFrom(Style({{S::AtomStyle, 2}, {S::SurfaceType, 1}}));
  EXPECT_TRUE(own == Style({{S::AtomStyle, 3}, {S::SurfaceType, 1}}));

  // A colorer with entries of its own stays, even under the same scheme; a plain one is replaced.
  Kx3DMolStyle defaults;
  defaults.SetColorer(S::AtomColorer, KxColorer(KxColorScheme::Element));
  KxColorer withEntry;
  withEntry.AddColor(6, KxSystem::KxColor(1, 2, 3));
  Kx3DMolStyle rich, plain;
  rich.SetColorer(S::AtomColorer, withEntry);
  plain.SetColorer(S::AtomColorer, KxColorer());
  Kx3DMolStyle plainDefaults;
  plainDefaults.SetColorer(S::AtomColorer, KxColorer());
  plainDefaults.SetInt(S::AtomStyle, 2);
  rich.FillFrom(defaults);
  EXPECT_TRUE(rich.GetColorer(S::AtomColorer) == withEntry);
  KxColorer richer = withEntry;
  richer.AddColor(7, KxSystem::KxColor(4, 5, 6));
  // Replaces the plain colorer set above. It still shares scheme, tag and default colour with the
  // one in plain and differs only in its entries.
  plainDefaults.SetColorer(S::AtomColorer, richer);
  plain.FillFrom(plainDefaults);
  EXPECT_TRUE(plain.GetColorer(S::AtomColorer) == richer);  // plain match: the maps come over
  EXPECT_EQ(plain.GetInt(S::AtomStyle), 2);

  Kx3DMolStyle drop = Style({{S::AtomStyle, 4}, {S::HydrogenVis, 1}, {S::SurfaceType, 2}});
  // AtomStyle is 4 in both and goes. SurfaceType stays because 2 is not 3, and HydrogenVis stays
  // because the other style does not set it.
  drop.ClearMatching(Style({{S::AtomStyle, 4}, {S::SurfaceType, 3}}), false);
  EXPECT_TRUE(drop == Style({{S::HydrogenVis, 1}, {S::SurfaceType, 2}}));
  // With all true the values no longer matter, so SurfaceType 2 is cleared by a 3.
  drop.ClearMatching(Style({{S::SurfaceType, 3}}), true);
  EXPECT_TRUE(drop == Style({{S::HydrogenVis, 1}}));
  // The style is its own argument here: each setting equals itself, so the last one goes too.
  drop.ClearMatching(drop, false);
  EXPECT_FALSE(drop.HasSettings());
}

}  // namespace display_style_test
}  // namespace KxChem
