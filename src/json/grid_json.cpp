/*
 * Turns grids into JSON text and back, with one set of templates serving both scalar and skew
 * grids. Writing first checks that the grid's own floats are finite, then emits type and version,
 * the unit cell for a skew grid, the shared members and last the generic data. Reading from text
 * parses the document, checks its type and whether it has a unit cell, and clears the grid before
 * filling it; reading from an already parsed object skips those steps. Both routes go through
 * ReadGridObject, which matches the value count to the dimensions before FillGrid sets geometry
 * and values.
 */
#include "json/grid_json.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "grid/scalar_grid.h"
#include "grid/skew_grid.h"
#include "json/generic_data_json.h"
#include "json/grid_type_json.h"
#include "json/json_document.h"
#include "json/json_getters.h"
#include "json/json_rapidjson.h"
#include "json/json_text.h"
#include "platform/temp_array.h"
#include "system/error_handler.h"

namespace KxSystem {

// The generic-data writer and reader are both given this list, so they work from the same set of
// grid member names. Its length, 10, is repeated in the header and in both of those calls, and
// must change with it.
const char* const KxGridJSONKeys[10] = {"center", "dimensions", "gridtype", "kxhint",  "resolution",
                                        "title",  "type",       "unitcell", "values", "version"};

namespace {

// A scale is a power of ten whose exponent is the number of decimals kept: 100000 gives 5,
// 100000000 gives 8.
constexpr int kGeometryScale = 100000;
constexpr int kValueScale = 100000000;

// The float is widened before rounding so that its binary tail is not printed: 0.1f is
// 0.10000000149 as a double, which at 8 decimals becomes 0.1.
void WriteRounded(KxJSONWriter& writer, float value, int scale) {
  writer.Double(KxRoundToScale(static_cast<double>(value), scale));
}

// Everything of a grid object after "type", "version" and (for a skew grid) "unitcell".
template <class Grid>
void WriteGridBody(KxJSONWriter& writer, const Grid& grid, unsigned flags) {
  if (grid.HasTitle()) {
    std::string title = grid.GetTitle();
    // Escaping works on the local copy, so the grid's own title is left as it was.
    if (flags & KxJSONEscapeAngleBrackets) KxJSONEscapeText(title);
    writer.Key("title");
    writer.Text(title);
  }
  // Grid type 0 is expressed by leaving the member out, and ReadGridObject accepts its absence.
  if (grid.GetGridType() != 0) {
    writer.Key("gridtype");
    writer.String(KxEncodeGridType(grid.GetGridType()));
  }
  writer.Key("center");
  writer.StartArray();
  WriteRounded(writer, grid.GetXMid(), kGeometryScale);
  WriteRounded(writer, grid.GetYMid(), kGeometryScale);
  WriteRounded(writer, grid.GetZMid(), kGeometryScale);
  writer.EndArray();
  writer.Key("dimensions");
  writer.StartArray();
  writer.Uint(grid.GetXDim());
  writer.Uint(grid.GetYDim());
  writer.Uint(grid.GetZDim());
  writer.EndArray();
  writer.Key("resolution");
  WriteRounded(writer, grid.GetSpacing(), kGeometryScale);
  // With a null value pointer the member is left out altogether, not written as an empty array.
  if (const float* values = grid.GetValues()) {
    writer.Key("values");
    writer.StartArray();
    for (unsigned i = 0, n = grid.GetSize(); i < n; ++i) WriteRounded(writer, values[i], kValueScale);
    writer.EndArray();
  }
  if (flags & KxJSONWriteGenericData) KxWriteGenericDataJSON(writer, grid, KxGridJSONKeys, 10, flags);
}

// A number that is not finite has no JSON form, and the reader takes nothing but numbers in
// the members that hold them: such a grid is refused whole, with the first such number named.
template <class Grid>
bool GridNumbersFinite(const Grid& grid, const float* cell) {
  // Stays null until a bad number is found, and so doubles as the flag that ends the search.
  const char* member = nullptr;
  unsigned at = 0;
  float value = 0;
  // Testing member in the loop condition makes later calls do nothing once one has found a fault,
  // so the name, index and value kept are those of the first.
  const auto check = [&](const char* name, const float* values, unsigned n) {
    for (unsigned i = 0; i < n && !member; ++i)
      if (!std::isfinite(values[i])) {
        member = name;
        at = i;
        value = values[i];
      }
  };
  // These calls fix what "first" means: unit cell, centre, resolution, then values. A scalar grid
  // passes a null cell and skips the first of them.
  if (cell) check("unitcell", cell, 6);
  const float mid[3] = {grid.GetXMid(), grid.GetYMid(), grid.GetZMid()};
  check("center", mid, 3);
  const float spacing = grid.GetSpacing();
  check("resolution", &spacing, 1);
  if (const float* values = grid.GetValues()) check("values", values, grid.GetSize());
  if (!member) return true;
  // The index counts within the member: a NaN in the Y centre is reported as center[1], and a bad
  // spacing as resolution[0].
  KxWarning("JSON: Unable to write the grid \"%s\": %s[%u] is not finite (%s)", grid.GetTitle().c_str(),
            member, at, KxSystem::KxJSONNonFiniteText(value));
  return false;
}

// Returns false in every case, so that a caller can warn and fail in a single return statement.
bool WarnSize(const char* key, unsigned n, std::size_t got) {
  KxWarning("grid.%s must be an array of size %u, got %u instead", key, n, static_cast<unsigned>(got));
  return false;
}

// Leaves the object open: the caller adds the remaining members and must call EndObject itself.
void WriteGridHead(KxJSONWriter& writer) {
  writer.StartObject();
  writer.Key("type");
  writer.String("grid");
  writer.Key("version");
  writer.String(KxJSONVersionText);
}

// The geometry, the n values and (with genericData) the other members.
template <class Grid>
bool FillGrid(Grid& grid, const KxJSONValue& object, bool genericData, const float mid[3], const unsigned dims[3],
              double resolution, const float* values, unsigned n) {
  // The setters run in this order and stop at the first that returns false, so a failure can leave
  // the earlier ones applied. Generic data is read only after all four succeed.
  if (!grid.SetMid(mid[0], mid[1], mid[2]) || !grid.SetDimensions(dims[0], dims[1], dims[2]) ||
      !grid.SetSpacing(static_cast<float>(resolution)) || !grid.SetValues(values, n))
    return false;
  return !genericData || KxReadGenericDataJSON(grid, object, KxGridJSONKeys, 10);
}

// taken, when not null, holds the elements of "values", which the document holds as an empty
// array (KxParseJSONDocumentTakingNumbers).
template <class Grid>
bool ReadGridObject(Grid& grid, const KxJSONValue& object, bool genericData, const std::vector<float>* taken) {
  // Version, resolution, centre, dimensions and values are required; title and grid type are
  // optional, and when absent the grid keeps what it already had. Title and grid type are set at
  // once, before the later members are checked, so a failure further down can leave them changed.
  KxJSONResult<std::string> version = KxJSONGetString(object, "version", true);
  if (version.error || !KxJSONCheckVersion(version.value)) return false;
  KxJSONResult<std::string> title = KxJSONGetString(object, "title", false);
  if (title.error) return false;
  if (title.found) grid.SetTitle(title.value);
  KxJSONResult<std::string> gridType = KxJSONGetString(object, "gridtype", false);
  if (gridType.error) return false;
  if (gridType.found) grid.SetGridType(KxDecodeGridType(gridType.value));
  KxJSONResult<double> resolution = KxJSONGetDouble(object, "resolution", true);
  if (resolution.error) return false;
  float mid[3];
  unsigned dims[3];
  if (!KxJSONGetGridFloats(object, "center", mid, 3) || !KxJSONGetGridUnsigneds(object, "dimensions", dims, 3))
    return false;
  const std::uint64_t count = std::uint64_t(dims[0]) * dims[1] * dims[2];
  if (count > UINT32_MAX) {
    KxWarning("JSON: grid dimensions %u x %u x %u are too large", dims[0], dims[1], dims[2]);
    return false;
  }
  const unsigned n = static_cast<unsigned>(count);
  // The buffer is made only once the document is known to hold n values.
  KxJSONResult<const KxJSONValue*> array = KxJSONGetArray(object, "values", true);
  if (array.error) return false;
  // The parsed array is empty in this case, so its size says nothing; the length to compare with
  // the dimensions is that of the vector.
  if (taken) {
    if (taken->size() != n) return WarnSize("values", n, taken->size());
    return FillGrid(grid, object, genericData, mid, dims, resolution.value, taken->data(), n);
  }
  // Called only for its warning: it meets the same length mismatch and returns false before
  // touching the null pointer. Dimensions 2, 3, 4 need 24 values, so an array of 20 is reported as
  // size 24 expected, 20 found.
  if (array.value->Size() != n) return KxJSONGetGridFloats(object, "values", nullptr, n);
  KxPlatform::KxTempArray buffer(std::size_t(n) * sizeof(float));
  float* values = static_cast<float*>(buffer.data());
  if (!KxJSONGetGridFloats(object, "values", values, n)) return false;
  return FillGrid(grid, object, genericData, mid, dims, resolution.value, values, n);
}

}  // namespace

void KxWriteUnitCellJSON(const KxSkewGrid& grid, KxJSONWriter& writer) {
  float cell[6];
  grid.GetUnitCell(cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]);
  writer.Key("unitcell");
  writer.StartArray();
  for (float value : cell) WriteRounded(writer, value, kGeometryScale);
  writer.EndArray();
}

