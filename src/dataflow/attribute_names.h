// The names of the attribute ids of field and record meta ("Units.Length.Ang" is 0x08030005).
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace KxDataFlow {

// Ordered by id; made on first use and never changed.
const std::map<uint32_t, std::string>& KxRecordAttributeNames();
const std::map<uint32_t, std::string>& KxFieldAttributeNames();

}  // namespace KxDataFlow
