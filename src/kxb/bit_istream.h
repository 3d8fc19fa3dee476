// KxBitIStream: the bits of a byte stream, most significant first within each byte, for the
// Huffman code streams of compressed conformer records.
#pragma once

#include <cstdint>

namespace KxPlatform {
class kxistream;
}

namespace KxSystem {

class KxBitIStream {
 public:
  static constexpr std::uint64_t kMaxBits = 57;

  KxBitIStream() = default;
  explicit KxBitIStream(KxPlatform::kxistream& in) : m_in(&in) {}

  void Bind(KxPlatform::kxistream& in) { m_in = &in; Reset(); }
  // Drops the unread bits of the current byte; the next read starts on a byte boundary.
  void Reset() { m_current = 0; m_left = 0; }

  // Sets out to the next n bits, the first of them the most significant, and returns n. At
  // the end of the stream it returns how many bits it got (in the low part of out). More than
  // kMaxBits warns "Unable to read more than 57 bits at once from KxBitIStream::ReadBits" and
  // reads nothing (0).
  std::uint64_t ReadBits(std::uint64_t& out, std::uint64_t n);

  // Unread bits of the current byte (0 to 8).
  std::uint64_t BitsLeftInByte() const { return m_left; }

 private:
  KxPlatform::kxistream* m_in = nullptr;
  std::uint8_t m_current = 0;
  std::uint64_t m_left = 0;
};

}  // namespace KxSystem
