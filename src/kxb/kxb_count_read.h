// Reading a KXB variable-length count where a stored 0 must be told apart from a failed read,
// which the length reader also answers with 0.
#pragma once

#include <cstdint>

namespace KxPlatform {
class kxistream;
}

namespace KxSystem {

// The count at the stream's position into value; false when none can be read there (the input
// ends first, ten bytes without an end) or it exceeds maximum, each after the framing's
// warning. The stream must be able to step back over the last byte it delivered, as the
// buffered streams can within their buffer.
bool KXBReadCount(KxPlatform::kxistream& in, std::uint64_t maximum, std::uint64_t& value);

}  // namespace KxSystem
