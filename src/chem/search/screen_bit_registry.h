// KxScreenBitRegistry: turns the feature names of one screen creator into screen bits.
//
// The k-th distinct name asked for takes entry k of the creator's bit-order table (k itself
// when the table is empty), and keeps it: asking again returns the same bit. The order in which
// a creator asks for its names therefore fixes the bit layout of its stored screens.
// Registrations and lookups are serialised by the registry's own mutex.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace KxChem {

class KxScreenBitRegistry {
 public:
  // bitCount entries of bitOrder are copied (bitOrder may be null when bitCount is 0). The
  // hash-group names "hash bit <from>-<to>" of the hashGroups groups of hashWidth bits each,
  // numbered from hashGroups on, take the first positions.
  KxScreenBitRegistry(uint32_t bitCount, uint32_t hashGroups, uint32_t hashWidth, const int32_t* bitOrder);
  KxScreenBitRegistry(const KxScreenBitRegistry&) = delete;
  KxScreenBitRegistry& operator=(const KxScreenBitRegistry&) = delete;

  // The name's bit, registering the name first when it is new. A new name beyond the bit
  // count of a table-driven registry is a programming error.
  int GetBit(const std::string& name);
  // How many distinct names have been registered.
  uint32_t GetCount() const;
  // The bit of a registered name, -1 for one never registered (nothing is registered here).
  int FindBit(const std::string& name) const;
  // The registered names by registration position.
  std::vector<std::string> GetNames() const;

 private:
  uint32_t m_bitCount;
  std::vector<int32_t> m_bitOrder;
  uint32_t m_next = 0;
  mutable std::mutex m_mutex;
  std::map<std::string, int> m_names;
};

}  // namespace KxChem
