// Writing one KXB record whose payload was assembled in memory.
#pragma once

#include <string>

namespace KxPlatform {
class kxostream;
}

namespace KxSystem {

// The tag, the payload's length (32-bit form) and the payload. False, with nothing written,
// for a payload above 4294967295 bytes, which no reader takes; false too when the output fails.
bool KxWriteWholeKXBRecord(KxPlatform::kxostream& out, const char* tag, const std::string& payload);

}  // namespace KxSystem
