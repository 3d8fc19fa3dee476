// Grid documents written and read: member order and rounding, the readers' faults, skew grids
// with their unit cell, and grids held as generic data through the grid handlers.
#include "json/grid_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "grid/scalar_grid.h"
#include "grid/skew_grid.h"
#include "json/grid_json_handlers.h"
#include "json/grid_type_json.h"
#include "json/json_document.h"
#include "json/json_handler_registry.h"
#include "json/json_test_util.h"
#include "system/container.h"

namespace {

using namespace KxSystem;
using KxJSONTest::Warnings;

// Two values half a unit apart around the origin, all exact as floats, so the expected JSON text
// holds no rounding. The checks are EXPECT_ because ASSERT_ returns without a value and does not
// compile in a function that returns a grid.
KxScalarGrid TwoPointGrid() {
  KxScalarGrid grid;
  EXPECT_TRUE(grid.SetDimensions(2, 1, 1));
  EXPECT_TRUE(grid.SetMid(0, 0, 0));
  EXPECT_TRUE(grid.SetSpacing(0.5f));
  const float values[] = {1.0f, 2.0f};
  EXPECT_TRUE(grid.SetValues(values, 2));
  return grid;
}

// Eight values for 2 x 2 x 2 points. The last literal has more digits than a float keeps, so a
// round trip must preserve the nearest float and not the written digits. The title "cell" is what
// later tests look for in warnings and in array elements.
KxSkewGrid CellGrid() {
  KxSkewGrid grid;
  EXPECT_TRUE(grid.SetDimensions(2, 2, 2));
  EXPECT_TRUE(grid.SetUnitCell(10.0f, 12.0f, 14.5f, 90.0f, 100.0f, 120.0f, 2, 2, 2));
  std::vector<float> values = {0.5f, -1.25f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 0.123456789f};
  EXPECT_TRUE(grid.SetValues(values.data(), 8));
  grid.SetTitle("cell");
  return grid;
}

// With no title, grid type or generic data set, the first text has no member for any of them. The
// second grid sets all three and fixes where each one goes.
TEST(GridJSON, ScalarGridTextExactly) {
  const std::string text = KxScalarGridToJSON(TwoPointGrid(), 0);
  EXPECT_EQ(text,
            R"({"type":"grid","version":"0.91","center":[0.0,0.0,0.0],"dimensions":[2,1,1],"resolution":0.5,)"
            R"("values":[1.0,2.0]})");

  // Centre and values round differently: the centre's 1.000004 comes out as 1.0, while the value
  // 0.123456789 keeps the digits its float needs, 0.12345679. Type code 5 appears as its name, ET.
  KxScalarGrid grid = TwoPointGrid();
  const float values[] = {0.123456789f, -7.0f};
  grid.SetValues(values, 2);
  grid.SetMid(1.000004f, -2.5f, 3.0f);
  grid.SetTitle("a<b>");
  grid.SetGridType(5);
  grid.AddData<int>("gj_n", 3);
  EXPECT_EQ(KxScalarGridToJSON(grid, KxJSONDefaultFlags | KxJSONEscapeAngleBrackets),
            R"({"type":"grid","version":"0.91","title":"a&lt;b&gt;","gridtype":"ET","center":[1.0,-2.5,3.0],)"
            R"("dimensions":[2,1,1],"resolution":0.5,"values":[0.12345679,-7.0],"gj_n":3,"kxhint":{"gj_n":"i"}})");
  // Without the generic-data bit the entries stay out.
  EXPECT_EQ(KxScalarGridToJSON(grid, 0).find("gj_n"), std::string::npos);
  KxJSONTest::ExpectPythonReadsSame({text, KxScalarGridToJSON(grid, KxJSONDefaultFlags)});
}

TEST(GridJSON, ScalarGridReadsBack) {
  KxScalarGrid grid = TwoPointGrid();
  grid.SetTitle("density");
  grid.SetGridType(3);
  grid.AddData<std::string>("gj_s", "kept");
  const std::string text = KxScalarGridToJSON(grid, KxJSONDefaultFlags);
  KxScalarGrid back;
  // A type other than the written 3 is set first, so the check below fails if the reader leaves
  // the old one in place.
  back.SetGridType(2);
  back.AddData<int>("gj_old", 1);  // cleared by the read
  ASSERT_TRUE(KxReadScalarGridJSON(back, text.c_str()));
  EXPECT_EQ(back.GetTitle(), "density");
  EXPECT_EQ(back.GetGridType(), 3);
  EXPECT_EQ(back.GetXDim(), 2u);
  EXPECT_EQ(back.GetSpacing(), 0.5f);
  EXPECT_EQ(back.GetValues()[1], 2.0f);
  EXPECT_FALSE(back.HasData("gj_old"));
  EXPECT_EQ(back.GetData<std::string>("gj_s"), "kept");
  // Writing the grid again and comparing the texts covers the members that the single checks above
  // pass over, such as the centre.
  EXPECT_EQ(KxScalarGridToJSON(back, KxJSONDefaultFlags), text);
}

TEST(GridJSON, SkewGridReadsBackWithItsCell) {
  const KxSkewGrid grid = CellGrid();
  const std::string text = KxSkewGridToJSON(grid, KxJSONDefaultFlags);
  // rfind with start position 0 can match at the very beginning only, so a result of 0 means the
  // text starts with this prefix: the cell stands before the title.
  EXPECT_EQ(text.rfind(R"({"type":"grid","version":"0.91","unitcell":[10.0,12.0,14.5,90.0,100.0,120.0],"title":"cell",)", 0),
            0u)
      << text;
  KxSkewGrid back;
  ASSERT_TRUE(KxReadSkewGridJSON(back, text.c_str()));
  float a, b, c, alpha, beta, gamma;
  back.GetUnitCell(a, b, c, alpha, beta, gamma);
  EXPECT_EQ(c, 14.5f);
  EXPECT_EQ(gamma, 120.0f);
  EXPECT_EQ(back.GetZDim(), 2u);
  // Both 0.123456789f and 0.12345679f round to the same float, so the exact comparison holds
  // although the text carries fewer digits than CellGrid's literal.
  EXPECT_EQ(back.GetValues()[7], 0.12345679f);
  EXPECT_EQ(KxSkewGridToJSON(back, KxJSONDefaultFlags), text);
  // The other reader refuses the document, and a skew grid without a cell holds no values.
  KxScalarGrid scalar;
  EXPECT_EQ(Warnings([&] { EXPECT_FALSE(KxReadScalarGridJSON(scalar, text.c_str())); }),
            "Warning: JSON: Object not a scalargrid, has a unitcell key\n");
  const std::string bare = KxSkewGridToJSON(KxSkewGrid(), 0);
  EXPECT_EQ(bare.find("values"), std::string::npos);
  KxSkewGrid none;
  EXPECT_EQ(Warnings([&] { EXPECT_FALSE(KxReadSkewGridJSON(none, bare.c_str())); }),
            "Warning: JSON: missing required attribute, key: values\n");
  KxJSONTest::ExpectPythonReadsSame({text, bare});
}

// A whole document and the same document's object give one grid, values bit for bit, whether
// the document reader takes "values" aside or (a second "values", nested values) parses it whole.
TEST(GridJSON, DocumentAndObjectReadersAgree) {
  // The cell, centre and resolution are written as integers, which the readers must accept as
  // numbers.
  const std::string head = R"({"type":"grid","version":"0.91","unitcell":[10,12,14,90,90,90],"center":[0,0,0],)"
                           R"("dimensions":[2,2,2],"resolution":1,"gj_n":3,)";
  // Each number tries another conversion to float: 4294967295 arrives as an unsigned integer and
  // rounds to 4294967296, -0e-30 must keep its sign, 1e-50 is below the smallest float and becomes
  // 0, and the last two are bare literals that strict JSON lacks.
  const std::string values = R"("values":[1,-2,4294967295,0.1,-0e-30,1e-50,NaN,-Infinity])";
  // In the second text the repeated key makes KxParseJSONDocumentTakingNumbers start over with a
  // plain parse, and the first "values", with eight elements, must win over the second, with one.
  // In the third, the nested "values" lies at depth 2, while that parse matches its key at depth 1
  // only.
  for (const std::string& text : {head + values + "}", head + values + R"(,"values":[1]})",
                                  head + R"("extra":{"values":[[1]]},)" + values + "}"}) {
    KxSkewGrid whole;
    std::string wholeWarnings;
    bool ok = false;
    wholeWarnings = Warnings([&] { ok = KxReadSkewGridJSON(whole, text.c_str()); });
    ASSERT_TRUE(ok) << text;
    KxJSONDocument document;
    ASSERT_TRUE(KxParseJSONDocument(document, text.c_str()));
    KxSkewGrid object;
    const std::string objectWarnings =
        Warnings([&] { ok = KxReadSkewGridJSONObjectWithCell(object, KxAsJSONValue(document)); });
    ASSERT_TRUE(ok) << text;
    EXPECT_EQ(wholeWarnings, objectWarnings) << text;
    ASSERT_EQ(whole.GetSize(), 8u);
    ASSERT_EQ(object.GetSize(), 8u);
    // Bytes are compared because == would fail on equal NaNs and would let -0 pass for 0.
    EXPECT_EQ(std::memcmp(whole.GetValues(), object.GetValues(), 8 * sizeof(float)), 0) << text;
    // The expected literal rounds to 4294967296 as well, so this checks the nearest float and not
    // the integer itself.
    EXPECT_EQ(whole.GetValues()[2], 4294967295.0f);
    EXPECT_TRUE(std::signbit(whole.GetValues()[4]));
    EXPECT_TRUE(std::isnan(whole.GetValues()[6]));
  }
}

// NaN and the infinities have no JSON form: a grid holding one is not written (empty text),
// with a warning naming the first; as generic data it is null, alone or in a vector, which
// reads back as no entry.
TEST(GridJSON, NonFiniteNumbersRefuseTheGrid) {
  // The lambdas in the table capture these two by reference, so they have to outlive the loop that
  // calls them.
  const float nan = NAN, inf = INFINITY;
  struct Case {
    const char* what;
    std::function<void(KxScalarGrid&)> change;
    std::string warning;
  };
  // The second case holds two bad values, -Infinity at 0 and NaN at 1, and expects index 0 in the
  // warning.
  const std::vector<Case> cases = {
      {"NaN value", [&](KxScalarGrid& g) { const float v[] = {1, nan}; g.SetValues(v, 2); }, "values[1] is not finite (NaN)"},
      {"infinite value", [&](KxScalarGrid& g) { const float v[] = {-inf, nan}; g.SetValues(v, 2); },
       "values[0] is not finite (-Infinity)"},
  };
  for (const Case& c : cases) {
    KxScalarGrid grid = TwoPointGrid();
    grid.SetTitle("map");
    c.change(grid);
    // The starting text is not empty, so the check for "" proves that the writer returned an empty
    // text.
    std::string text = "not written";
    EXPECT_EQ(Warnings([&] { text = KxScalarGridToJSON(grid, KxJSONDefaultFlags); }),
              "Warning: JSON: Unable to write the grid \"map\": " + c.warning + "\n")
        << c.what;
    EXPECT_EQ(text, "") << c.what;
  }
  KxSkewGrid skew = CellGrid();
  const float values[] = {0, 1, 2, 3, 4, 5, 6, nan};
  skew.SetValues(values, 8);
  EXPECT_EQ(Warnings([&] { EXPECT_EQ(KxSkewGridToJSON(skew, 0), ""); }),
            "Warning: JSON: Unable to write the grid \"cell\": values[7] is not finite (NaN)\n");
  // A cell is taken as it is given, from a map header or a document.
  KxSkewGrid cell = CellGrid();
  // The NaN is the fifth cell number, beta, hence unitcell[4] in the message. The test needs
  // SetUnitCell to accept it; otherwise the writer would have nothing to refuse.
  ASSERT_TRUE(cell.SetUnitCell(10.0f, 12.0f, 14.5f, 90.0f, nan, 120.0f, 2, 2, 2));
  // A search instead of an equality lets other warnings stand around this one.
  EXPECT_NE(Warnings([&] { EXPECT_EQ(KxSkewGridToJSON(cell, 0), ""); })
                .find("Warning: JSON: Unable to write the grid \"cell\": unitcell[4] is not finite (NaN)\n"),
            std::string::npos);

  KxScalarGrid bad = TwoPointGrid();
  const float two[] = {nan, 2};
  bad.SetValues(two, 2);
  KxContainer c;
  c.AddData("gj_bad", bad);
  // One grid with a NaN costs the whole vector its place in the text, including the good grid
  // before it.
  c.AddData("gj_bads", std::vector<KxScalarGrid>{TwoPointGrid(), bad});
  c.AddData("gj_skews", std::vector<KxSkewGrid>{skew});
  c.AddData("gj_good", TwoPointGrid());
  std::string text;
  Warnings([&] { text = KxJSONTest::ContainerText(c); });
  // The search includes both quotes, so "gj_bad" is not found inside "gj_bads".
  for (const char* key : {"gj_bad", "gj_bads", "gj_skews"})
    EXPECT_EQ(text.find("\"" + std::string(key) + "\""), std::string::npos) << key << " " << text;
  KxContainer back;
  Warnings([&] { ASSERT_TRUE(KxJSONTest::ReadContainer(text, back)); });
  EXPECT_FALSE(back.HasData("gj_bad") || back.HasData("gj_bads") || back.HasData("gj_skews"));
  // The good grid must survive next to the three refused entries.
  EXPECT_EQ(back.GetData<KxScalarGrid>("gj_good").GetValues()[1], 2.0f);
  KxJSONTest::ExpectPythonReadsSame({text});
}

// Documents that differ from a good 2 x 2 x 2 grid in one member.
TEST(GridJSON, ReaderFaults) {
  // Each case's members follow this head, so type and version are right throughout and the outcome
  // depends on the members alone.
  const std::string head = R"({"type":"grid","version":"0.91",)";
  const std::string eight = R"("values":[1,2,3,4,5,6,7,8])";
  struct Case {
    std::string members;
    bool ok;
    std::string warnings;
  };
  // The entry 2.0 is refused as a dimension because the parser stores it as a double, not an
  // unsigned integer. The two large cases lie on either side of 32 bits: 65535 x 65535 =
  // 4294836225 still fits and is compared with the length of "values", while 65536 x 65536 x 2 =
  // 2^33 does not fit and has a message of its own.
  const std::vector<Case> cases = {
      {R"("center":[0,0,0],"dimensions":[2,2,2],"resolution":1,)" + eight, true, ""},
      {R"("center":[0,0,0],"dimensions":[2,2,2],"resolution":1,"values":[1,2,3,4,5,6,7])", false,
       "grid.values must be an array of size 8, got 7 instead"},
      {R"("center":[0,0,0],"dimensions":[2.0,2,2],"resolution":1,)" + eight, false,
       "grid.dimensions[0] must be an unsigned integer"},
      {R"("center":[0,0],"dimensions":[2,2,2],"resolution":1,)" + eight, false,
       "grid.center must be an array of size 3, got 2 instead"},
      {R"("center":[0,0,0],"dimensions":[2,2],"resolution":1,)" + eight, false, "grid.dimensions must be an array of size 3"},
      {R"("center":[0,0,0],"dimensions":[2,2,2],"resolution":1,"values":[1,2,3,4,5,"6",7,8])", false,
       "grid.values[5] must be a number"},
      {R"("center":[0,0,0],"dimensions":[2,2,2],"resolution":"1",)" + eight, false,
       "JSON: expects type of: Double, key: resolution"},
      {R"("center":[0,0,0],"dimensions":[2,2,2],)" + eight, false, "JSON: missing required attribute, key: resolution"},
      {R"("gridtype":"Nonsense","center":[0,0,0],"dimensions":[2,2,2],"resolution":1,)" + eight, true,
       "JSON: decodeGridType: Nonsense is not a valid value, ignored"},
      {R"("title":7,"center":[0,0,0],"dimensions":[2,2,2],"resolution":1,)" + eight, false,
       "JSON: expects type of: string, key: title"},
      {R"("unitcell":5,"center":[0,0,0],"dimensions":[2,2,2],"resolution":1,)" + eight, false,
       "JSON: must be an array type, key: unitcell"},
      // Dimensions that would ask for 17 GB are refused by the length of "values" alone.
      {R"("center":[0,0,0],"dimensions":[65535,65535,1],"resolution":1,"values":[1,2])", false,
       "grid.values must be an array of size 4294836225, got 2 instead"},
      {R"("center":[0,0,0],"dimensions":[65536,65536,2],"resolution":1,"values":[1])", false,
       "JSON: grid dimensions 65536 x 65536 x 2 are too large"},
      {R"("center":[NaN,0,0],"dimensions":[2,2,2],"resolution":1,)" + eight, false, ""},
  };
  for (const Case& c : cases) {
    const std::string text = head + c.members + "}";
    KxScalarGrid grid;
    bool ok = false;
    std::string warnings = Warnings([&] { ok = KxReadScalarGridJSON(grid, text.c_str()); });
    EXPECT_EQ(ok, c.ok) << text;
    // An empty text means that warnings are not compared, not that there must be none; the good
    // document and the one with a NaN centre use this.
    if (!c.warnings.empty()) {
      EXPECT_EQ(warnings, "Warning: " + c.warnings + "\n") << text;
    }
    // Both accepted documents end with type 0: one names no type, and the other's unknown name
    // decodes to 0.
    if (c.ok) {
      EXPECT_EQ(grid.GetGridType(), 0) << text;
    }
  }
  KxScalarGrid grid;
  // This document also lacks every grid member, yet the warning is about its type, so the type has
  // to be checked first.
  EXPECT_EQ(Warnings([&] { EXPECT_FALSE(KxReadScalarGridJSON(grid, R"({"type":"mol","version":"0.91"})")); }),
            "Warning: JSON: Top level document must be \"type\":\"grid\"\n");
  KxSkewGrid skew;
  // Centre, dimensions and resolution are missing too; the expected text holds the reader to
  // reporting the cell and then stopping.
  EXPECT_EQ(Warnings([&] { EXPECT_FALSE(KxReadSkewGridJSON(skew, (head + eight + "}").c_str())); }),
            "Warning: JSON: missing required attribute, key: unitcell\n");
}

TEST(GridJSON, GridTypeTexts) {
  EXPECT_STREQ(KxEncodeGridType(5), "ET");
  EXPECT_EQ(KxDecodeGridType("DifferenceMap"), 4);
  EXPECT_EQ(Warnings([] { EXPECT_STREQ(KxEncodeGridType(9), "Generic"); }),
            "Warning: JSON: encodeGridType: 9 is not a valid value, ignored\n");
  // Names are compared with their case, so "et" is not "ET" and falls back to 0.
  EXPECT_EQ(Warnings([] { EXPECT_EQ(KxDecodeGridType("et"), 0); }),
            "Warning: JSON: decodeGridType: et is not a valid value, ignored\n");
}

TEST(GridJSON, GridsAsGenericData) {
  KxContainer c;
  c.AddData("gj_scalar", TwoPointGrid());
  c.AddData("gj_skew", CellGrid());
  // The second element is a default grid, so an array must also carry a grid that was never given
  // dimensions or values.
  c.AddData("gj_scalars", std::vector<KxScalarGrid>{TwoPointGrid(), KxScalarGrid()});
  c.AddData("gj_mixed", CellGrid());
  // One name receives two grids, one with a cell and one converted from a scalar grid. Only the
  // comparison of the whole texts below covers them.
  c.AddData("gj_mixed", KxSkewGrid(TwoPointGrid()));
  const std::string text = KxJSONTest::ContainerText(c);
  KxContainer back;
  // A failed ASSERT_ inside a lambda leaves just the lambda, so the test would go on to the outer
  // comparison.
  ASSERT_EQ(Warnings([&] { ASSERT_TRUE(KxJSONTest::ReadContainer(text, back)); }), "");
  // The scalar grid is written by its handler as type "grid" and read back as a scalar grid.
  ASSERT_NE(back.FindEntry(KxGetTag("gj_scalar")), nullptr);
  EXPECT_EQ(back.FindEntry(KxGetTag("gj_scalar"))->GetType(), KxTypeId<KxScalarGrid>());
  EXPECT_EQ(back.GetData<KxScalarGrid>("gj_scalar").GetValues()[1], 2.0f);
  EXPECT_EQ(back.FindEntry(KxGetTag("gj_skew"))->GetType(), KxTypeId<KxSkewGrid>());
  EXPECT_EQ(back.GetData<std::vector<KxScalarGrid>>("gj_scalars").size(), 2u);
  EXPECT_EQ(KxJSONTest::ContainerText(back), text);
  KxJSONTest::ExpectPythonReadsSame({text});

  // An array with one cell makes every element a skew grid.
  const std::string cell = KxSkewGridToJSON(CellGrid(), 0);
  const std::string plain = KxScalarGridToJSON(TwoPointGrid(), 0);
  KxContainer mixed;
  // The plain grid comes first, so the element type cannot be settled from the first element
  // alone; the cell in the second must turn both into skew grids.
  ASSERT_TRUE(KxJSONTest::ReadContainer(R"({"version":"0.91","gj_m":[)" + plain + "," + cell + "]}", mixed));
  const auto& grids = mixed.GetData<std::vector<KxSkewGrid>>("gj_m");
  ASSERT_EQ(grids.size(), 2u);
  EXPECT_EQ(grids[0].GetXDim(), 2u);
  EXPECT_EQ(grids[1].GetTitle(), "cell");
  // A grid that fails to read keeps the object as text.
  KxContainer broken;
  // The object has no grid members, so reading it as a grid fails, yet ReadContainer must still
  // return true: one bad entry does not fail its container.
  EXPECT_NE(Warnings([&] {
              EXPECT_TRUE(KxJSONTest::ReadContainer(R"({"version":"0.91","gj_b":{"type":"grid","version":"0.91"}})",
                                                    broken));
            }).find("JSON: Can not read JSON object with key: gj_b, stored as JSONString"),
            std::string::npos);
}

// The handler found under "unused_grid" refuses both kinds of read. GridsAsGenericData reads
// scalar grids back without a warning, so that path must not come through here.
TEST(GridJSON, ScalarHandlerDoesNotRead) {
  const KxJSONHandlerBase* handler = KxGetJSONHandler("unused_grid");
  ASSERT_NE(handler, nullptr);
  KxJSONDocument document;
  // An empty object is enough, since the expected message reports the call itself and not the
  // content.
  ASSERT_TRUE(KxParseJSONDocument(document, "{}"));
  KxContainer target;
  EXPECT_EQ(Warnings([&] { EXPECT_FALSE(handler->Read(target, "g", KxAsJSONValue(document))); }),
            "Warning: JSON: Internal error, scalargrid Read handler called\n");
  EXPECT_EQ(Warnings([&] { EXPECT_FALSE(handler->VRead(target, "g", KxAsJSONValue(document), false)); }),
            "Warning: JSON: Internal error, scalargrid VRead handler called\n");
}

}  // namespace
