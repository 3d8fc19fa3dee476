// Growable bit vector with a compact hexadecimal text form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "system/type_id.h"

namespace KxSystem {

class KxBitVector {
  KX_TYPE_TEXT(KxBitVector, "KxSystem::KxBitVector");

 public:
  static constexpr unsigned kMaxSize = 2147483647u;

  // 32 cleared bits.
  KxBitVector();
  explicit KxBitVector(unsigned size);
  KxBitVector(const KxBitVector& other);
  KxBitVector(KxBitVector&& other) noexcept;
  KxBitVector& operator=(const KxBitVector& other);
  KxBitVector& operator=(KxBitVector&& other) noexcept;
  virtual ~KxBitVector();

  unsigned GetSize() const { return static_cast<unsigned>(m_size); }
  // Keeps the bits below n and clears the rest; above kMaxSize is a fatal error.
  void SetSize(unsigned n);

  // A bit at or beyond the size reads as clear.
  bool IsBitOn(unsigned i) const { return i < m_size && (Words()[i / 32] >> (i % 32) & 1u) != 0; }
  // Setting or clearing a bit beyond the size first grows the vector to i + 1 bits.
  void SetBitOn(unsigned i) {
    if (i >= m_size) SetSize(i + 1);
    if (i < m_size) Words()[i / 32] |= 1u << (i % 32);
  }
  void SetBitOff(unsigned i);
  // Sets bits first to last inclusive, growing the vector to last + 1 bits when needed.
  void SetRangeOn(unsigned first, unsigned last);
  // Clears every bit; the size stays.
  void ClearBits();

  int CountBits() const;
  int FirstBit() const;
  // Lowest set bit above i; -1 when there is none or i is not below the size.
  int NextBit(unsigned i) const;

  // The bits as 32-bit words, bit i in bit i % 32 of word i / 32 (so byte i / 8 of the array on
  // the little-endian hosts served), GetNumWords() of them: none for 0 bits. The binary format
  // copies them byte for byte; a caller that writes them keeps the bits at the size and above
  // clear.
  const std::uint32_t* GetWords() const { return Words(); }
  std::uint32_t* GetWords() { return Words(); }
  std::size_t GetNumWords() const { return NumWords(); }

  bool operator==(const KxBitVector& other) const;
  bool operator!=(const KxBitVector& other) const { return !(*this == other); }

  void ToText(std::string& text) const;
  bool FromText(const std::string& text) { return DecodeText(text); }
  void FromText(const char* text);
  // Reads the text form; false when the text holds fewer bits than its closing letter removes.
  bool DecodeText(const std::string& text);

 private:
  std::size_t NumWords() const { return (m_size + 31) / 32; }
  std::uint32_t* Words() { return m_size > 32 ? m_heap : &m_inline; }
  const std::uint32_t* Words() const { return m_size > 32 ? m_heap : &m_inline; }
  bool Decode(const char* text, std::size_t len);

  std::uint64_t m_size;
  std::uint32_t m_inline = 0;
  std::uint32_t* m_heap = nullptr;
};

// Copies every bit into a std::vector<bool> of the vector's size.
void KxBitVectorToWords(std::vector<bool>& bits, const KxBitVector& bv);

// Replaces text with the text form of bits, breaking lines after lineWidth characters
// (0: no line breaks).
void KxEncodeBitText(std::string& text, const std::vector<bool>& bits, int lineWidth);

// '0'-'9' and 'A'-'F' for 0 to 15, a blank for anything else.
char KxHexDigitChar(unsigned value);

}  // namespace KxSystem
