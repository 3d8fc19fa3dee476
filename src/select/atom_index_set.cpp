/*
 * Keeps indices as bits in 64-bit words with the member count beside them, so size needs no scan.
 * Bits and count must change together.
 */
#include "select/atom_index_set.h"

#include <algorithm>
#include <utility>

#include "select/bit_count.h"

namespace KxSel {

AtomIndexSet::AtomIndexSet(std::initializer_list<uint32_t> indices) {
  for (uint32_t index : indices) insert(index);
}

AtomIndexSet AtomIndexSet::FromWords(std::vector<uint64_t> words) {
  AtomIndexSet set;
  // Counted before the move below takes the words away.
  set.m_size = static_cast<size_t>(CountSetBits(words.data(), words.size()));
  set.m_words = std::move(words);
  return set;
}

void AtomIndexSet::Reserve(uint32_t n) {
  // Rounds up: n = 64 gives 1 word and n = 65 gives 2. A smaller n leaves the set as it is.
  const size_t words = (static_cast<size_t>(n) + 63) / 64;
  if (words > m_words.size()) m_words.resize(words, 0);
}

void AtomIndexSet::insert(uint32_t index) {
  const size_t word = index / 64;
  if (word >= m_words.size()) m_words.resize(word + 1, 0);
  const uint64_t bit = uint64_t{1} << (index % 64);
  // Only a newly set bit raises the count, so inserting a duplicate changes nothing.
  if (!(m_words[word] & bit)) {
    m_words[word] |= bit;
    ++m_size;
  }
}

bool AtomIndexSet::operator==(const AtomIndexSet& other) const {
  if (m_size != other.m_size) return false;
  const size_t common = std::min(m_words.size(), other.m_words.size());
  if (!std::equal(m_words.begin(), m_words.begin() + common, other.m_words.begin())) return false;
  const std::vector<uint64_t>& longer = m_words.size() > common ? m_words : other.m_words;
  return std::all_of(longer.begin() + common, longer.end(), [](uint64_t w) { return w == 0; });
}

}  // namespace KxSel
