// The answers of a lookup from a four-character name, kept for the names met last.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace KxChem {

// Structures repeat a few dozen atom and residue names over thousands of atoms, so a lookup
// that depends on the name alone keeps its last answers by the packed name. Each slot is one
// word holding name and answer together, so threads share the memo without locks and never
// read half a slot; a slot another name took is simply looked up again.
class KxNameIndexMemo {
 public:
  bool Find(uint32_t packed, unsigned& index) const {
    const uint64_t slot = m_slots[Slot(packed)].load(std::memory_order_relaxed);
    if (slot == 0 || uint32_t(slot >> 32) != packed) return false;
    index = unsigned(uint32_t(slot)) - 1;
    return true;
  }
  void Keep(uint32_t packed, unsigned index) {
    m_slots[Slot(packed)].store(uint64_t(packed) << 32 | (uint64_t(index) + 1), std::memory_order_relaxed);
  }

 private:
  static size_t Slot(uint32_t packed) { return size_t((packed * 2654435761u) >> 26); }
  std::atomic<uint64_t> m_slots[64] = {};
};

}  // namespace KxChem
