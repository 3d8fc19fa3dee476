// An object's generic data as members of the JSON object that stands for it: the member name
// is the tag name, the value its JSON form, and a "kxhint" object records what plain JSON
// cannot tell (int or float, one vector or several entries).
#pragma once

#include "json/json_types.h"

namespace KxSystem {

class KxBase;

// Reserved keys are the member names of the caller's own format, sorted in byte order. A tag
// whose name, less its leading underscores, is a reserved key is written with one more leading
// underscore, and read back without it.

// Writes the members into the open object (the caller closes it), in ascending tag id order,
// entries of one tag in their stored order and a run of them as one array. Entries under
// reserved tag names (the binary format's own records among them) are left out, as are types
// without a JSON form or handler (with a warning). Bit KxJSONEscapeAngleBrackets escapes keys
// and string values; handlers write with their own default flags.
void KxWriteGenericDataJSON(KxJSONWriter& writer, const KxBase& object, const char* const* reservedKeys,
                            unsigned keyCount, unsigned flags);

// Reads every member that is not a reserved key into target's generic data. Nulls and empty
// arrays are skipped with a warning, values no reader takes are kept as JSONString. False on a
// malformed hint, a mixed array or a refused store of a single plain value; what was stored
// before stays. Values of arrays and of handlers' objects that another type under the tag
// refuses are dropped with the warning (an array's first refused, it stores none).
bool KxReadGenericDataJSON(KxBase& target, const KxJSONValue& object, const char* const* reservedKeys,
                           unsigned keyCount);

}  // namespace KxSystem
