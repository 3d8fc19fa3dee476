// A set of atoms as one bit per atom index, for evaluating a selection over a whole molecule.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace KxSel {

// Indices at or above the size are never members; the operations combining two masks expect
// masks of one size (one molecule's).
class AtomMask {
 public:
  AtomMask() = default;
  explicit AtomMask(uint32_t size) : m_size(size), m_words((size + 63) / 64, 0) {}
  // Every index below `size`.
  static AtomMask Full(uint32_t size);

  uint32_t Size() const { return m_size; }
  bool Test(uint32_t index) const {
    return index < m_size && (m_words[index / 64] >> (index % 64) & 1u) != 0;
  }
  void Set(uint32_t index) {
    if (index < m_size) m_words[index / 64] |= uint64_t{1} << (index % 64);
  }
  bool Any() const;
  bool operator==(const AtomMask& other) const { return m_size == other.m_size && m_words == other.m_words; }
  uint32_t Count() const;

  void And(const AtomMask& other);
  void Or(const AtomMask& other);
  void AndNot(const AtomMask& other);
  // Adds the members of `candidates` whose bits are set in `words` (64 indices a word, from 0;
  // words beyond the last are clear).
  void OrAnd(const AtomMask& candidates, const std::vector<uint64_t>& words);

  // Calls `visit` with each member, in increasing index order.
  template <class Visit>
  void ForEach(Visit visit) const {
    for (size_t w = 0; w < m_words.size(); ++w)
      for (uint64_t bits = m_words[w]; bits; bits &= bits - 1)
        visit(static_cast<uint32_t>(w * 64 + static_cast<unsigned>(__builtin_ctzll(bits))));
  }

  // Sets in `out` each member of this mask for which `test` holds, `test` called with each
  // index (a size_t) of every word that holds a member. The answers of a word go to bytes and
  // are then packed to bits, so that a test over dense columns written without branches (`&`
  // where `&&` would branch) runs as vector code, with no chain of shifts from bit to bit.
  template <class Test>
  void Filter(AtomMask& out, Test test) const {
    const size_t whole = m_size / 64;
    for (size_t w = 0; w < m_words.size(); ++w) {
      const uint64_t bits = m_words[w];
      if (!bits) continue;
      const size_t base = w * 64;
      uint8_t answers[64];
      if (w < whole) {
        for (size_t b = 0; b < 64; ++b) answers[b] = static_cast<uint8_t>(test(base + b) ? 1 : 0);
      } else {
        const size_t n = m_size - base;
        for (size_t b = 0; b < 64; ++b) answers[b] = static_cast<uint8_t>(b < n && test(base + b) ? 1 : 0);
      }
      out.m_words[w] |= PackAnswers(answers) & bits;
    }
  }

 private:
  // Bit b of the result is answers[b], each 0 or 1: the multiply gathers the low bits of eight
  // bytes into the top byte, every product landing on a bit of its own (no carries).
  static uint64_t PackAnswers(const uint8_t* answers) {
    uint64_t packed = 0;
    for (unsigned k = 0; k < 8; ++k) {
      uint64_t eight;
      std::memcpy(&eight, answers + 8 * k, 8);
      packed |= ((eight * 0x0102040810204080ULL) >> 56) << (8 * k);
    }
    return packed;
  }
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "answers packed in little-endian byte order");

  uint32_t m_size = 0;
  std::vector<uint64_t> m_words;
};

}  // namespace KxSel
