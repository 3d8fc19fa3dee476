// The target atom sets a question over distinct atom sets has kept, each found by the hash of its
// members in an open table. The first sets live in the object itself, so that the common
// question, which keeps a few, allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace KxChem {

class KxKeptAtomSets {
 public:
  // Every set has size atoms.
  explicit KxKeptAtomSets(size_t size) : m_size(size) {}
  KxKeptAtomSets(const KxKeptAtomSets&) = delete;
  KxKeptAtomSets& operator=(const KxKeptAtomSets&) = delete;

  // The set of the target atoms at.idx[p] for the pattern atoms p of pattern, whose hash is hash
  // and which are exactly the atoms flagged in used: whether it was kept before (a kept set is it
  // when each of its atoms is flagged, as both are as large); if not, it is kept.
  bool SeenOrKeep(uint64_t hash, const uint32_t* idx, const std::vector<uint32_t>& pattern, const uint8_t* used);

 private:
  struct Slot {
    uint64_t hash;
    uint32_t set;  // the kept set's number + 1, 0 when free
  };
  static constexpr size_t kInlineSlots = 32;
  static constexpr size_t kInlineKeys = 256;

  void Grow();

  size_t m_size;
  size_t m_kept = 0;
  // The table: a power of two of slots, at most half full; m_inlineSlots until it grows.
  Slot* m_slots = nullptr;
  size_t m_mask = 0;
  // The kept sets' atoms, m_size per set in the order kept: m_inlineKeys while they fit.
  uint32_t* m_keys = m_inlineKeys;
  size_t m_keyCapacity = kInlineKeys;
  std::vector<Slot> m_moreSlots;
  std::vector<uint32_t> m_moreKeys;
  Slot m_inlineSlots[kInlineSlots];
  uint32_t m_inlineKeys[kInlineKeys];
};

}  // namespace KxChem
