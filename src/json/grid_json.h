// Scalar and skew grids as JSON objects of type "grid": whole documents, objects inside other
// documents, and the typed arrays their members hold. A skew grid differs only by "unitcell".
#pragma once

#include <string>

#include "json/json_types.h"

namespace KxSystem {

class KxScalarGrid;
class KxSkewGrid;

// The member names of a grid object, in byte order.
extern const char* const KxGridJSONKeys[10];

// The compact text of one grid object. Centre, resolution and cell are written to 5 decimals,
// values to 8; bit KxJSONWriteGenericData adds the grid's generic data. Empty, with a warning
// naming the first such number, when one of them is not finite (a map holding NaN).
std::string KxScalarGridToJSON(const KxScalarGrid& grid, unsigned flags);
std::string KxSkewGridToJSON(const KxSkewGrid& grid, unsigned flags);

// Replace the grid's contents with the document's grid; false (with a warning) on any fault,
// leaving the grid cleared or partly filled. A scalar grid refuses a document with a
// "unitcell"; a skew grid requires one.
bool KxReadScalarGridJSON(KxScalarGrid& grid, const char* text);
bool KxReadSkewGridJSON(KxSkewGrid& grid, const char* text);

// Write one grid object, braces included; false, with the warning above and nothing written,
// when a number of it is not finite.
bool KxWriteGridJSON(KxJSONWriter& writer, const KxScalarGrid& grid, unsigned flags);
bool KxWriteGridJSON(KxJSONWriter& writer, const KxSkewGrid& grid, unsigned flags);
// Writes the member "unitcell".
void KxWriteUnitCellJSON(const KxSkewGrid& grid, KxJSONWriter& writer);

// Fill the grid from every member of object but "type" and "unitcell", stopping at the first
// fault; with genericData the other members become the grid's generic data. The length of
// "values" is checked against the dimensions before any buffer is made for them.
bool KxReadGridJSONObject(KxScalarGrid& grid, const KxJSONValue& object, bool genericData);
bool KxReadGridJSONObject(KxSkewGrid& grid, const KxJSONValue& object, bool genericData);

// The grid object with generic data, then its "unitcell" set with the point counts read.
bool KxReadSkewGridJSONObjectWithCell(KxSkewGrid& grid, const KxJSONValue& object);

// Read the required array key of exactly n numbers (as floats) or n unsigned integers into
// values; the length is checked before values is written, so values may be null when the
// array's length is not n.
bool KxJSONGetGridFloats(const KxJSONValue& object, const char* key, float* values, unsigned n);
bool KxJSONGetGridUnsigneds(const KxJSONValue& object, const char* key, unsigned* values, unsigned n);

}  // namespace KxSystem
