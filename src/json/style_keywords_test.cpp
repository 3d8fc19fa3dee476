/*
 * Checks the keyword lookups in both directions for schemes, settings and integer values. Each
 * table-driven test looks a number up by name and a name up by number, then tries inputs that have
 * no match. Output variables start at values the tables do not expect, so that a lookup that wrote
 * nothing, or wrote on failure, shows up.
 */
#include "json/style_keywords.h"

#include <gtest/gtest.h>

#include <string>

#include "json/display_style.h"

namespace KxChem {
namespace style_keywords_test {

using S = KxStyleSetting;

TEST(StyleKeywords, SchemesBothWays) {
  const KxStyleKeywords& k = KxStyleKeywords::Get();
  const struct {
    int scheme;
    const char* name;
    // Differs from scheme in one row: 108 is written as "atomcolor", which reads back as 200.
    int readsAs;
  } cases[] = {
      {1, "solid", 1},
      {2, "genericdata", 2},
      {5, "chain", 5},
      {6, "element", 6},
      {15, "residuehydrophobicity", 15},
      {100, "concavity", 100},
      {107, "surfacepotential", 107},
      {108, "atomcolor", 200},
      {200, "atomcolor", 200},
  };
  for (const auto& c : cases) {
    ASSERT_NE(k.SchemeName(c.scheme), nullptr) << c.scheme;
    EXPECT_STREQ(k.SchemeName(c.scheme), c.name);
    int scheme = 0;
    EXPECT_TRUE(k.SchemeNumber(c.name, scheme));
    EXPECT_EQ(scheme, c.readsAs) << c.name;
  }
  // These are the neighbours of the named ranges 1 to 15, 100 to 108 and 200, plus -1.
  for (int unnamed : {-1, 0, 16, 99, 109, 199, 201}) EXPECT_EQ(k.SchemeName(unnamed), nullptr) << unnamed;
  // A failed lookup must leave this 42 in place. The names tried differ from real ones by case or
  // a trailing space, or are empty or unknown.
  int scheme = 42;
  for (const char* unknown : {"Element", "", "atomcolor ", "Unknown"}) {
    EXPECT_FALSE(k.SchemeNumber(unknown, scheme)) << unknown;
    EXPECT_EQ(scheme, 42);
  }
}

TEST(StyleKeywords, SettingsBothWays) {
  const KxStyleKeywords& k = KxStyleKeywords::Get();
  const struct {
    unsigned id;
    const char* name;
  } cases[] = {
      {S::AtomStyle, "atomstyle"},       {S::AtomInteraction, "atominteraction"},
      {S::SurfaceAlpha, "surfacealpha"}, {S::LabelPrecision, "labelprecision"},
      {S::LabelText, "labeltext"},       {S::LabelDataTag, "labeldatatag"},
      {S::AtomColorer, "atomcolorer"},   {S::LabelColorer, "labelcolorer"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(k.SettingName(c.id), c.name);
    unsigned id = 999;
    EXPECT_TRUE(k.SettingId(c.name, id));
    EXPECT_EQ(id, c.id);
  }
  unsigned named = 0;
  // The highest named id is 68, so the loop passes over every name: 11 integer, 2 text and 5
  // colorer settings make 18.
  for (unsigned id = 0; id < 96; ++id)
    if (k.SettingName(id)) ++named;
  EXPECT_EQ(named, 18u);
  // Mostly the ids just outside the three groups, such as 11 and 31 between the integer and text
  // settings.
  for (unsigned unnamed : {11u, 31u, 34u, 63u, 69u, 95u, 1000u}) EXPECT_EQ(k.SettingName(unnamed), nullptr);
  unsigned id = 0;
  EXPECT_FALSE(k.SettingId("AtomStyle", id));
}

TEST(StyleKeywords, NamedValues) {
  const KxStyleKeywords& k = KxStyleKeywords::Get();
  const struct {
    unsigned setting;
    int value;
    const char* name;
  } cases[] = {
      {S::AtomStyle, 1, "ballandstick"}, {S::AtomStyle, 2, "cpk"},         {S::AtomStyle, 6, "hidden"},
      {S::AtomInteraction, 0, "off"},    {S::AtomInteraction, 8, "bumps"}, {S::HydrogenVis, 1, "polar"},
      {S::ProteinStyle, 3, "backbone"},  {S::SurfaceType, 3, "vdw"},       {S::SurfaceStyle, 3, "points"},
      {S::LabelType, 0, "off"},          {S::LabelType, 24, "kxchemidx"},  {S::LabelType, 28, "moltitle"},
      {S::GridType, 1, "electrostatic"}, {S::ContourStyle, 0, "hidden"},   {S::ContourStyle, 3, "cloud"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(k.ValueName(c.setting, c.value), c.name) << c.setting << " " << c.value;
    int value = -7;
    EXPECT_TRUE(k.NamedValue(c.setting, c.name, value));
    EXPECT_EQ(value, c.value);
  }
  // The range reaches past both ends of the named values 0 to 28, so the count of 29 also rules
  // out extra names in -1 to 39.
  int labelNames = 0;
  for (int v = -1; v < 40; ++v)
    if (k.ValueName(S::LabelType, v)) ++labelNames;
  EXPECT_EQ(labelNames, 29);

  // No names: combined bits, values outside the lists, plain-number settings, text settings.
  const struct {
    // Interaction 3 is bits 1 and 2 together: each has a name, but the pair has none. LabelText
    // has an id beyond the integer settings and exercises the bounds check in ValueName.
    unsigned setting;
    int value;
  } unnamed[] = {{S::AtomInteraction, 3}, {S::AtomStyle, 0},    {S::SurfaceStyle, 0},   {S::GridType, 0},
                 {S::LabelType, 29},      {S::SurfaceAlpha, 0}, {S::LabelPrecision, 2}, {S::LabelText, 0}};
  for (const auto& c : unnamed) EXPECT_EQ(k.ValueName(c.setting, c.value), nullptr) << c.setting << " " << c.value;
  int value = 0;
  EXPECT_FALSE(k.NamedValue(S::AtomStyle, "CPK", value));
  EXPECT_FALSE(k.NamedValue(S::SurfaceAlpha, "off", value));
  // "off" is a word for several other settings, so this shows that names are looked up per
  // setting.
  EXPECT_FALSE(k.NamedValue(S::AtomStyle, "off", value));
}

}  // namespace style_keywords_test
}  // namespace KxChem
