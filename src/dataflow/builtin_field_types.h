// The built-in field types: the list of their names and the constant handlers that the
// built-in lookup reaches.
#pragma once

#include <string>
#include <vector>

#include "dataflow/field_type_handler.h"

namespace KxDataFlow {

// The 15 built-in names, in this order: "Int", "String", "Float", "Blob", "Bool", "IntVec",
// "StringVec", "FloatVec", "BlobVec", "BoolVec", "Record", "RecordVec", "Range", "JSONObject",
// "Link".
const std::vector<std::string>& KxBuiltinFieldTypeNames();

// The constant handler of "Int", "String", "Float", "Bool", "Blob", "Record", "IntVec",
// "StringVec", "FloatVec", "BoolVec", "BlobVec" or "RecordVec" (exact, case-sensitive); null
// for any other name, "Range", "JSONObject" and "Link" included, so that a record encodes
// nothing for their values.
const KxFieldTypeHandler* KxGetBuiltinFieldType(const std::string& name);

// The handler a record encodes a value of the named type with: the built-in lookup for a
// built-in name, else the registry. Null when the path the name selects has none.
const KxFieldTypeHandler* KxFindFieldType(const std::string& name);

}  // namespace KxDataFlow
