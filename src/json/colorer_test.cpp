/*
 * Checks the colour tables that KxColorer builds for a scheme number, and the rules for adding to
 * and comparing them. Each test builds its own colorers, so the tests share no state and may run
 * in any order. A colorer has separate maps for integer, double and string keys, and its value
 * types word decides which kinds of key AddColor accepts. The last test sets full equality beside
 * IsPlainMatch, which gives different answers depending on which side has entries.
 */
#include "json/colorer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace KxChem {
namespace {

using KxSystem::KxColor;

std::string Hex(const KxColor& c) { return c.ToHex(false); }

TEST(Colorer, DefaultColorer) {
  const KxColorer c;
  EXPECT_EQ(c.GetScheme(), -1);
  EXPECT_EQ(c.GetPropertyTag(), "");
  EXPECT_EQ(c.GetDefaultColor().ToHex(true), "#000000ff");
  EXPECT_EQ(c.GetValueTypes(), 7u);
  EXPECT_TRUE(c.GetDoubleColors().empty() && c.GetIntColors().empty() && c.GetStringColors().empty());
}

TEST(Colorer, SchemeDefaults) {
  // The value types word is a set of bits, as the rows show: 1 goes with integer entries, 2 with
  // doubles and 4 with strings. GenericData has 7, all three bits, although only its double map
  // starts filled.
  const struct {
    int scheme;
    std::size_t ints, doubles, strings;
    unsigned valueTypes;
    const char* defaultColor;
  } cases[] = {
      {KxColorScheme::Solid, 0, 0, 0, 0, "#ff0080"},
      {KxColorScheme::GenericData, 0, 3, 0, 7, "#ff0080"},
      {KxColorScheme::Amino, 20, 0, 0, 1, "#ff0080"},
      {KxColorScheme::BFactor, 0, 6, 0, 2, "#ff0080"},
      {KxColorScheme::Chain, 0, 0, 15, 4, "#ff0080"},
      {KxColorScheme::Element, 51, 0, 0, 1, "#ff0080"},
      {KxColorScheme::FormalCharge, 0, 3, 0, 2, "#ff0080"},
      {KxColorScheme::Occupancy, 0, 2, 0, 2, "#ff0080"},
      {KxColorScheme::PartialCharge, 0, 3, 0, 2, "#ff0080"},
      {KxColorScheme::ProteinSequence, 0, 4, 0, 2, "#ff0080"},
      {KxColorScheme::Residue, 25, 0, 0, 1, "#ff00ff"},
      {KxColorScheme::Shapely, 20, 0, 0, 1, "#ff0080"},
      {KxColorScheme::AltLocation, 0, 0, 6, 4, "#ff0080"},
      {KxColorScheme::SecondaryStructure, 3, 0, 0, 1, "#ff0080"},
      {KxColorScheme::ResidueHydrophobicity, 0, 3, 0, 2, "#ff0080"},
      {KxColorScheme::Electrostatic, 0, 3, 0, 2, "#ff0080"},
      {KxColorScheme::Grid, 0, 0, 0, 2, "#ff0080"},
      {KxColorScheme::HBondPotential, 0, 0, 0, 1, "#ff0080"},
      {KxColorScheme::AtomColorFormer, 0, 0, 0, 0, "#ff0080"},
      {KxColorScheme::AtomColor, 0, 0, 0, 0, "#ff0080"},
      {99, 0, 0, 0, 2, "#ff0080"},
      {-1, 0, 0, 0, 2, "#ff0080"},
  };
  for (const auto& c : cases) {
    // A number without a table, such as 99, is kept as the scheme, with empty maps. Passing -1
    // differs from the default constructor: both report scheme -1, but here the value types are 2
    // and the default colour is #ff0080, not 7 and black.
    const KxColorer colorer(c.scheme);
    EXPECT_EQ(colorer.GetScheme(), c.scheme);
    EXPECT_EQ(colorer.GetIntColors().size(), c.ints) << c.scheme;
    EXPECT_EQ(colorer.GetDoubleColors().size(), c.doubles) << c.scheme;
    EXPECT_EQ(colorer.GetStringColors().size(), c.strings) << c.scheme;
    EXPECT_EQ(colorer.GetValueTypes(), c.valueTypes) << c.scheme;
    EXPECT_EQ(Hex(colorer.GetDefaultColor()), c.defaultColor) << c.scheme;
    EXPECT_EQ(colorer.GetDefaultColor().GetAlpha(), 255);
  }
}

TEST(Colorer, SchemeEntries) {
  const KxColorer element(KxColorScheme::Element);
  const struct {
    int z;
    const char* color;
  } elements[] = {{0, "#ff8cff"}, {6, "#b4b4b4"}, {8, "#ff0000"}, {14, "#a00042"}, {26, "#aa00ff"},
                  {43, "#aa00ff"}, {88, "#a0a0ff"}, {87, "#00ffff"}, {35, "#aa0000"}};
  for (const auto& e : elements) EXPECT_EQ(Hex(element.GetIntColors().at(e.z)), e.color) << e.z;
  // These keys must be absent, so they are counted; at would throw for them.
  for (int z : {2, 10, 44, 53, 57, 80, 85, 89}) EXPECT_EQ(element.GetIntColors().count(z), 0u) << z;

  const KxColorer residue(KxColorScheme::Residue);
  EXPECT_EQ(Hex(residue.GetIntColors().at(1)), "#8cff8c");
  EXPECT_EQ(Hex(residue.GetIntColors().at(36)), "#ff8c4b");
  EXPECT_EQ(residue.GetIntColors().count(38), 0u);

  const KxColorer chain(KxColorScheme::Chain);
  EXPECT_EQ(Hex(chain.GetStringColors().at(" ")), "#00ffff");
  EXPECT_EQ(Hex(chain.GetStringColors().at("N")), "#88b3a1");
  EXPECT_EQ(chain.GetStringColors().count("a"), 0u);
  EXPECT_EQ(chain.GetStringColors().count("O"), 0u);

  const KxColorer bfactor(KxColorScheme::BFactor);
  // Double keys are matched exactly; 35.0 and 2.5 have exact binary forms, so the lookups do not
  // depend on rounding.
  EXPECT_EQ(Hex(bfactor.GetDoubleColors().at(35.0)), "#ffff00");
  const KxColorer hydro(KxColorScheme::ResidueHydrophobicity);
  EXPECT_EQ(Hex(hydro.GetDoubleColors().at(2.5)), "#643200");
}

TEST(Colorer, AddColorFollowsValueTypes) {
  KxColorer element(KxColorScheme::Element);
  EXPECT_FALSE(element.AddColor(1.5, KxColor(1, 2, 3)));
  EXPECT_FALSE(element.AddColor(std::string("C"), KxColor(1, 2, 3)));
  // Key 6 is already in the Element table, so its entry is replaced and the size stays 51.
  EXPECT_TRUE(element.AddColor(6, KxColor(1, 2, 3)));
  EXPECT_EQ(Hex(element.GetIntColors().at(6)), "#010203");
  EXPECT_EQ(element.GetIntColors().size(), 51u);

  KxColorer solid(KxColorScheme::Solid);
  EXPECT_FALSE(solid.AddColor(1, KxColor()));
  EXPECT_FALSE(solid.AddColor(1.0, KxColor()));
  EXPECT_FALSE(solid.AddColor(std::string("A"), KxColor()));

  KxColorer any;
  EXPECT_TRUE(any.AddColor(-0.5, KxColor()));
  EXPECT_TRUE(any.AddColor(std::string("A"), KxColor()));
  // NaN is unequal even to itself, so it could not be found again as a key. It is refused although
  // this colorer takes doubles, which leaves -0.5 as the one entry.
  EXPECT_FALSE(any.AddColor(std::nan(""), KxColor()));
  EXPECT_EQ(any.GetDoubleColors().size(), 1u);
}

TEST(Colorer, EqualityAndPlainMatch) {
  const KxColorer chain(KxColorScheme::Chain);
  KxColorer same(KxColorScheme::Chain);
  EXPECT_TRUE(chain == same);
  same.AddColor(std::string("Z"), KxColor(9, 9, 9));
  EXPECT_FALSE(chain == same);

  KxColorer plain;  // scheme -1, no maps
  KxColorer rich;
  rich.AddColor(3, KxColor());
  EXPECT_TRUE(plain.IsPlainMatch(rich));   // the other's maps are not looked at
  EXPECT_FALSE(rich.IsPlainMatch(plain));  // entries of its own
  KxColorer tagged;
  tagged.SetPropertyTag("charge");
  EXPECT_FALSE(plain.IsPlainMatch(tagged));
  KxColorer tinted;
  // One step of alpha away from the default #000000ff, so both comparisons must take alpha into
  // account.
  tinted.SetDefaultColor(KxColor(0, 0, 0, 254));
  EXPECT_FALSE(plain.IsPlainMatch(tinted));
  EXPECT_FALSE(plain == tinted);
}

}  // namespace
}  // namespace KxChem
