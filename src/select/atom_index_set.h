// A set of atom indices held as one bit per index, for the per-atom lookups of expansions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace KxSel {

// Grows to the largest index inserted; an index beyond it is simply absent. A lookup is one
// word read, where a hash set costs a hash and a bucket walk per atom.
class AtomIndexSet {
 public:
  AtomIndexSet() = default;
  AtomIndexSet(std::initializer_list<uint32_t> indices);
  // The set whose members are the bits set in `words`, 64 indices a word from index 0.
  static AtomIndexSet FromWords(std::vector<uint64_t> words);

  // Room for the indices below n, so that inserting them never reallocates.
  void Reserve(uint32_t n);
  void insert(uint32_t index);
  size_t count(uint32_t index) const {
    const size_t word = index / 64;
    return word < m_words.size() && (m_words[word] >> (index % 64) & 1u) != 0;
  }
  size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  // The members as FromWords takes them; words beyond the last may be absent.
  const std::vector<uint64_t>& Words() const { return m_words; }

  // Same members; the room reserved plays no part.
  bool operator==(const AtomIndexSet& other) const;
  bool operator!=(const AtomIndexSet& other) const { return !(*this == other); }

 private:
  std::vector<uint64_t> m_words;
  size_t m_size = 0;
};

}  // namespace KxSel
