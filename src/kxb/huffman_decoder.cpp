/*
 * Builds a canonical Huffman code from the dictionary at the head of a stream, then turns the bits
 * behind it into values. The constructor runs ReadDictionary and AssignCodes, and Decode searches
 * the entries they leave, longest codes first. Decode looks at a window as wide as the longest
 * code and carries the bits beyond the matched code to the next call. Bit fields and plain bytes
 * come from one stream, so the bit reader is reset before the symbols and again before the codes.
 */
#include "kxb/huffman_decoder.h"

#include <algorithm>
#include <cstring>

#include "kxb/kxb_length.h"
#include "platform/byte_stream.h"
#include "platform/half_float.h"
#include "system/error_handler.h"

namespace KxSystem {

namespace {

// More lengths than a 64-bit code can have are damage, not a dictionary.
constexpr std::uint64_t kMaxCodeLengths = 64;

// A count can be anything from 0 to freeSlots, so the field must hold freeSlots itself: 2 slots
// take 2 bits, 4 slots take 3.
std::uint64_t CountWidth(std::uint64_t freeSlots) {
  std::uint64_t width = 0;
  for (std::uint64_t v = freeSlots + 1; v != 0; v >>= 1) ++width;
  return width;  // floor(log2(freeSlots + 1)) + 1
}

template <typename T>
bool ReadDictionaryValue(KxPlatform::kxistream& in, bool swap, T& out) {
  unsigned char bytes[sizeof(T)];
  if (in.read(bytes, sizeof(T)) != sizeof(T)) return false;
  if (swap) std::reverse(bytes, bytes + sizeof(T));
  std::memcpy(&out, bytes, sizeof(T));
  return true;
}

template <>
bool ReadDictionaryValue<KxPlatform::KxHalfFloat>(KxPlatform::kxistream& in, bool swap,
                                        KxPlatform::KxHalfFloat& out) {
  std::uint16_t bits = 0;
  if (!ReadDictionaryValue(in, swap, bits)) return false;
  out = KxPlatform::KxHalfFloat::FromBits(bits);
  return true;
}

}  // namespace

template <typename T>
KxHuffmanDecoder<T>::KxHuffmanDecoder(KxPlatform::kxistream& in) : m_bits(in) {
  if (!ReadDictionary(in)) {
    m_entries.clear();
    KxWarning("Unable to read the compression dictionary");
    return;
  }
  AssignCodes();
  m_bits.Reset();
}

template <typename T>
bool KxHuffmanDecoder<T>::ReadDictionary(KxPlatform::kxistream& in) {
  m_entries.clear();
  m_bits.Bind(in);
  const std::uint64_t lengths = KXBReadDataLength(in, 0xFFFFFFFFull);
  if (lengths == 0 || lengths > kMaxCodeLengths) return false;

  std::vector<std::uint64_t> counts;
  counts.reserve(lengths);
  std::uint64_t freeSlots = 2;
  std::uint64_t symbols = 0;
  for (std::uint64_t l = 1; l <= lengths; ++l) {
    if (freeSlots == 0) return false;
    const std::uint64_t width = CountWidth(freeSlots);
    std::uint64_t n = 0;
    if (width > KxBitIStream::kMaxBits) {
      m_bits.ReadBits(n, width);  // gives the width warning
      return false;
    }
    if (m_bits.ReadBits(n, width) == 0) return false;
    if (n > freeSlots) return false;
    // Each unused prefix grows by a 0 or a 1: n_1 = 1 leaves 2 * (2 - 1) = 2 slots of length 2.
    freeSlots = 2 * (freeSlots - n);
    counts.push_back(n);
    symbols += n;
  }
  std::uint64_t order = 0;
  if (m_bits.ReadBits(order, 1) == 0) return false;
  m_bits.Reset();
  if (symbols == 0) return false;

  // The counts come from the input: reserve only what the bytes left can hold.
  const std::int64_t size = in.size();
  const std::int64_t at = in.tell();
  // Without a usable size or position, the entries grow one by one until a read fails. Dividing
  // the bytes left avoids overflow in symbols * sizeof(T).
  if (size >= 0 && at >= 0 && at <= size) {
    if (symbols > static_cast<std::uint64_t>(size - at) / sizeof(T)) return false;
    m_entries.reserve(symbols);
  }
  const bool swap = order == 0;
  for (std::uint64_t l = lengths; l >= 1; --l) {
    for (std::uint64_t i = 0; i < counts[l - 1]; ++i) {
      Entry entry{T(), 0, 0, l};
      if (!ReadDictionaryValue(in, swap, entry.value)) return false;
      m_entries.push_back(entry);
    }
  }
  return true;
}

// Needs at least one entry, and lengths that never rise, or the right shift would be negative.
// Lengths 2, 2, 1 give codes 0, (0 + 1) >> 0 = 1 and (1 + 1) >> 1 = 1, aligned to 0, 1 and 2.
template <typename T>
void KxHuffmanDecoder<T>::AssignCodes() {
  m_maxLen = static_cast<std::int64_t>(m_entries.front().length);
  const std::uint64_t maxLen = m_entries.front().length;
  for (size_t i = 0; i < m_entries.size(); ++i) {
    Entry& e = m_entries[i];
    if (i == 0) {
      e.code = 0;
    } else {
      const Entry& prev = m_entries[i - 1];
      e.code = (prev.code + 1) >> (prev.length - e.length);
    }
    e.aligned = e.code << (maxLen - e.length);
  }
}

template <typename T>
bool KxHuffmanDecoder<T>::Decode(T& out) {
  // A failed dictionary leaves maxLen at -1: the request is far above the bit limit.
  const std::uint64_t want = static_cast<std::uint64_t>(m_maxLen) - m_carryBits;
  std::uint64_t fresh = 0;
  const std::uint64_t got = m_bits.ReadBits(fresh, want);
  // A longest code above 57 bits also ends here, because its first request is refused while
  // nothing is carried.
  if (m_carryBits == 0 && got == 0) return false;
  const std::uint64_t maxLen = static_cast<std::uint64_t>(m_maxLen);
  // Shifts stay below 64: want is at most 57 here.
  const std::uint64_t window = (m_carry << want) | (fresh << (want - got));
  // Finds the first entry aligned above the window; the match is the one before it. With aligned
  // codes 0, 1, 2, window 3 (bits 11) picks the last entry, whose length 1 leaves one bit to
  // carry.
  auto it = std::upper_bound(m_entries.begin(), m_entries.end(), window,
                             [](std::uint64_t w, const Entry& e) { return w < e.aligned; });
  const Entry& entry = *(it - 1);  // aligned codes start at 0, so one is never above
  out = entry.value;
  m_carryBits = maxLen - entry.length;
  m_carry = m_carryBits == 0 ? 0 : window & ((std::uint64_t{1} << m_carryBits) - 1);
  // Adds code lengths, not bits read, so carried bits stay out of CodeBytesUsed.
  m_codeBits += entry.length;
  return true;
}

// The member definitions are visible only in this source file, so a further T needs its own line
// to link.
template class KxHuffmanDecoder<float>;
template class KxHuffmanDecoder<double>;
template class KxHuffmanDecoder<KxPlatform::KxHalfFloat>;

}  // namespace KxSystem
