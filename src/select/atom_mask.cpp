/*
 * Combines and counts atom masks a word at a time. Bits past the size in the last word must stay
 * clear, because Count and Any read whole words.
 */
#include "select/atom_mask.h"

#include <algorithm>

#include "select/bit_count.h"

namespace KxSel {

AtomMask AtomMask::Full(uint32_t size) {
  AtomMask mask(size);
  std::fill(mask.m_words.begin(), mask.m_words.end(), ~uint64_t{0});
  // Size 130 leaves 130 % 64 = 2, so the third word becomes (1 << 2) - 1 = 3. Size 0 skips this,
  // as back() needs a word.
  if (size % 64) mask.m_words.back() = (uint64_t{1} << (size % 64)) - 1;
  return mask;
}

bool AtomMask::Any() const {
  return std::any_of(m_words.begin(), m_words.end(), [](uint64_t w) { return w != 0; });
}

uint32_t AtomMask::Count() const { return static_cast<uint32_t>(CountSetBits(m_words.data(), m_words.size())); }

void AtomMask::And(const AtomMask& other) {
  // Words missing from `other` count as zero here, while Or and AndNot leave the matching words
  // unchanged.
  for (size_t w = 0; w < m_words.size(); ++w) m_words[w] &= w < other.m_words.size() ? other.m_words[w] : 0;
}

void AtomMask::Or(const AtomMask& other) {
  for (size_t w = 0; w < m_words.size() && w < other.m_words.size(); ++w) m_words[w] |= other.m_words[w];
}

void AtomMask::AndNot(const AtomMask& other) {
  for (size_t w = 0; w < m_words.size() && w < other.m_words.size(); ++w) m_words[w] &= ~other.m_words[w];
}

void AtomMask::OrAnd(const AtomMask& candidates, const std::vector<uint64_t>& words) {
  const size_t n = std::min({m_words.size(), candidates.m_words.size(), words.size()});
  for (size_t w = 0; w < n; ++w) m_words[w] |= candidates.m_words[w] & words[w];
}

}  // namespace KxSel
