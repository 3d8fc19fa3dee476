#include "dataflow/chem_field_types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "chem/model/mol_handles.h"
#include "dataflow/builtin_field_types.h"
#include "dataflow/dataflow_test_util.h"
#include "dataflow/field_type_registry.h"
#include "grid/scalar_grid.h"
#include "grid/skew_grid.h"
#include "json/grid_json.h"
#include "json/json_test_util.h"
#include "json/json_types.h"
#include "json/mol_json_entry.h"

namespace KxDataFlow {
namespace chem_field_types_test {

using KxJSONTest::Warnings;

const KxFieldTypeHandler& Handler(const char* name) {
  const KxFieldTypeHandler* handler = KxGetFieldTypeRegistry().Find(name);
  EXPECT_NE(handler, nullptr) << name;
  static const KxFieldType<std::string> none;
  return handler ? *handler : none;
}

const char kDefaultGridJSON[] =
    R"({"type":"grid","version":"0.91","center":[0.0,0.0,0.0],"dimensions":[1,1,1],"resolution":0.5,"values":[0.0]})";

std::string EmptyMolJSON() {
  KxMol mol;
  return KxChem::KxMolToJSON(*mol, 0x57FF);
}

KxScalarGrid SmallGrid() {
  const float values[] = {0.5f, -1.25f, 2.0f, 3.0f, 4.0f, 5.0f};
  KxScalarGrid grid(1, 2, 3, 1.5f, -2.0f, 0.25f, 0.75f, "pocket", values);
  grid.SetGridType(2);
  return grid;
}

KxSkewGrid CellGrid() {
  KxSkewGrid grid;
  EXPECT_TRUE(grid.SetDimensions(2, 2, 2));
  EXPECT_TRUE(grid.SetUnitCell(10.0f, 12.0f, 14.5f, 90.0f, 100.0f, 120.0f, 2, 2, 2));
  const float values[] = {0.5f, -1.25f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 0.125f};
  EXPECT_TRUE(grid.SetValues(values, 8));
  grid.SetTitle("cell");
  return grid;
}

KxBytes Item(const KxBytes& bytes) {
  KxBytes out;
  KxEncodeBytes(out, bytes);
  return out;
}

KxBytes Concat(std::initializer_list<KxBytes> parts) {
  KxBytes out;
  for (const KxBytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

TEST(ChemFieldTypes, NamesKindsAndRegistration) {
  struct Row {
    std::string name;
    bool object;
    const KxFieldTypeHandler* handler;
  };
  const KxBraeMolType brae;
  const Row rows[] = {{"Chem.Mol", true, &Handler("Chem.Mol")},
                      {"Chem.MolVec", false, &Handler("Chem.MolVec")},
                      {"Chem.Grid", true, &Handler("Chem.Grid")},
                      {"Chem.GridVec", false, &Handler("Chem.GridVec")},
                      {"Chem.SkewGrid", true, &Handler("Chem.SkewGrid")},
                      {"Chem.SkewGridVec", false, &Handler("Chem.SkewGridVec")},
                      {"Chem.Mol", true, &brae}};
  for (const Row& row : rows) {
    EXPECT_EQ(row.handler->GetName(), row.name);
    EXPECT_EQ(row.handler->IsObjectType(), row.object) << row.name;
    EXPECT_FALSE(row.handler->IsPrimitiveType()) << row.name;
    // Never built in: a record reaches them through the registry.
    EXPECT_EQ(KxGetBuiltinFieldType(row.name), nullptr);
    EXPECT_EQ(KxFindFieldType(row.name), KxGetFieldTypeRegistry().Find(row.name));
  }
  EXPECT_NE(dynamic_cast<const KxFieldType<KxMol>*>(&Handler("Chem.Mol")), nullptr);
  EXPECT_EQ(dynamic_cast<const KxBraeMolType*>(&Handler("Chem.Mol")), nullptr);
  EXPECT_NE(dynamic_cast<const KxVectorFieldType<KxSkewGrid>*>(&Handler("Chem.SkewGridVec")), nullptr);
  EXPECT_EQ(KxGetFieldTypeRegistry().Find("chem.mol"), nullptr);

  // The load-time registrations hold version 0, so another at 0 is refused.
  const KxFieldTypeHandler* registered = &Handler("Chem.Mol");
  KxGetFieldTypeRegistry().Register(new KxBraeMolType, 0);
  EXPECT_EQ(&Handler("Chem.Mol"), registered);
}

TEST(ChemFieldTypes, EmptyAndUndecodableBytes) {
  EXPECT_EQ(Handler("Chem.Grid").BytesToJSON({}), kDefaultGridJSON);
  EXPECT_EQ(Handler("Chem.SkewGrid").BytesToJSON({}), KxSystem::KxSkewGridToJSON(KxSkewGrid(), 0x4397));
  EXPECT_EQ(Handler("Chem.Mol").BytesToJSON({}), EmptyMolJSON());
  // Bytes that are no grid leave the fresh grid, and its JSON is still the answer.
  Warnings([] { EXPECT_EQ(Handler("Chem.Grid").BytesToJSON(Text("not a grid")), kDefaultGridJSON); });

  EXPECT_EQ(Handler("Chem.MolVec").BytesToJSON({}), "null");
  EXPECT_EQ(Handler("Chem.GridVec").BytesToJSON({}), "");
  EXPECT_EQ(Handler("Chem.SkewGridVec").BytesToJSON({}), "");

  const std::string emptyMol = EmptyMolJSON();
  struct Case {
    const char* bytes;
    std::string mols, grids;
  } cases[] = {
      {"00", "[]", "[]"},
      // The null marker, then an item that is no molecule or grid.
      {"02 80 01 41", "[null," + emptyMol + "]", "[null,null]"},
      // An empty item: no molecule reads from it, and grids refuse it at once.
      {"01 00", "[" + emptyMol + "]", "[null]"},
      // A count beyond the bytes is cut to them: here one entry, which the bytes do not hold.
      {"88 FF FF FF FF FF FF FF 7F 80", "[null]", "[null]"},
      {"88 FF FF FF FF FF FF FF 7F", "[]", "[]"},
      {"81 FF 80", "[]", "[]"},
      // A malformed count reads as 0.
      {"80 80", "[]", "[]"},
      // An entry longer than the bytes left, then a length code (0x41) past the end.
      {"02 05 41", "[null,null]", "[null,null]"},
      // Three announced, two bytes left: two entries, the first a malformed length code.
      {"03 89 01", "[null,null]", "[null,null]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    Warnings([&] {
      EXPECT_EQ(Handler("Chem.MolVec").BytesToJSON(Hex(c.bytes)), c.mols);
      EXPECT_EQ(Handler("Chem.GridVec").BytesToJSON(Hex(c.bytes)), c.grids);
      EXPECT_EQ(Handler("Chem.SkewGridVec").BytesToJSON(Hex(c.bytes)), c.grids);
    });
  }
}

TEST(ChemFieldTypes, VectorJSONIsReadOnlyUnderValue) {
  EXPECT_EQ(Handler("Chem.MolVec").JSONToBytes(R"({"value":[null]})"), Hex("01 80"));
  EXPECT_EQ(Handler("Chem.MolVec").JSONToBytes(R"({"value":[]})"), Hex("00"));
  for (const char* name : {"Chem.GridVec", "Chem.SkewGridVec"})
    EXPECT_EQ(Handler(name).JSONToBytes(R"({"value":[]})"), Hex("00")) << name;

  // A grid vector reads null like any element: a default grid, after the grid reader's message.
  KxBytes grids;
  const std::string warned = Warnings([&] { grids = Handler("Chem.GridVec").JSONToBytes(R"({"value":[null]})"); });
  EXPECT_EQ(warned, "Warning: JSON: Top level document must be an object\n");
  const KxScalarGrid fresh;
  EXPECT_EQ(grids, Concat({Hex("01"), Item(Handler("Chem.Grid").ValueToBytes(&fresh))}));

  struct Case {
    const char* json;
    const char* warning;
  } cases[] = {
      {"[null]", "Warning: JSON: Top level document must be an object\n"},
      {R"({"values":[null]})", "Warning: JSON: missing required attribute, key: value\n"},
      {R"({"value":{"type":"grid"}})", "Warning: JSON: must be an array type, key: value\n"},
      {R"({"value":[null)", nullptr},
  };
  for (const Case& c : cases)
    for (const char* name : {"Chem.MolVec", "Chem.GridVec", "Chem.SkewGridVec"}) {
      SCOPED_TRACE(std::string(name) + " " + c.json);
      KxBytes bytes = {1};
      const std::string warnings = Warnings([&] { bytes = Handler(name).JSONToBytes(c.json); });
      EXPECT_TRUE(bytes.empty());
      if (c.warning)
        EXPECT_EQ(warnings, c.warning);
      else
        EXPECT_NE(warnings.find("JSON: parse error offset"), std::string::npos) << warnings;
    }
}

TEST(ChemFieldTypes, GridsThroughBytesAndJSON) {
  const KxScalarGrid grid = SmallGrid();
  const KxBytes bytes = Handler("Chem.Grid").ValueToBytes(&grid);
  ASSERT_FALSE(bytes.empty());
  const std::string json = KxSystem::KxScalarGridToJSON(grid, KxSystem::KxJSONDefaultFlags);
  EXPECT_NE(json.find(R"("title":"pocket")"), std::string::npos) << json;
  EXPECT_EQ(Handler("Chem.Grid").BytesToJSON(bytes), json);
  EXPECT_EQ(Handler("Chem.Grid").JSONToBytes(json), bytes);

  const KxSkewGrid skew = CellGrid();
  const KxBytes skewBytes = Handler("Chem.SkewGrid").ValueToBytes(&skew);
  const std::string skewJSON = KxSystem::KxSkewGridToJSON(skew, KxSystem::KxJSONDefaultFlags);
  EXPECT_NE(skewJSON.find(R"("unitcell":[10.0,12.0,14.5,90.0,100.0,120.0])"), std::string::npos) << skewJSON;
  EXPECT_EQ(Handler("Chem.SkewGrid").BytesToJSON(skewBytes), skewJSON);
  // A grid read from JSON has its geometry set through the setters, which GRD keeps apart.
  EXPECT_EQ(Handler("Chem.SkewGrid").BytesToJSON(Handler("Chem.SkewGrid").JSONToBytes(skewJSON)), skewJSON);

  // A document of the other grid kind is refused, and so is text that is no grid.
  std::string warnings = Warnings([&] { EXPECT_TRUE(Handler("Chem.Grid").JSONToBytes(skewJSON).empty()); });
  EXPECT_EQ(warnings, "Warning: JSON: Object not a scalargrid, has a unitcell key\n");
  warnings = Warnings([&] { EXPECT_TRUE(Handler("Chem.SkewGrid").JSONToBytes(json).empty()); });
  EXPECT_EQ(warnings, "Warning: JSON: missing required attribute, key: unitcell\n");
  Warnings([&] { EXPECT_TRUE(Handler("Chem.Grid").JSONToBytes("{").empty()); });

  const KxVectorOfT<KxScalarGrid> three = {grid, std::nullopt, KxScalarGrid()};
  const KxBytes vector = Handler("Chem.GridVec").ValueToBytes(&three);
  const KxScalarGrid fresh;
  const KxBytes freshBytes = Handler("Chem.Grid").ValueToBytes(&fresh);
  EXPECT_EQ(vector, Concat({Hex("03"), Item(bytes), Hex("80"), Item(freshBytes)}));
  const std::string array = Handler("Chem.GridVec").BytesToJSON(vector);
  EXPECT_EQ(array, "[" + json + ",null," + kDefaultGridJSON + "]");
  // Read back, the absent element becomes a default grid.
  Warnings([&] {
    EXPECT_EQ(Handler("Chem.GridVec").JSONToBytes(R"({"value":)" + array + "}"),
              Concat({Hex("03"), Item(bytes), Item(freshBytes), Item(freshBytes)}));
  });

  const KxVectorOfT<KxSkewGrid> skews = {std::nullopt, skew};
  const KxBytes skewVector = Handler("Chem.SkewGridVec").ValueToBytes(&skews);
  EXPECT_EQ(skewVector, Concat({Hex("02 80"), Item(skewBytes)}));
  EXPECT_EQ(Handler("Chem.SkewGridVec").BytesToJSON(skewVector), "[null," + skewJSON + "]");
  KxJSONTest::ExpectPythonReadsSame(
      {json, skewJSON, R"({"value":)" + array + "}", R"({"value":)" + Handler("Chem.SkewGridVec").BytesToJSON(skewVector) + "}"});
}

// A value the JSON writers refuse (a map holding NaN) has no JSON text on its own, and is an
// absent element of a vector, so that the array stays JSON.
TEST(ChemFieldTypes, ValuesWithoutJSONForm) {
  KxScalarGrid nan = SmallGrid();
  const float values[] = {0.5f, NAN, 2.0f, 3.0f, 4.0f, 5.0f};
  ASSERT_TRUE(nan.SetValues(values, 6));
  const KxBytes bytes = Handler("Chem.Grid").ValueToBytes(&nan);
  ASSERT_FALSE(bytes.empty());
  const std::string refused = "Warning: JSON: Unable to write the grid \"pocket\": values[1] is not finite (NaN)\n";
  EXPECT_EQ(Warnings([&] { EXPECT_EQ(Handler("Chem.Grid").BytesToJSON(bytes), ""); }), refused);
  const KxScalarGrid good = SmallGrid();
  const KxVectorOfT<KxScalarGrid> two = {nan, good};
  std::string array;
  EXPECT_EQ(Warnings([&] { array = Handler("Chem.GridVec").BytesToJSON(Handler("Chem.GridVec").ValueToBytes(&two)); }),
            refused);
  EXPECT_EQ(array, "[null," + KxSystem::KxScalarGridToJSON(good, KxSystem::KxJSONDefaultFlags) + "]");

  KxMol mol;
  mol->NewAtom(6u);
  const float xyz[] = {1.0f, INFINITY, 2.0f};
  mol->SetCoords(xyz);
  const KxVectorOfT<KxMol> mols = {mol, KxMol()};
  const KxBytes molBytes = Handler("Chem.MolVec").ValueToBytes(&mols);
  // The molecule's bytes do not read back (the reader refuses coordinates that are not finite),
  // so the element is what an unread molecule is: empty, never a JSON number that is not one.
  const std::string warned = Warnings([&] { array = Handler("Chem.MolVec").BytesToJSON(molBytes); });
  EXPECT_NE(warned.find("are not all finite numbers"), std::string::npos) << warned;
  EXPECT_EQ(array, "[" + EmptyMolJSON() + "," + EmptyMolJSON() + "]");
  KxJSONTest::ExpectPythonReadsSame({R"({"value":)" + array + "}"});
}

}  // namespace chem_field_types_test
}  // namespace KxDataFlow
