// KxHuffmanDecoder<T>: reads the canonical Huffman dictionary of a compressed conformer record
// and decodes its code stream, for T = float, double or KxHalfFloat.
//
// The dictionary: a KXB length L (1 to 64), then packed bit fields n_1 .. n_L, the number of
// codes of each length, n_l in floor(log2(a_l + 1)) + 1 bits with a_1 = 2 free slots and
// a_(l+1) = 2 (a_l - n_l); one order bit (1: little-endian values, 0: byte-reversed); padding
// to the byte boundary; then the symbols, longest codes first. The longest codes take the
// smallest code numbers, starting at all zeros.
#pragma once

#include <cstdint>
#include <vector>

#include "kxb/bit_istream.h"

namespace KxPlatform {
class kxistream;
}

namespace KxSystem {

template <typename T>
class KxHuffmanDecoder {
 public:
  struct Entry {
    T value;
    std::uint64_t aligned;  // code << (maxLen - length)
    std::uint64_t code;
    std::uint64_t length;
  };

  // Reads the dictionary from in and assigns the codes; on failure warns "Unable to read the
  // compression dictionary" and decodes nothing. The code stream starts at the byte after the
  // last symbol.
  explicit KxHuffmanDecoder(KxPlatform::kxistream& in);

  // The entries with value and length, codes 0. Fails for L = 0 or above 64, a length with no
  // free slot or a count above its free slots, a missing order bit, no symbol at all, or
  // fewer symbol bytes than the counts need.
  bool ReadDictionary(KxPlatform::kxistream& in);

  // The next symbol. A code cut short by the end of the stream is completed with zero bits;
  // false only when no read-ahead bit is left and no new bit can be read.
  bool Decode(T& out);

  // Bytes that the codes returned so far occupy from the start of the code stream, the last
  // one partly used counted whole: where data after the code stream begins, whatever the
  // decoder has read ahead.
  std::uint64_t CodeBytesUsed() const { return (m_codeBits + 7) / 8; }

  const std::vector<Entry>& Entries() const { return m_entries; }
  std::int64_t MaxLength() const { return m_maxLen; }

 private:
  void AssignCodes();

  KxBitIStream m_bits;
  std::vector<Entry> m_entries;
  std::uint64_t m_carry = 0;
  std::uint64_t m_carryBits = 0;
  std::int64_t m_maxLen = -1;
  std::uint64_t m_codeBits = 0;
};

}  // namespace KxSystem
