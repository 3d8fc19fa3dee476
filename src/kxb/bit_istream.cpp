/*
 * Shifts bits out of bytes pulled one at a time from the bound stream, carrying the unread rest of
 * a byte over to the next call.
 */
#include "kxb/bit_istream.h"

#include "platform/byte_stream.h"
#include "system/error_handler.h"

namespace KxSystem {

std::uint64_t KxBitIStream::ReadBits(std::uint64_t& out, std::uint64_t n) {
  if (n > kMaxBits) {
    KxWarning("Unable to read more than %d bits at once from KxBitIStream::ReadBits",
              static_cast<int>(kMaxBits));
    return 0;
  }
  out = 0;
  std::uint64_t got = 0;
  while (got < n) {
    if (m_left == 0) {
      const int byte = m_in ? m_in->get() : -1;
      if (byte < 0) break;
      m_current = static_cast<std::uint8_t>(byte);
      m_left = 8;
    }
    // Take as many bits of the current byte as are wanted, at once.
    std::uint64_t take = n - got;
    if (take > m_left) take = m_left;
    // With five bits unread and three wanted, the shift by 2 drops the two later bits and the mask
    // 7 clears those already consumed.
    const std::uint64_t bits = (m_current >> (m_left - take)) & ((1u << take) - 1u);
    out = (out << take) | bits;
    m_left -= take;
    got += take;
  }
  return got;
}

}  // namespace KxSystem
