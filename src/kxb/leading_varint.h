// The position or index that starts the payload of a per-object record (atom, bond or
// conformer data), read so that a failed varint is told apart from a stored 0.
#pragma once

#include <cstdint>

namespace KxPlatform {
class kxistream;
}

namespace KxSystem {

// Reads the varint at the start of bytes from in, a stream over those bytes at their start:
// false when the bytes do not end a varint there or it exceeds 4294967295 (the length
// reader answers 0 for a failure as for a stored 0).
bool KxReadLeadingVarint(KxPlatform::kxistream& in, const unsigned char* bytes, std::uint32_t& value);

}  // namespace KxSystem