// The check comes before any output, so that after a refusal the caller can still write something
// else, such as null, in the grid's place.
bool KxWriteGridJSON(KxJSONWriter& writer, const KxScalarGrid& grid, unsigned flags) {
  if (!GridNumbersFinite(grid, nullptr)) return false;
  WriteGridHead(writer);
  WriteGridBody(writer, grid, flags);
  writer.EndObject();
  return true;
}

bool KxWriteGridJSON(KxJSONWriter& writer, const KxSkewGrid& grid, unsigned flags) {
  float cell[6];
  // Fetched here for the finite check alone; KxWriteUnitCellJSON asks the grid for it again when
  // writing.
  grid.GetUnitCell(cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]);
  if (!GridNumbersFinite(grid, cell)) return false;
  WriteGridHead(writer);
  KxWriteUnitCellJSON(grid, writer);
  WriteGridBody(writer, grid, flags);
  writer.EndObject();
  return true;
}

namespace {

// The order of the chain matters: SetUnitCell is passed the grid's point counts, which
// ReadGridObject has to set first. A bad "unitcell" is therefore noticed only after the rest of
// the grid has been filled.
bool ReadSkewGridWithCell(KxSkewGrid& grid, const KxJSONValue& object, const std::vector<float>* taken) {
  float cell[6];
  return ReadGridObject(grid, object, true, taken) && KxJSONGetGridFloats(object, "unitcell", cell, 6) &&
         grid.SetUnitCell(cell[0], cell[1], cell[2], cell[3], cell[4], cell[5], grid.GetXDim(), grid.GetYDim(),
                          grid.GetZDim());
}

template <class Grid>
std::string GridText(const Grid& grid, unsigned flags) {
  rapidjson::StringBuffer buffer;
  KxJSONWriter writer(buffer);
  // The grid's type selects the scalar or skew overload. The empty string is the sign of failure,
  // since a written grid has at least its braces.
  if (!KxWriteGridJSON(writer, grid, flags)) return std::string();
  return std::string(buffer.GetString(), buffer.GetSize());
}

// Parses a grid document and checks its type; unitcell tells whether it has a "unitcell" array
// (false with a warning when it has one that is not an array).
bool ParseGridDocument(KxJSONDocument& document, const char* text, bool& unitCell, std::vector<float>& values,
                       bool& taken) {
  if (!KxParseJSONDocumentTakingNumbers(document, text, "values", values, taken)) return false;
  const KxJSONValue& root = KxAsJSONValue(document);
  KxJSONResult<std::string> type = KxJSONGetString(root, "type", true);
  if (type.error) return false;
  // Only whole documents are checked for their type; the readers that take a parsed object do not
  // look at it.
  if (type.value != "grid") {
    KxWarning("JSON: Top level document must be \"type\":\"%s\"", "grid");
    return false;
  }
  KxJSONResult<const KxJSONValue*> cell = KxJSONGetArray(root, "unitcell", false);
  unitCell = cell.found;
  return !cell.error;
}

}  // namespace

