/*
 * Checks the JSON form of KxColorer in both directions, with the warnings each direction gives.
 * Written text comes from WrittenJSON and is compared with literals; text to be read goes through
 * ReadColorer, which parses it and calls ReadJSON under the setting name "atomcolorer". The
 * round-trip test joins the two paths and compares with operator==. The tests share no state, so
 * their order does not matter. The literals spell out default colours and entry counts, so a
 * change to the scheme tables has to be matched here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "json/colorer.h"
#include "json/json_document.h"
#include "json/json_rapidjson.h"
#include "json/json_test_util.h"
#include "json/style_test_util.h"

namespace KxChem {
namespace colorer_json_test {

using KxStyleTest::WrittenJSON;
using KxSystem::KxColor;

// Reads text as the colorer of "atomcolorer" into colorer; the warnings go to warnings.
bool ReadColorer(const std::string& text, KxColorer& colorer, std::string& warnings) {
  // The document is local, so the colorer must not keep references into it after the read.
  KxSystem::KxJSONDocument document;
  bool ok = false;
  warnings = KxJSONTest::Warnings([&] {
    // A parse failure skips ReadJSON and gives false, the same result as a refused colorer; the
    // warnings tell the two apart.
    ok = KxSystem::KxParseJSONDocument(document, text.c_str()) &&
         colorer.ReadJSON(KxSystem::KxAsJSONValue(document), "atomcolorer");
  });
  return ok;
}

TEST(ColorerJSON, Writes) {
  KxColorer solid(KxColorScheme::Solid);
  solid.SetDefaultColor(KxColor(1, 2, 3, 4));
  KxColorer generic(KxColorScheme::GenericData);
  generic.SetPropertyTag("charge");
  // The int literal picks the integer overload, so this entry lands beside the three default
  // doubles and not among them. It is written as 4294967294, which is 2 to the power 32 less 2.
  generic.AddColor(-2, KxColor(0, 0, 0));
  generic.AddColor(std::string("b\"<"), KxColor(1, 1, 1));
  KxColorer plain;
  plain.AddColor(-3, KxColor(9, 9, 9));
  // Entries of a kind the value types no longer allow are not written; an empty "colormap"
  // would not read back.
  KxColorer narrowed = plain;
  // With scheme None this leaves only the double kind. The integer entry -3 stays in the map,
  // which is what the case needs: an entry present but not written.
  narrowed.SetValueTypes();
  // A value that is not finite has no JSON form: its entry is left out, with a warning, and a
  // map of nothing else is no "colormap" at all.
  KxColorer infinite;
  // AddColor refuses NaN but not infinity, so the entry really is in the map when the writer meets
  // it.
  infinite.AddColor(HUGE_VAL, KxColor(1, 1, 1));
  KxColorer mixed = plain;
  // Negative infinity sorts ahead of 0.25, so the writer has to pass over the first entry and
  // still open the "colormap" for the second.
  mixed.AddColor(-HUGE_VAL, KxColor(1, 1, 1));
  mixed.AddColor(0.25, KxColor(2, 2, 2));
  // The colorer made with 99 and the default-constructed ones both write "Unknown", but only the
  // former went through SetSchemeDefaults: it has "#ff0080ff" where the others have opaque black.
  const struct {
    KxColorer colorer;
    const char* text;
    bool refused = false;  // an entry is left out with a warning
  } cases[] = {
      {solid, R"({"colorscheme":"solid","defaultcolor":"#01020304"})"},
      {generic, R"({"colorscheme":"genericdata","propertytag":"charge","defaultcolor":"#ff0080ff","colormap":[)"
                R"({"valuetype":"double","value":0.0,"color":"#ff0000ff"},)"
                R"({"valuetype":"double","value":0.5,"color":"#ffffffff"},)"
                R"({"valuetype":"double","value":1.0,"color":"#0000ffff"},)"
                R"({"valuetype":"integer","value":4294967294,"color":"#000000ff"},)"
                R"({"valuetype":"string","value":"b\"<","color":"#010101ff"}]})"},
      // No scheme: "Unknown"; -3 is written the way it is read, as an unsigned number.
      {plain, R"({"colorscheme":"Unknown","defaultcolor":"#000000ff","colormap":[)"
              R"({"valuetype":"integer","value":4294967293,"color":"#090909ff"}]})"},
      {KxColorer(KxColorScheme::AtomColorFormer), R"({"colorscheme":"atomcolor","defaultcolor":"#ff0080ff"})"},
      {narrowed, R"({"colorscheme":"Unknown","defaultcolor":"#000000ff"})"},
      {KxColorer(99), R"({"colorscheme":"Unknown","defaultcolor":"#ff0080ff"})"},
      {infinite, R"({"colorscheme":"Unknown","defaultcolor":"#000000ff"})", true},
      {mixed, R"({"colorscheme":"Unknown","defaultcolor":"#000000ff","colormap":[)"
              R"({"valuetype":"double","value":0.25,"color":"#020202ff"},)"
              R"({"valuetype":"integer","value":4294967293,"color":"#090909ff"}]})",
       true},
  };
  for (const auto& c : cases) {
    std::string text;
    const std::string warnings = KxJSONTest::Warnings([&] { text = WrittenJSON(c.colorer); });
    EXPECT_EQ(text, c.text);
    // Checked both ways: a case marked refused must warn, and the others must not give this
    // warning.
    EXPECT_EQ(warnings.find("JSON: colormap value ") != std::string::npos, c.refused) << c.text << warnings;
  }

  // Every default entry of the element scheme, ascending, as integers.
  const std::string element = WrittenJSON(KxColorer(KxColorScheme::Element));
  // rfind with position 0 matches only at the start, so this is a prefix test. Key 3 follows 1
  // directly because the scheme has no entry for 2.
  EXPECT_EQ(element.rfind(R"({"colorscheme":"element","defaultcolor":"#ff0080ff","colormap":[)"
                          R"({"valuetype":"integer","value":0,"color":"#ff8cffff"},)"
                          R"({"valuetype":"integer","value":1,"color":"#ffffffff"},)"
                          R"({"valuetype":"integer","value":3,"color":"#00ffffff"},)",
                          0),
            0u)
      << element;
  size_t entries = 0;
  for (size_t at = element.find("\"valuetype\":\"integer\""); at != std::string::npos;
       at = element.find("\"valuetype\":\"integer\"", at + 1))
    ++entries;
  // 23 single elements and 28 from the six wider ranges of the element table: 2 + 3 + 4 + 4 + 10 +
  // 5.
  EXPECT_EQ(entries, 51u);
  EXPECT_EQ(element.find("double"), std::string::npos);
  // 88 is the highest key; the closing brackets in the text show that nothing follows it.
  EXPECT_NE(element.find(R"({"valuetype":"integer","value":88,"color":"#a0a0ffff"}]})"), std::string::npos);
}

TEST(ColorerJSON, WrittenColorersReadBack) {
  KxColorer generic(KxColorScheme::GenericData);
  generic.SetPropertyTag("");
  // An alpha of 10 is written as "0a", so a lost leading zero or a dropped alpha would show in the
  // comparison.
  generic.AddColor(-2, KxColor(0, 0, 0, 10));
  generic.AddColor(std::string("x"), KxColor(1, 1, 1));
  // The read value must equal the written one exactly, since doubles are map keys and operator==
  // compares them without tolerance.
  generic.AddColor(1e300, KxColor(2, 2, 2));
  KxColorer chain(KxColorScheme::Chain);
  // The chain scheme has no default for "Z". The entry can come back only from the text, not from
  // the defaults laid down by the reader.
  chain.AddColor(std::string("Z"), KxColor(5, 6, 7));
  chain.SetDefaultColor(KxColor(1, 2, 3, 0));
  // Only schemes whose keyword reads as the same number fit here. AtomColorFormer would come back
  // as 200 and a scheme without a keyword as element, and neither would compare equal.
  for (const KxColorer& colorer : {generic, chain, KxColorer(KxColorScheme::Element), KxColorer(KxColorScheme::Residue),
                                   KxColorer(KxColorScheme::Solid), KxColorer(KxColorScheme::AtomColor)}) {
    KxColorer back;
    std::string warnings;
    ASSERT_TRUE(ReadColorer(WrittenJSON(colorer), back, warnings)) << WrittenJSON(colorer) << warnings;
    EXPECT_EQ(warnings, "");
    // Equality takes in the value types and all three maps, so it also shows that the reader's
    // defaults add nothing the written colorer lacked.
    EXPECT_TRUE(back == colorer) << WrittenJSON(colorer) << "\n" << WrittenJSON(back);
  }
}

TEST(ColorerJSON, Reads) {
  // For a refused text, scheme and defaultColor are placeholders that the loop does not look at.
  const struct {
    const char* text;
    bool ok;
    int scheme;
    const char* defaultColor;  // after a successful read
    const char* warning;       // the start of the warnings
  } cases[] = {
      {R"({"colorscheme":"chain"})", true, 5, "#ff0080ff", ""},
      {R"({"colorscheme":"Element"})", true, 6, "#ff0080ff",
       "Warning: atomcolorer.colorscheme has incorrect value Element, setting to atomcolorer.element\n"},
      {R"({"colorscheme":"Unknown"})", true, 6, "#ff0080ff",
       "Warning: atomcolorer.colorscheme has incorrect value Unknown, setting to atomcolorer.element\n"},
      {R"({"colorscheme":"atomcolor"})", true, 200, "#ff0080ff", ""},
      {R"({})", false, 0, nullptr, "Warning: JSON: missing required attribute, key: colorscheme\n"},
      {R"({"colorscheme":6})", false, 0, nullptr, "Warning: JSON: expects type of: string, key: colorscheme\n"},
      {R"({"colorscheme":"genericdata"})", false, 0, nullptr,
       "Warning: JSON: missing required attribute, key: propertytag\n"},
      {R"({"colorscheme":"chain","propertytag":"p"})", true, 5, "#ff0080ff", ""},
      {R"({"colorscheme":"chain","propertytag":1})", false, 0, nullptr,
       "Warning: JSON: expects type of: string, key: propertytag\n"},
      {R"({"colorscheme":"solid","defaultcolor":"#102030"})", true, 1, "#102030ff", ""},
      {R"({"colorscheme":"solid","defaultcolor":"#10203040"})", true, 1, "#10203040", ""},
      {R"({"colorscheme":"solid","defaultcolor":"#12345"})", false, 0, nullptr,
       "Warning: atomcolorer.defaultcolor invalid html hexadecimal color\n"},
      {R"({"colorscheme":"solid","defaultcolor":"#1234567g"})", false, 0, nullptr,
       "Warning: atomcolorer.defaultcolor invalid html hexadecimal color\n"},
      // Passes the length check; the colour text itself is refused and white stays.
      {R"({"colorscheme":"solid","defaultcolor":"#1234567"})", true, 1, "#ffffffff", "Warning: KxColor::SetText"},
      {R"({"colorscheme":"solid","defaultcolor":"x123456"})", true, 1, "#ffffffff", "Warning: KxColor::SetText"},
      {R"({"colorscheme":"solid","colormap":[]})", false, 0, nullptr,
       "Warning: atomcolorer.colormap must have at least one entry\n"},
      {R"({"colorscheme":"solid","colormap":{}})", false, 0, nullptr,
       "Warning: JSON: must be an array type, key: colormap\n"},
      {R"({"colorscheme":"solid","colormap":[1]})", false, 0, nullptr,
       "Warning: JSON: must be an object type, key: colormap\n"},
      {R"({"colorscheme":"element","colormap":[{"valuetype":"integer","value":-3,"color":"#000000"}]})", false, 0,
       nullptr, "Warning: JSON: expects type of: unsigned, key: value\n"},
      {R"({"colorscheme":"element","colormap":[{"valuetype":"integer","color":"#000000"}]})", false, 0, nullptr,
       "Warning: JSON: missing required attribute, key: value\n"},
      {R"({"colorscheme":"element","colormap":[{"value":1,"color":"#000000"}]})", false, 0, nullptr,
       "Warning: JSON: missing required attribute, key: valuetype\n"},
      {R"({"colorscheme":"element","colormap":[{"valuetype":"integer","value":1}]})", false, 0, nullptr,
       "Warning: JSON: missing required attribute, key: color\n"},
      {R"({"colorscheme":"element","colormap":[{"valuetype":"double","value":"x","color":"#000000"}]})", false, 0,
       nullptr, "Warning: JSON: expects type of: Double, key: value\n"},
      // Refused by the scheme's value types, or of no known value type: dropped silently.
      {R"({"colorscheme":"element","colormap":[{"valuetype":"double","value":1.5,"color":"#000000"},)"
       R"({"valuetype":"text","value":[],"color":"#000000"}]})",
       true, 6, "#ff0080ff", ""},
  };
  for (const auto& c : cases) {
    // No case names Shapely, so a successful read has to replace the scheme, and a failed one that
    // changed anything shows against the copy in before.
    KxColorer colorer(KxColorScheme::Shapely);
    const KxColorer before = colorer;
    std::string warnings;
    EXPECT_EQ(ReadColorer(c.text, colorer, warnings), c.ok) << c.text;
    // Only the start is compared, which lets the SetText cases leave out the rest of that message.
    EXPECT_EQ(warnings.rfind(c.warning, 0), 0u) << c.text << "\n" << warnings;
    // An empty prefix matches whatever was warned, so the cases that expect silence need this
    // exact check.
    if (c.warning[0] == '\0') { EXPECT_EQ(warnings, "") << c.text; }
    if (!c.ok) {
      EXPECT_TRUE(colorer == before) << c.text;
      // Needed before the checks below: defaultColor is null in the refused cases, and comparing a
      // std::string with a null pointer is undefined.
      continue;
    }
    EXPECT_EQ(colorer.GetScheme(), c.scheme) << c.text;
    EXPECT_EQ(colorer.GetDefaultColor().ToHex(true), c.defaultColor) << c.text;
  }
}

TEST(ColorerJSON, EntriesLaidOverTheSchemeDefaults) {
  KxColorer colorer;
  std::string warnings;
  ASSERT_TRUE(ReadColorer(R"({"colorscheme":"element","colormap":[)"
                          R"({"valuetype":"integer","value":6,"color":"#010203"},)"
                          R"({"valuetype":"integer","value":200,"color":"#0a0b0c0d"},)"
                          R"({"valuetype":"string","value":"C","color":"#000000"}]})",
                          colorer, warnings));
  // The 51 default entries and the new key 200. Key 6 was there already and is only recoloured,
  // and the text entry "C" is dropped.
  EXPECT_EQ(colorer.GetIntColors().size(), 52u);
  // Six digits leave the alpha at ff, while the eight digits of the next entry bring their own
  // alpha, 0d.
  EXPECT_EQ(colorer.GetIntColors().at(6).ToHex(true), "#010203ff");
  EXPECT_EQ(colorer.GetIntColors().at(200).ToHex(true), "#0a0b0c0d");
  // Not named in the text, so the scheme's own colour must still be there.
  EXPECT_EQ(colorer.GetIntColors().at(7).ToHex(true), "#0000ffff");
  EXPECT_TRUE(colorer.GetStringColors().empty());
  EXPECT_EQ(colorer.GetPropertyTag(), "");
  // 1 is the Integer bit alone: reading entries of other kinds does not widen what the scheme
  // allows.
  EXPECT_EQ(colorer.GetValueTypes(), 1u);
}

}  // namespace colorer_json_test
}  // namespace KxChem
