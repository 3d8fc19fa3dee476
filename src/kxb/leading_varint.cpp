/*
 * Tells a stored 0 from a failed read by looking at the raw bytes beside the length reader's
 * answer.
 */
#include "kxb/leading_varint.h"

#include "kxb/kxb_length.h"
#include "platform/byte_stream.h"

namespace KxSystem {

bool KxReadLeadingVarint(KxPlatform::kxistream& in, const unsigned char* bytes, std::uint32_t& value) {
  const std::uint64_t read = KXBReadDataLength(in, 0xFFFFFFFFu);
  const std::int64_t used = in.tell();
  if (used <= 0 || !(bytes[used - 1] & 0x80)) return false;
  // A stored 0, such as the byte 0x80, has no value bits set.
  if (read == 0)
    for (std::int64_t i = 0; i < used; ++i)
      if (bytes[i] & 0x7F) return false;
  value = static_cast<std::uint32_t>(read);
  return true;
}

}  // namespace KxSystem
