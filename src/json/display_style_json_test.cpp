/*
 * Checks the JSON form of display styles in three ways: the exact text written, the settings and
 * warnings that result from given texts, and a round trip through both. ReadStyle joins parsing,
 * reading and the capture of warnings for the last two. Expected texts are compared whole, so
 * member order, spacing and the wording of warnings all count.
 */
#include <gtest/gtest.h>

#include <string>

#include "json/display_style.h"
#include "json/json_document.h"
#include "json/json_rapidjson.h"
#include "json/json_test_util.h"
#include "json/style_test_util.h"

namespace KxChem {
namespace display_style_json_test {

using S = KxStyleSetting;
using KxStyleTest::Style;
using KxStyleTest::WrittenJSON;

bool ReadStyle(const std::string& text, Kx3DMolStyle& style, std::string& warnings) {
  KxSystem::KxJSONDocument document;
  bool ok = false;
  warnings = KxJSONTest::Warnings([&] {
    // Both steps run inside the capture, so warnings from either are collected. A text that does
    // not parse never reaches ReadJSON, and ok is then false.
    ok = KxSystem::KxParseJSONDocument(document, text.c_str()) && style.ReadJSON(KxSystem::KxAsJSONValue(document));
  });
  return ok;
}

TEST(DisplayStyleJSON, Writes) {
  Kx3DMolStyle texts = Style({{S::AtomStyle, 4}});
  texts.SetText(S::LabelText, "x");
  // Set out of id order on purpose: the expected text has atomstyle (0), labeltype (7),
  // labeldatatag (33), atomcolorer (64) and surfacecolorer (66). AtomStyle 0 is set, so it is
  // written, as "0" because that value has no name.
  Kx3DMolStyle colorers = Style({{S::LabelType, 12}, {S::AtomStyle, 0}});
  colorers.SetColorer(S::SurfaceColorer, KxColorer(KxColorScheme::Solid));
  colorers.SetText(S::LabelDataTag, "a\"b");
  colorers.SetColorer(S::AtomColorer, KxColorer(KxColorScheme::AtomColor));
  const struct {
    Kx3DMolStyle style;
    const char* text;
  } cases[] = {
      {Kx3DMolStyle(), "{}"},
      {texts, R"({"atomstyle":"stick","labeltext":"x"})"},
      // Plain numbers, combined bits and values without a name are unsigned decimal texts.
      {Style({{S::SurfaceAlpha, 50}}), R"({"surfacealpha":"50"})"},
      {Style({{S::AtomInteraction, 3}, {S::HydrogenVis, 2}}), R"({"atominteraction":"3","hydrogenvis":"all"})"},
      {Style({{S::AtomInteraction, 8}, {S::LabelPrecision, -1}}),
       R"({"atominteraction":"bumps","labelprecision":"4294967295"})"},
      {Style({{S::SurfaceStyle, 0}, {S::GridType, 1}, {S::ContourStyle, 0}}),
       R"({"surfacestyle":"0","gridtype":"electrostatic","contourstyle":"hidden"})"},
      {colorers, R"({"atomstyle":"0","labeltype":"residueinfo","labeldatatag":"a\"b",)"
                 R"("atomcolorer":{"colorscheme":"atomcolor","defaultcolor":"#ff0080ff"},)"
                 R"("surfacecolorer":{"colorscheme":"solid","defaultcolor":"#ff0080ff"}})"},
  };
  for (const auto& c : cases) EXPECT_EQ(WrittenJSON(c.style), c.text);
}

TEST(DisplayStyleJSON, Reads) {
  Kx3DMolStyle colored;
  // Expected for the scheme name "Element", which is not accepted in that case: the read warns,
  // falls back to the element scheme and still succeeds.
  colored.SetColorer(S::ProteinColorer, KxColorer(KxColorScheme::Element));
  // Number texts may have blanks around them and a plus sign, but no minus: "-1" is refused
  // although 4294967295 stores the same value. 4294967296 is one past the largest unsigned 32-bit
  // number. Value names are case sensitive, so "cpk" is read and "CPK" is not.
  const struct {
    const char* text;
    bool ok;
    Kx3DMolStyle style;   // after a successful read
    const char* warning;  // all the warnings
  } cases[] = {
      {R"({"atomstyle":"cpk"})", true, Style({{S::AtomStyle, 2}}), ""},
      {R"({"atomstyle":"2"})", true, Style({{S::AtomStyle, 2}}), ""},
      {R"({"atomstyle":" +2\t"})", true, Style({{S::AtomStyle, 2}}), ""},
      {R"({"atominteraction":"3","surfacealpha":"50"})", true, Style({{S::AtomInteraction, 3}, {S::SurfaceAlpha, 50}}),
       ""},
      // Every 32-bit value may be stored, -1 among them.
      {R"({"labelprecision":"4294967295","labeltype":"2147483648"})", true,
       Style({{S::LabelPrecision, -1}, {S::LabelType, INT32_MIN}}), ""},
      {R"({"hydrogenvis":"all","unknown":5})", true, Style({{S::HydrogenVis, 2}}), ""},
      {R"({"atomstyle":"CPK"})", false, {}, "Warning: stylelist.atomstyle has an invalid value\n"},
      {R"({"atomstyle":"-1"})", false, {}, "Warning: stylelist.atomstyle has an invalid value\n"},
      {R"({"surfacealpha":"4294967296"})", false, {}, "Warning: stylelist.surfacealpha has an invalid value\n"},
      {R"({"surfacealpha":""})", false, {}, "Warning: stylelist.surfacealpha has an invalid value\n"},
      {R"({"atomstyle":2})", false, {}, "Warning: JSON: expects type of: string, key: atomstyle\n"},
      {R"({"labeltext":5})", false, {}, "Warning: JSON: expects type of: string, key: labeltext\n"},
      {R"({"atomcolorer":"element"})", false, {}, "Warning: JSON: must be an object type, key: atomcolorer\n"},
      {R"({"proteincolorer":{"colorscheme":"Element"}})", true, colored,
       "Warning: proteincolorer.colorscheme has incorrect value Element, setting to atomcolorer.element\n"},
      {R"({"labelcolorer":{"colorscheme":"genericdata"}})",
       false,
       {},
       "Warning: JSON: missing required attribute, key: propertytag\n"},
  };
  for (const auto& c : cases) {
    Kx3DMolStyle style;
    std::string warnings;
    EXPECT_EQ(ReadStyle(c.text, style, warnings), c.ok) << c.text;
    EXPECT_EQ(warnings, c.warning) << c.text;
    // Compared only after success, because a failed read may leave earlier settings in the style.
    if (c.ok) { EXPECT_TRUE(style == c.style) << c.text << " read as " << WrittenJSON(style); }
  }
}

TEST(DisplayStyleJSON, WrittenStylesReadBack) {
  Kx3DMolStyle full;
  // The product is cast to int before 20 is taken off, so small ids give negative values and do
  // not wrap: id 0 gives -20, id 2 gives -6 and id 3 gives 1. The value for id 10 is replaced by
  // the next line.
  for (unsigned id = 0; id < S::kIntegerCount; ++id) full.SetInt(id, static_cast<int>(id * 7) - 20);
  full.SetInt(S::LabelPrecision, -1);
  full.SetText(S::LabelText, "label <with> \"quotes\" and \xc3\xa9");
  // Empty but set: it must be written and come back as set, or the masks would differ.
  full.SetText(S::LabelDataTag, "");
  KxColorer generic(KxColorScheme::GenericData);
  // Needed for the round trip: a genericdata colorer without a property tag is refused on reading,
  // as the table above shows.
  generic.SetPropertyTag("charge");
  generic.AddColor(2.25, KxSystem::KxColor(1, 2, 3));
  full.SetColorer(S::AtomColorer, generic);
  // Together with the generic one, the five colorers have different schemes, so one read into the
  // wrong slot would show.
  full.SetColorer(S::ProteinColorer, KxColorer(KxColorScheme::Chain));
  full.SetColorer(S::SurfaceColorer, KxColorer(KxColorScheme::Electrostatic));
  full.SetColorer(S::ContourColorer, KxColorer(KxColorScheme::SecondaryStructure));
  full.SetColorer(S::LabelColorer, KxColorer(KxColorScheme::Solid));
  for (const Kx3DMolStyle& style : {full, Style({{S::AtomStyle, 6}}), Kx3DMolStyle()}) {
    Kx3DMolStyle back;
    std::string warnings;
    // Stops the test at a failed read, where the comparisons below would tell nothing more.
    ASSERT_TRUE(ReadStyle(WrittenJSON(style), back, warnings)) << WrittenJSON(style) << warnings;
    EXPECT_EQ(warnings, "");
    EXPECT_TRUE(back == style) << WrittenJSON(style) << "\n" << WrittenJSON(back);
    EXPECT_EQ(WrittenJSON(back), WrittenJSON(style));
  }
}

}  // namespace display_style_json_test
}  // namespace KxChem
