// The grid-type codes of scalar and skew grids and the names that documents give them.
#pragma once

namespace KxSystem {

// Codes 0 to KxGridTypeCount - 1 have names; grids accept any other integer as well.
constexpr int KxGridTypeCount = 6;
extern const char* const KxGridTypeNames[KxGridTypeCount];

}  // namespace KxSystem
