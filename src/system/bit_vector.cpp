/*
 * Implements a growable bit vector that holds up to 32 bits in an inline word and larger sizes in
 * a heap array, plus a hex text form for it and for std::vector<bool>. SetSize is where the
 * storage switches between the two, and it clears unused bits of the last word so that counting,
 * searching and comparing can work on whole words. Writing goes through one shared nibble encoder,
 * while Decode sizes the vector for the longest possible result, fills it and then trims it.
 */
#include "system/bit_vector.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "system/error_handler.h"

namespace KxSystem {

namespace {

// Uses malloc because SetSize later resizes the block with realloc. The words come back
// uninitialised, so the caller must fill them.
std::uint32_t* AllocWords(std::size_t n) {
  void* p = std::malloc(n * sizeof(std::uint32_t));
  if (!p) throw std::bad_alloc();
  return static_cast<std::uint32_t*>(p);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Shared by ToText and KxEncodeBitText so both write the same form; nibble(j) is the value
// of bits 4j to 4j + 3, zero beyond the last bit.
template <class Nibble>
void EncodeNibbles(std::string& text, std::size_t n, int lineWidth, Nibble nibble) {
  const std::size_t groups = (n + 3) / 4;
  text.clear();
  text.reserve(groups + 1 + (lineWidth > 0 ? groups / lineWidth + 1 : 0));
  int onLine = 0;
  auto put = [&](char c) {
    // The break is written only when another character follows, so the text never ends in a
    // newline. The closing letter counts towards the width and may stand alone on the last line.
    if (lineWidth > 0 && onLine == lineWidth) {
      text.push_back('\n');
      onLine = 0;
    }
    text.push_back(c);
    ++onLine;
  };
  for (std::size_t j = 0; j < groups; ++j) put(KxHexDigitChar(nibble(j)));
  static const char kClosing[] = {'J', 'I', 'H', 'G'};  // by bits in the last group mod 4
  put(kClosing[n % 4]);
}

}  // namespace

KxBitVector::KxBitVector() : m_size(32) {}

// Starting from size 0 makes SetSize treat the vector as inline, so it allocates instead of
// reading a heap block.
KxBitVector::KxBitVector(unsigned size) : m_size(0) { SetSize(size); }

KxBitVector::KxBitVector(const KxBitVector& other) : m_size(other.m_size), m_inline(other.m_inline) {
  if (m_size > 32) {
    m_heap = AllocWords(NumWords());
    std::memcpy(m_heap, other.m_heap, NumWords() * sizeof(std::uint32_t));
  }
}

KxBitVector::KxBitVector(KxBitVector&& other) noexcept
    : m_size(other.m_size), m_inline(other.m_inline), m_heap(other.m_heap) {
  // Returning the source to the inline state leaves one owner for the block, so it is freed once.
  other.m_size = 32;
  other.m_inline = 0;
  other.m_heap = nullptr;
}

KxBitVector& KxBitVector::operator=(const KxBitVector& other) {
  if (this != &other) {
    // Copying first means a failed allocation throws before this vector has changed.
    KxBitVector copy(other);
    *this = std::move(copy);
  }
  return *this;
}

KxBitVector& KxBitVector::operator=(KxBitVector&& other) noexcept {
  if (this != &other) {
    std::free(m_heap);
    m_size = other.m_size;
    m_inline = other.m_inline;
    m_heap = other.m_heap;
    other.m_size = 32;
    other.m_inline = 0;
    other.m_heap = nullptr;
  }
  return *this;
}

KxBitVector::~KxBitVector() { std::free(m_heap); }

void KxBitVector::SetSize(unsigned n) {
  if (n > kMaxSize) {
    KxError("Max size for an KxBitVector is INT_MAX");
    return;
  }
  const std::size_t oldWords = NumWords();
  const std::size_t newWords = (static_cast<std::size_t>(n) + 31) / 32;
  if (n <= 32) {
    if (m_size > 32) {
      // The low word must be saved before the block is freed, as it holds the bits that survive.
      m_inline = m_heap[0];
      std::free(m_heap);
      m_heap = nullptr;
    }
  } else if (m_size <= 32) {
    std::uint32_t* words = AllocWords(newWords);
    words[0] = m_inline;
    std::memset(words + 1, 0, (newWords - 1) * sizeof(std::uint32_t));
    m_heap = words;
    m_inline = 0;
  } else if (newWords != oldWords) {
    void* p = std::realloc(m_heap, newWords * sizeof(std::uint32_t));
    // On failure realloc leaves the old block alone, and m_heap and m_size still describe it.
    if (!p) throw std::bad_alloc();
    m_heap = static_cast<std::uint32_t*>(p);
    if (newWords > oldWords)
      std::memset(m_heap + oldWords, 0, (newWords - oldWords) * sizeof(std::uint32_t));
  }
  m_size = n;
  // Keep the invariant that no storage bit at or above the size is set.
  if (n == 0) {
    // Size 0 needs its own case: 0 % 32 is 0, so the mask below would be skipped and old bits
    // would stay.
    m_inline = 0;
  } else if (n % 32 != 0) {
    // For n = 35 the last word is word 1 and the mask is 7, keeping bits 32 to 34. Without this, a
    // later growth would bring dropped bits back.
    Words()[newWords - 1] &= (1u << (n % 32)) - 1u;
  }
}

void KxBitVector::SetBitOff(unsigned i) {
  if (i >= m_size) SetSize(i + 1);
  // Tested again because SetSize can return without growing when the size is over the limit.
  if (i < m_size) Words()[i / 32] &= ~(1u << (i % 32));
}

void KxBitVector::SetRangeOn(unsigned first, unsigned last) {
  if (first > last) return;
  if (last >= m_size) SetSize(last + 1);
  if (last >= m_size) return;
  std::uint32_t* w = Words();
  for (unsigned i = first; i <= last;) {
    // Whole words are filled at once, the ragged ends bit by bit. For 0 to 39, word 0 is set in
    // one step and bits 32 to 39 singly.
    if (i % 32 == 0 && last - i >= 31) {
      w[i / 32] = ~0u;
      if (last - i == 31) break;
      i += 32;
    } else {
      w[i / 32] |= 1u << (i % 32);
      if (i == last) break;
      ++i;
    }
  }
}

void KxBitVector::ClearBits() {
  if (m_size > 32)
    std::memset(m_heap, 0, NumWords() * sizeof(std::uint32_t));
  else
    m_inline = 0;
}

int KxBitVector::CountBits() const {
  const std::uint32_t* w = Words();
  const std::size_t n = m_size > 32 ? NumWords() : 1;
  int count = 0;
  for (std::size_t k = 0; k < n; ++k) count += __builtin_popcount(w[k]);
  return count;
}

int KxBitVector::FirstBit() const {
  const std::uint32_t* w = Words();
  const std::size_t n = m_size > 32 ? NumWords() : 1;
  for (std::size_t k = 0; k < n; ++k)
    if (w[k]) return static_cast<int>(k * 32 + __builtin_ctz(w[k]));
  return -1;
}

int KxBitVector::NextBit(unsigned i) const {
  // The first test also keeps i + 1 from wrapping to 0 at the largest unsigned value.
  if (i >= m_size || i + 1 >= m_size) return -1;
  const std::uint32_t* w = Words();
  const std::size_t n = NumWords();
  const unsigned start = i + 1;
  std::size_t k = start / 32;
  // Masks off the bits below start, so only the first word needs special handling.
  std::uint32_t word = w[k] & (~0u << (start % 32));
  for (;;) {
    if (word) return static_cast<int>(k * 32 + __builtin_ctz(word));
    if (++k >= n) return -1;
    word = w[k];
  }
}

bool KxBitVector::operator==(const KxBitVector& other) const {
  if (m_size != other.m_size) return false;
  if (m_size <= 32) return m_inline == other.m_inline;
  // Comparing whole words is valid because the bits past the size are zero in both vectors.
  return std::memcmp(m_heap, other.m_heap, NumWords() * sizeof(std::uint32_t)) == 0;
}

void KxBitVector::ToText(std::string& text) const {
  const std::uint32_t* w = Words();
  // Each word holds eight nibbles, lowest first: nibble 9 is word 1 shifted by 4, which is bits 36
  // to 39.
  EncodeNibbles(text, m_size, 0, [w](std::size_t j) { return (w[j / 8] >> (4 * (j % 8))) & 0xFu; });
}

void KxBitVector::FromText(const char* text) {
  if (text) Decode(text, std::strlen(text));
}

bool KxBitVector::DecodeText(const std::string& text) { return Decode(text.data(), text.size()); }

// G to J mean the lowest digit comes first; K to N, or no letter, mean it comes last. The letter
// also tells how many top bits of the last group are unused. "11I" gives 8 - 3 = 5 bits. Empty
// text succeeds and leaves the vector as it was.
bool KxBitVector::Decode(const char* text, std::size_t len) {
  if (len == 0) return true;
  unsigned missing = 0;
  bool reverse = true;
  std::size_t positions = len;
  switch (text[len - 1]) {
    case 'G': missing = 1; reverse = false; break;
    case 'H': missing = 2; reverse = false; break;
    case 'I': missing = 3; reverse = false; break;
    case 'J': missing = 0; reverse = false; break;
    case 'K': missing = 1; break;
    case 'L': missing = 2; break;
    case 'M': missing = 3; break;
    case 'N': missing = 0; break;
    // The extra one cancels the decrement below, which otherwise drops the closing letter.
    default: positions = len + 1; break;  // no closing letter: every character is a digit
  }
  --positions;
  if (positions > kMaxSize / 4) {
    // A caller's text must not end the process through the size check.
    KxWarning("Max size for an KxBitVector is INT_MAX");
    return false;
  }
  // Counts every character as a digit, an upper bound, so the loop never has to grow the storage
  // and w stays valid.
  SetSize(static_cast<unsigned>(4 * positions));
  ClearBits();
  std::uint32_t* w = Words();
  std::size_t digits = 0;
  for (std::size_t k = 0; k < positions; ++k) {
    const int v = HexValue(text[reverse ? positions - 1 - k : k]);
    // Characters that are not hex digits, such as the line breaks from KxEncodeBitText, are
    // skipped and take up no bits.
    if (v < 0) continue;
    const std::size_t bit = 4 * digits++;
    w[bit / 32] |= static_cast<std::uint32_t>(v) << (bit % 32);
  }
  // Without this check the subtraction below would wrap when no digit was found. The vector then
  // keeps its enlarged size with all bits clear.
  if (4 * digits < missing) {
    ClearBits();
    return false;
  }
  SetSize(static_cast<unsigned>(4 * digits - missing));
  return true;
}

void KxBitVectorToWords(std::vector<bool>& bits, const KxBitVector& bv) {
  const unsigned n = bv.GetSize();
  bits.assign(n, false);
  // Visits only the set bits, as the rest are already false.
  for (int i = bv.FirstBit(); i >= 0; i = bv.NextBit(static_cast<unsigned>(i))) bits[i] = true;
}

void KxEncodeBitText(std::string& text, const std::vector<bool>& bits, int lineWidth) {
  const std::size_t n = bits.size();
  EncodeNibbles(text, n, lineWidth, [&bits, n](std::size_t j) {
    unsigned v = 0;
    // The bound on n leaves the missing bits of a partial last group at zero.
    for (std::size_t k = 0; k < 4 && 4 * j + k < n; ++k)
      if (bits[4 * j + k]) v |= 1u << k;
    return v;
  });
}

char KxHexDigitChar(unsigned value) {
  static const char kDigits[] = "0123456789ABCDEF";
  return value < 16 ? kDigits[value] : ' ';
}

}  // namespace KxSystem
