// Byte-order marks of KXB payloads: the byte 1 before integers, 0x3F before floating-point
// values. A stored mark other than the host's means the numbers it governs are byte-reversed.
#pragma once

namespace KxSystem {

// A mark that could not be read is passed as 255 (or -1) and so counts as different.
inline bool KxIntOrderDiffers(int mark) { return mark != 1; }
inline bool KxFloatOrderDiffers(int mark) { return mark != 0x3F; }
inline unsigned char KxHostFloatOrderMark() { return 0x3F; }

}  // namespace KxSystem