std::string KxScalarGridToJSON(const KxScalarGrid& grid, unsigned flags) { return GridText(grid, flags); }
std::string KxSkewGridToJSON(const KxSkewGrid& grid, unsigned flags) { return GridText(grid, flags); }

// Unlike the text reader, this does not clear the grid first. The null says that the numbers are
// still in the object's own "values" array.
bool KxReadGridJSONObject(KxScalarGrid& grid, const KxJSONValue& object, bool genericData) {
  return ReadGridObject(grid, object, genericData, nullptr);
}

bool KxReadGridJSONObject(KxSkewGrid& grid, const KxJSONValue& object, bool genericData) {
  return ReadGridObject(grid, object, genericData, nullptr);
}

bool KxReadScalarGridJSON(KxScalarGrid& grid, const char* text) {
  KxJSONDocument document;
  std::vector<float> values;
  bool unitCell = false, taken = false;
  if (!ParseGridDocument(document, text, unitCell, values, taken)) return false;
  if (unitCell) {
    KxWarning("JSON: Object not a scalargrid, has a unitcell key");
    return false;
  }
  // Cleared only once the document has parsed and proved to be a scalar grid, so an earlier
  // refusal leaves the grid untouched. Without this, an old title or grid type would survive a
  // document that has none.
  grid.Clear();
  return ReadGridObject(grid, KxAsJSONValue(document), true, taken ? &values : nullptr);
}

