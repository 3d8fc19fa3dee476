// A set of atoms as one bit per atom index, for evaluating a selection over a whole molecule.
#pragma once

#include <cstddef>
#include <cstdint>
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

  // Sets in `out` each member of this mask for which `test` holds. Whole words at a time, so
  // that a test over dense arrays runs without a branch per atom.
  template <class Test>
  void Filter(AtomMask& out, Test test) const {
    for (size_t w = 0; w < m_words.size(); ++w) {
      const uint64_t bits = m_words[w];
      if (!bits) continue;
      uint64_t hits = 0;
      const uint32_t base = static_cast<uint32_t>(w * 64);
      const uint32_t n = m_size - base < 64 ? m_size - base : 64;
      for (uint32_t b = 0; b < n; ++b) hits |= uint64_t{test(base + b)} << b;
      out.m_words[w] |= hits & bits;
    }
  }

 private:
  uint32_t m_size = 0;
  std::vector<uint64_t> m_words;
};

}  // namespace KxSel
