// The variable-length unsigned integers of KXB (record lengths, counts and indices): 7-bit
// groups, least significant first, the high bit set on the last byte only. 0 is 80, 127 is FF,
// 128 is 00 81, 300 is 2C 82.
#pragma once

#include <cstdint>

namespace KxPlatform {
class kxistream;
class kxostream;
}  // namespace KxPlatform

namespace KxSystem {

// The value, or 0 after a warning: "end of file reached in KXBReadDataLength(KxPlatform::
// kxistream &)" when the input ends first, "data size corrupt in KxBinary file" for ten bytes
// without an end, a tenth byte holding more than the value's bit 63, or a value above maximum.
// A stored 0 and a failure are told apart by the stream's state.
std::uint64_t KXBReadDataLength(KxPlatform::kxistream& in, std::uint64_t maximum);

// 1 to 5 bytes, or 1 to 10; the same bytes for values below 2^32. True when every byte went
// into the stream.
bool KXBWriteDataLength(KxPlatform::kxostream& out, unsigned value);
bool KXBWriteDataLength(KxPlatform::kxostream& out, std::uint64_t value);

// The most bytes a length takes.
constexpr unsigned kKXBLengthBytesMax = 10;

// The bytes the 64-bit writer writes for value, put into into (room for kKXBLengthBytesMax);
// their count. Inline, as are the sizes: writers that batch their items meet one per item.
inline unsigned KXBEncodeDataLength(std::uint64_t value, unsigned char* into) {
  unsigned n = 0;
  for (; value >= 0x80; value >>= 7) into[n++] = static_cast<unsigned char>(value & 0x7F);
  into[n++] = static_cast<unsigned char>(value | 0x80);
  return n;
}

// The number of bytes the 32-bit (64-bit) writer gives for value.
inline unsigned KXBDataLengthSize(std::uint64_t value) {
  unsigned n = 1;
  for (; value >= 0x80; value >>= 7) ++n;
  return n;
}
inline unsigned KXBDataLengthSize(unsigned value) { return KXBDataLengthSize(static_cast<std::uint64_t>(value)); }

}  // namespace KxSystem
