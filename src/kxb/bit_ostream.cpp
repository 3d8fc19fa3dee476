#include "kxb/bit_ostream.h"

#include "platform/byte_stream.h"
#include "system/error_handler.h"

namespace KxSystem {

KxBitOStream::~KxBitOStream() { Flush(); }

bool KxBitOStream::WriteBits(std::uint64_t value, std::uint64_t n) {
  if (n > kMaxBits) {
    KxWarning("Unable to write more than %d bits at once to KxBitOStream::WriteBits",
              static_cast<int>(kMaxBits));
    return false;
  }
  // With at most seven bits pending, n + 7 bits fit the word: the oldest pending bit survives.
  m_pending = (m_pending << n) | value;
  m_count += n;
  while (m_count >= 8) {
    m_count -= 8;
    const unsigned char byte = static_cast<unsigned char>(m_pending >> m_count);
    if (m_out->write(&byte, 1) != 1) return false;
  }
  return true;
}

bool KxBitOStream::Flush() {
  if (m_count == 0) return true;
  const unsigned char byte = static_cast<unsigned char>(m_pending << (8 - m_count));
  m_pending = 0;
  m_count = 0;
  return m_out->write(&byte, 1) == 1;
}

}  // namespace KxSystem
