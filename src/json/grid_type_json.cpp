/*
 * Translates grid-type codes to names and back through one table, KxGridTypeNames, so both
 * directions agree; whatever is not in it warns and becomes entry 0.
 */
#include "json/grid_type_json.h"

#include "grid/grid_type_names.h"
#include "system/error_handler.h"

namespace KxSystem {

const char* KxEncodeGridType(int type) {
  // The lower bound keeps a negative code from indexing before the table.
  if (type >= 0 && type < KxGridTypeCount) return KxGridTypeNames[type];
  KxWarning("JSON: encodeGridType: %d is not a valid value, ignored", type);
  return KxGridTypeNames[0];
}

int KxDecodeGridType(const std::string& text) {
  for (int type = 0; type < KxGridTypeCount; ++type)
    if (text == KxGridTypeNames[type]) return type;
  KxWarning("JSON: decodeGridType: %s is not a valid value, ignored", text.c_str());
  return 0;
}

}  // namespace KxSystem
