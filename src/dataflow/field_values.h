// The value types of the "Range", "JSONObject" and "Link" fields. Records hold and copy them;
// no field-type conversion reads them.
#pragma once

#include <string>

namespace KxDataFlow {

struct KxRange {
  double lower = 0.0;
  double upper = 0.0;
};

// A JSON text, kept as written.
struct KxJSONObject {
  std::string text;
};

// A link to something outside the record, described as a JSON object.
struct KxLinkObject : KxJSONObject {};

}  // namespace KxDataFlow
