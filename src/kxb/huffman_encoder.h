// KxHuffmanEncoder<T>: canonical Huffman codes for the values of a compressed conformer
// record, T = float, double or KxHalfFloat; writes the dictionary KxHuffmanDecoder<T> reads.
#pragma once

#include <cstdint>
#include <map>

#include "kxb/bit_ostream.h"
#include "platform/half_float.h"

namespace KxPlatform {
class kxostream;
}

namespace KxSystem {

// Symbols are ordered by numeric value (half values through their float value), so +0 and -0
// are one symbol.
template <typename T>
struct KxHuffmanSymbolLess {
  bool operator()(T a, T b) const { return a < b; }
};
template <>
struct KxHuffmanSymbolLess<KxPlatform::KxHalfFloat> {
  bool operator()(KxPlatform::KxHalfFloat a, KxPlatform::KxHalfFloat b) const {
    return static_cast<float>(a) < static_cast<float>(b);
  }
};

// Built for one payload on the caller's stream and destroyed before anything else is written
// to it: the destructor writes the last partial byte of the code stream. One thread.
template <typename T>
class KxHuffmanEncoder {
 public:
  using FrequencyTable = std::map<T, std::uint32_t, KxHuffmanSymbolLess<T>>;

  struct Code {
    T symbol;
    std::uint64_t aligned;  // code << (longest length - length)
    std::uint64_t code;
    std::uint64_t length;
  };
  using CodeMap = std::map<T, Code, KxHuffmanSymbolLess<T>>;

  // Builds the codes (equal frequencies merged in creation order, leaves in ascending symbol
  // order first) and writes the dictionary at the stream's position. On failure the code map
  // stays empty after one of the warnings "No frequencies given to KxHuffmanEncoder, no way to
  // generate an encoding", "Frequency of zero given to KxHuffmanEncoder, a zero frequency
  // doesn't make sense", "Failed to generate a Huffman tree, unable to initialize a Huffman
  // encoder" (also for a NaN symbol, which no lookup tells from other keys, and for frequencies
  // totalling 2^32 or more, whose 32-bit sums would wrap) or "Unable to write the compression
  // dictionary".
  KxHuffmanEncoder(KxPlatform::kxostream& out, const FrequencyTable& frequencies);
  KxHuffmanEncoder(const KxHuffmanEncoder&) = delete;
  KxHuffmanEncoder& operator=(const KxHuffmanEncoder&) = delete;

  // Appends the symbol's code to the code stream; false for a symbol without a code (NaN
  // never has one) or when the stream refuses the bytes.
  bool Encode(T symbol);

  // The stream's byte count once the code stream of these frequencies is written: the
  // dictionary's end plus the coded bits, rounded up to bytes. A symbol without a code warns
  // "Unable to calculate compressed size since '%s' is not in the dictionary" (the symbol
  // with 6, 12 or 3 decimals for float, double and half) and gives 0.
  std::uint64_t CompressedSize(const FrequencyTable& frequencies) const;

  // Empty when construction failed.
  const CodeMap& Codes() const { return m_codes; }

 private:
  KxBitOStream m_bits;
  CodeMap m_codes;
  std::uint64_t m_dictionaryEnd = 0;
};

}  // namespace KxSystem
