#include "kxb/kxb_count_read.h"

#include "kxb/kxb_length.h"
#include "platform/byte_stream.h"
#include "system/error_handler.h"

namespace KxSystem {

bool KXBReadCount(KxPlatform::kxistream& in, std::uint64_t maximum, std::uint64_t& value) {
  const std::int64_t start = in.tell();
  value = KXBReadDataLength(in, UINT64_MAX);
  if (value == 0) {
    // Only a stored 0 ends with the byte 80: a read cut short or run on ends on a byte whose
    // high bit is clear, or on none at all.
    const std::int64_t at = in.tell();
    if (at <= start || !in.backTo(at - 1) || in.get() != 0x80) return false;
  }
  if (value > maximum) {
    KxWarning("data size corrupt in KxBinary file");
    value = 0;
    return false;
  }
  return true;
}

}  // namespace KxSystem
