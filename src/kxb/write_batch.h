// KxKXBWriteBatch: small pieces of a record gathered into a few large stream writes.
//
// A record is mostly many pieces of a few bytes (tags, lengths, marks, short values), and one
// stream call per piece showed in every record written. Pieces of half the buffer or more go
// out by themselves, after what was gathered before them, so the bytes keep their order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kxb/kxb_length.h"
#include "platform/byte_stream.h"

namespace KxSystem {

template <std::size_t N>
class KxKXBWriteBatch {
 public:
  explicit KxKXBWriteBatch(KxPlatform::kxostream& out) : m_out(out) {}
  KxKXBWriteBatch(const KxKXBWriteBatch&) = delete;
  KxKXBWriteBatch& operator=(const KxKXBWriteBatch&) = delete;

  void Put(const void* bytes, std::size_t n) {
    if (n >= N / 2 || n > N - m_used) Flush();
    if (n >= N / 2) {
      m_ok = m_out.write(bytes, n) == n && m_ok;
      return;
    }
    if (n > 0) std::memcpy(m_bytes + m_used, bytes, n);
    m_used += n;
  }
  void Byte(unsigned char byte) {
    if (m_used == N) Flush();
    m_bytes[m_used++] = byte;
  }
  void Length(std::uint64_t value) { Commit(KXBEncodeDataLength(value, Room(kKXBLengthBytesMax))); }

  // n contiguous bytes (n at most N) to fill in place; Commit says how many of them were used.
  unsigned char* Room(std::size_t n) {
    if (N - m_used < n) Flush();
    return m_bytes + m_used;
  }
  void Commit(std::size_t used) { m_used += used; }

  // True unless the stream took fewer bytes than it was given.
  bool Finish() {
    Flush();
    return m_ok;
  }

 private:
  void Flush() {
    if (m_used > 0) m_ok = m_out.write(m_bytes, m_used) == m_used && m_ok;
    m_used = 0;
  }

  KxPlatform::kxostream& m_out;
  unsigned char m_bytes[N];
  std::size_t m_used = 0;
  bool m_ok = true;
};

}  // namespace KxSystem
