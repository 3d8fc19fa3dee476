#include "kxb/huffman_encoder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <queue>
#include <string>
#include <vector>

#include "kxb/kxb_length.h"
#include "platform/byte_stream.h"
#include "system/error_handler.h"

namespace KxSystem {

using KxPlatform::KxHalfFloat;

namespace {

// Frequencies are 32-bit counts and so are the tree's sums; a total below 2^32 also bounds the
// longest code at 45 bits (a Fibonacci tree), within what one bit read or write can carry.
constexpr std::uint64_t kMaxTotalFrequency = 0xFFFFFFFFull;

struct HuffmanTreeNode {
  std::uint64_t frequency;
  size_t symbol;  // leaves: position in ascending symbol order
  size_t left;    // inner nodes: pool positions of the children
  size_t right;
  bool leaf;
};

bool IsNaNSymbol(float v) { return std::isnan(v); }
bool IsNaNSymbol(double v) { return std::isnan(v); }
bool IsNaNSymbol(KxHalfFloat v) { return std::isnan(static_cast<float>(v)); }

std::uint64_t SymbolBits(float v) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}
std::uint64_t SymbolBits(double v) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}
std::uint64_t SymbolBits(KxHalfFloat v) { return v.GetBits(); }

std::string SymbolText(double v, int decimals) {
  char buf[400];
  const auto result = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  return std::string(buf, result.ptr);
}
std::string SymbolText(float v) { return SymbolText(static_cast<double>(v), 6); }
std::string SymbolText(double v) { return SymbolText(v, 12); }
std::string SymbolText(KxHalfFloat v) { return SymbolText(static_cast<double>(float(v)), 3); }

// Little-endian whatever the host's order, so the dictionary's order bit is always 1.
template <typename T>
bool WriteDictionarySymbol(KxPlatform::kxostream& out, T symbol) {
  const std::uint64_t bits = SymbolBits(symbol);
  unsigned char bytes[sizeof(T)];
  for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
  return out.write(bytes, sizeof(T)) == sizeof(T);
}

std::uint64_t DictionaryCountWidth(std::uint64_t freeSlots) {
  std::uint64_t width = 0;
  for (std::uint64_t v = freeSlots + 1; v != 0; v >>= 1) ++width;
  return width;  // floor(log2(freeSlots + 1)) + 1
}

// Sets the length of every code, codes[i] being the i-th symbol in ascending order; false for
// a zero frequency (with its warning), a NaN symbol or a total of 2^32 or more.
template <typename T>
bool BuildHuffmanLengths(const typename KxHuffmanEncoder<T>::FrequencyTable& frequencies,
                         std::vector<typename KxHuffmanEncoder<T>::Code>& codes) {
  std::vector<HuffmanTreeNode> pool;
  // A full binary tree over n leaves has n - 1 inner nodes: the pool never reallocates.
  pool.reserve(2 * frequencies.size() - 1);
  auto later = [&pool](size_t a, size_t b) {
    return pool[a].frequency != pool[b].frequency ? pool[a].frequency > pool[b].frequency
                                                  : a > b;
  };
  std::priority_queue<size_t, std::vector<size_t>, decltype(later)> queue(later);
  std::uint64_t total = 0;
  for (const auto& [symbol, frequency] : frequencies) {
    if (frequency == 0) {
      KxWarning("Frequency of zero given to KxHuffmanEncoder, a zero frequency doesn't make "
                "sense");
      return false;
    }
    total += frequency;
    if (IsNaNSymbol(symbol) || total > kMaxTotalFrequency) return false;
    codes.push_back({symbol, 0, 0, 0});
    pool.push_back({frequency, codes.size() - 1, 0, 0, true});
    queue.push(pool.size() - 1);
  }
  while (queue.size() > 1) {
    const size_t a = queue.top();
    queue.pop();
    const size_t b = queue.top();
    queue.pop();
    pool.push_back({pool[a].frequency + pool[b].frequency, 0, a, b, false});
    queue.push(pool.size() - 1);
  }
  const size_t root = queue.top();
  if (pool[root].leaf) {
    codes.front().length = 1;
    return true;
  }
  // Level by level with an explicit queue: a skewed tree is as deep as it has symbols.
  std::vector<std::pair<size_t, std::uint64_t>> level{{root, 0}};
  for (size_t next = 0; next < level.size(); ++next) {
    const auto [node, depth] = level[next];
    const HuffmanTreeNode& n = pool[node];
    if (n.leaf) {
      codes[n.symbol].length = depth;
    } else {
      level.push_back({n.left, depth + 1});
      level.push_back({n.right, depth + 1});
    }
  }
  return true;
}