bool KxReadSkewGridJSON(KxSkewGrid& grid, const char* text) {
  KxJSONDocument document;
  std::vector<float> values;
  bool unitCell = false, taken = false;
  if (!ParseGridDocument(document, text, unitCell, values, taken)) return false;
  if (!unitCell) {
    KxWarning("JSON: missing required attribute, key: %s", "unitcell");
    return false;
  }
  // As for the scalar grid, a document refused before this point leaves the old contents in place.
  grid.Clear();
  return ReadSkewGridWithCell(grid, KxAsJSONValue(document), taken ? &values : nullptr);
}

bool KxReadSkewGridJSONObjectWithCell(KxSkewGrid& grid, const KxJSONValue& object) {
  return ReadSkewGridWithCell(grid, object, nullptr);
}

bool KxJSONGetGridFloats(const KxJSONValue& object, const char* key, float* values, unsigned n) {
  KxJSONResult<const KxJSONValue*> array = KxJSONGetArray(object, key, true);
  if (array.error) return false;
  const rapidjson::Value& elements = *array.value;
  if (elements.Size() != n) return WarnSize(key, n, elements.Size());
  // Elements are stored as they are checked, so on a false return the ones before the faulty index
  // have already been overwritten.
  for (unsigned i = 0; i < n; ++i) {
    if (!elements[i].IsNumber()) {
      KxWarning("grid.%s[%u] must be a number", key, i);
      return false;
    }
    // Integers count as numbers too, so an element 5 is read as 5.0.
    values[i] = static_cast<float>(elements[i].GetDouble());
  }
  return true;
}

bool KxJSONGetGridUnsigneds(const KxJSONValue& object, const char* key, unsigned* values, unsigned n) {
  KxJSONResult<const KxJSONValue*> array = KxJSONGetArray(object, key, true);
  if (array.error) return false;
  const rapidjson::Value& elements = *array.value;
  if (elements.Size() != n) {
    KxWarning("grid.%s must be an array of size %u", key, n);
    return false;
  }
  for (unsigned i = 0; i < n; ++i) {
    // Stricter than a test for a whole number: 64 passes, while -1, 64.0 and 4294967296 are
    // refused.
    if (!elements[i].IsUint()) {
      KxWarning("grid.%s[%u] must be an unsigned integer", key, i);
      return false;
    }
    values[i] = elements[i].GetUint();
  }
  return true;
}

}  // namespace KxSystem
