// KxBitOStream: writes a sequence of bits to a byte stream, most significant first within each
// byte, for the Huffman dictionary and code stream of compressed conformer records.
#pragma once

#include <cstdint>

namespace KxPlatform {
class kxostream;
}

namespace KxSystem {

// Borrows its byte stream and adds no framing. At most seven bits are pending between calls;
// they reach the stream only as a whole byte, or padded with zero bits by Flush or the
// destructor, which must run before anything else is written to the same stream. One thread
// at a time, like the byte stream.
class KxBitOStream {
 public:
  // 64 minus the seven bits that may be pending: what still fits the 64-bit pending word.
  static constexpr std::uint64_t kMaxBits = 57;

  explicit KxBitOStream(KxPlatform::kxostream& out) : m_out(&out) {}
  KxBitOStream(const KxBitOStream&) = delete;
  KxBitOStream& operator=(const KxBitOStream&) = delete;
  // Flushes a partial last byte.
  ~KxBitOStream();

  // Appends the low n bits of value, the most significant first; value must be below 2^n.
  // More than kMaxBits warns "Unable to write more than 57 bits at once to
  // KxBitOStream::WriteBits" and changes nothing (false). False also when the byte stream
  // refuses a byte; the record being written is then lost.
  bool WriteBits(std::uint64_t value, std::uint64_t n);

  // Writes the pending bits as one byte, filled up with zero bits, and leaves none pending;
  // with nothing pending it writes nothing. False when the byte stream refuses the byte.
  bool Flush();

  // Bits written but not yet in the byte stream (0 to 7).
  std::uint64_t PendingBits() const { return m_count; }

 private:
  KxPlatform::kxostream* m_out;
  std::uint64_t m_pending = 0;  // the newest bit is bit 0; bits above m_count are stale
  std::uint64_t m_count = 0;
};

}  // namespace KxSystem
