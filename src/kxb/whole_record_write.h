// Writing one KXB record whose payload was assembled in memory.
#pragma once

#include <string>

namespace KxPlatform {
class kxostream;
}

namespace KxSystem {

class KxKXBOutputLoan;

// The tag, the payload's length (32-bit form) and the payload, which leaves the loan on the way
// (KxKXBOutputLoan::MoveTo). False, with nothing written, for a tag that cannot be written or a
// payload above 4294967295 bytes, which no reader takes; false too when the output fails.
bool KxWriteWholeKXBRecord(KxPlatform::kxostream& out, const char* tag, KxKXBOutputLoan& payload);

// The same for a payload held in a string (a compressed one).
bool KxWriteWholeKXBRecord(KxPlatform::kxostream& out, const char* tag, const std::string& payload);

}  // namespace KxSystem
