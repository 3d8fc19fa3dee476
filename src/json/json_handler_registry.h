// The process-wide registry of JSON handlers, by type name and by the type ids of the entries
// they write. Filled by the handlers' own units while the library loads, only read afterwards,
// so lookups from any thread take no lock.
#pragma once

#include <cstdint>
#include <string>

#include "json/json_handler.h"

namespace KxSystem {

// Takes ownership of handler and makes it the one for its name and its non-zero type ids,
// replacing earlier ones there. A replaced handler stays alive until unload, since it may still
// be found by a type id the new one does not claim. Always true.
bool KxRegisterJSONHandler(KxJSONHandlerBase* handler);

// Null when no handler has that name or id (an id of 0 finds none).
const KxJSONHandlerBase* KxGetJSONHandler(const std::string& name);
const KxJSONHandlerBase* KxGetJSONHandlerByDataType(std::uint64_t typeId);
const KxJSONHandlerBase* KxGetJSONHandlerByVectorType(std::uint64_t typeId);

}  // namespace KxSystem
