// KxScreenKeptTable: numbers kept by a 64-bit key made of a slot and small arguments, in one open-
// addressing table that a molecule's screens fill (screen_kept_values.h).
//
// Threads: a table belongs to one molecule on one thread (a target scope's).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace KxChem {

// Values kept by key, for kinds whose arguments are too many to give each its own slot.
class KxScreenKeptTable {
 public:
  // The key of slot's value for the arguments, each from -512 to 511; false for others.
  static bool Key(uint32_t slot, std::initializer_list<int> args, uint64_t& key);
  // The value kept under key, else null.
  const unsigned* Find(uint64_t key) const;
  void Keep(uint64_t key, unsigned value);
  // Empty, keeping the room.
  void Reset();

 private:
  // Open addressing; a key is stored with its top bit set, so that 0 marks a free place.
  std::vector<uint64_t> m_keys;
  std::vector<unsigned> m_values;
  size_t m_count = 0;
};

}  // namespace KxChem
