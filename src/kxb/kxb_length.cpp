#include "kxb/kxb_length.h"

#include <string_view>

#include "platform/byte_stream.h"
#include "system/error_handler.h"

namespace KxSystem {

namespace {

constexpr unsigned kMaxLengthBytes = kKXBLengthBytesMax;

template <class U>
unsigned EncodeKXBLength(U value, unsigned char* bytes) {
  unsigned n = 0;
  while (value >= 0x80) {
    bytes[n++] = static_cast<unsigned char>(value & 0x7F);
    value >>= 7;
  }
  bytes[n++] = static_cast<unsigned char>(value | 0x80);
  return n;
}

uint64_t CorruptKXBLength() {
  KxWarning("data size corrupt in KxBinary file");
  return 0;
}

}  // namespace

uint64_t KXBReadDataLength(KxPlatform::kxistream& in, uint64_t maximum) {
  // A number that lies whole in the buffered bytes (nearly every one: a byte or two) is read
  // there and the stream moved past it once; a call per byte showed in every record read.
  const std::string_view held = in.buffered();
  if (held.empty()) {
    KxWarning("end of file reached in KXBReadDataLength(KxPlatform::kxistream &)");
    return 0;
  }
  uint64_t value = 0;
  const size_t inHeld = held.size() < kMaxLengthBytes ? held.size() : kMaxLengthBytes;
  for (size_t group = 0; group < inHeld; ++group) {
    const unsigned char c = static_cast<unsigned char>(held[group]);
    if (group == kMaxLengthBytes - 1 && (c & 0x7E)) {
      in.consume(group + 1);
      return CorruptKXBLength();
    }
    value |= uint64_t(c & 0x7F) << (7 * group);
    if (c & 0x80) {
      in.consume(group + 1);
      return value > maximum ? CorruptKXBLength() : value;
    }
  }
  if (inHeld == kMaxLengthBytes) {
    in.consume(inHeld);
    return CorruptKXBLength();
  }
  // It runs on past the buffer: byte by byte from its start.
  value = 0;
  for (unsigned group = 0; group < kMaxLengthBytes; ++group) {
    const int c = in.get();
    if (c < 0) {
      KxWarning("end of file reached in KXBReadDataLength(KxPlatform::kxistream &)");
      return 0;
    }
    // The tenth group holds bit 63 alone; no writer sets more, and more would be cut off.
    if (group == kMaxLengthBytes - 1 && (c & 0x7E)) return CorruptKXBLength();
    value |= uint64_t(c & 0x7F) << (7 * group);
    if (c & 0x80) return value > maximum ? CorruptKXBLength() : value;
  }
  return CorruptKXBLength();
}

bool KXBWriteDataLength(KxPlatform::kxostream& out, unsigned value) {
  unsigned char bytes[kMaxLengthBytes];
  const unsigned n = EncodeKXBLength(value, bytes);
  return out.write(bytes, n) == n;
}

bool KXBWriteDataLength(KxPlatform::kxostream& out, uint64_t value) {
  unsigned char bytes[kMaxLengthBytes];
  const unsigned n = EncodeKXBLength(value, bytes);
  return out.write(bytes, n) == n;
}

}  // namespace KxSystem
