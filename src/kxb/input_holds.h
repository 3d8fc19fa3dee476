// Whether an input can still deliver a number of bytes, asked before storage is made for them,
// so that a count read from a record allocates only what the bytes behind it can fill.
#pragma once

#include <cstdint>

namespace KxPlatform {
class kxistream;
}

namespace KxSystem {

// Memory streams (every nested KXB payload) and files answer exactly, without consuming
// anything; any other stream cannot vouch for bytes not yet read and answers false.
bool KxInputHolds(KxPlatform::kxistream& in, std::uint64_t bytes);

}  // namespace KxSystem