// The codes in canonical order: the count of each length 1 to L in its free-slot width, the
// order bit, padding, then the symbols.
template <typename T>
bool WriteHuffmanDictionary(KxPlatform::kxostream& out,
                            const std::vector<typename KxHuffmanEncoder<T>::Code>& codes) {
  const std::uint64_t maxLength = codes.front().length;
  if (!KXBWriteDataLength(out, maxLength)) return false;
  std::vector<std::uint64_t> counts(maxLength + 1, 0);
  for (const auto& c : codes) ++counts[c.length];
  {
    KxBitOStream bits(out);
    std::uint64_t freeSlots = 2;
    for (std::uint64_t length = 1; length <= maxLength; ++length) {
      if (!bits.WriteBits(counts[length], DictionaryCountWidth(freeSlots))) return false;
      freeSlots = 2 * (freeSlots - counts[length]);
    }
    if (!bits.WriteBits(1, 1) || !bits.Flush()) return false;
  }
  for (const auto& c : codes) {
    if (!WriteDictionarySymbol(out, c.symbol)) return false;
  }
  return true;
}

}  // namespace

template <typename T>
KxHuffmanEncoder<T>::KxHuffmanEncoder(KxPlatform::kxostream& out,
                                      const FrequencyTable& frequencies)
    : m_bits(out) {
  if (frequencies.empty()) {
    KxWarning("No frequencies given to KxHuffmanEncoder, no way to generate an encoding");
    return;
  }
  std::vector<Code> codes;
  codes.reserve(frequencies.size());
  if (!BuildHuffmanLengths<T>(frequencies, codes)) {
    KxWarning("Failed to generate a Huffman tree, unable to initialize a Huffman encoder");
    return;
  }
  // Longest first; the stable sort keeps equal lengths in ascending symbol order.
  std::stable_sort(codes.begin(), codes.end(),
                   [](const Code& a, const Code& b) { return a.length > b.length; });
  if (!WriteHuffmanDictionary<T>(out, codes)) {
    KxWarning("Unable to write the compression dictionary");
    return;
  }
  m_dictionaryEnd = static_cast<std::uint64_t>(out.tell());
  const std::uint64_t maxLength = codes.front().length;
  for (size_t i = 0; i < codes.size(); ++i) {
    Code& c = codes[i];
    if (i > 0) {
      const Code& prev = codes[i - 1];
      c.code = (prev.code + 1) >> (prev.length - c.length);
    }
    c.aligned = c.code << (maxLength - c.length);
    m_codes.emplace(c.symbol, c);
  }
}

template <typename T>
bool KxHuffmanEncoder<T>::Encode(T symbol) {
  // A NaN compares equivalent to every key and would find one.
  if (IsNaNSymbol(symbol)) return false;
  const auto it = m_codes.find(symbol);
  if (it == m_codes.end()) return false;
  return m_bits.WriteBits(it->second.code, it->second.length);
}

template <typename T>
std::uint64_t KxHuffmanEncoder<T>::CompressedSize(const FrequencyTable& frequencies) const {
  std::uint64_t bits = 0;
  for (const auto& [symbol, frequency] : frequencies) {
    const auto it = IsNaNSymbol(symbol) ? m_codes.end() : m_codes.find(symbol);
    if (it == m_codes.end()) {
      KxWarning("Unable to calculate compressed size since '%s' is not in the dictionary",
                SymbolText(symbol).c_str());
      return 0;
    }
    bits += std::uint64_t{frequency} * it->second.length;
  }
  return (bits + 7) / 8 + m_dictionaryEnd;
}

template class KxHuffmanEncoder<float>;
template class KxHuffmanEncoder<double>;
template class KxHuffmanEncoder<KxHalfFloat>;

}  // namespace KxSystem
