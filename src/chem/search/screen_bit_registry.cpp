/*
 * Hands out screen bits to feature names in the order the names first arrive. The constructor
 * copies the bit-order table and registers the hash-group names through the same GetBit that
 * serves later callers, so they use up table entries too. One counter, m_next, is both the number
 * of names and the next position to give.
 */
#include "chem/search/screen_bit_registry.h"

#include "system/error_handler.h"

namespace KxChem {

KxScreenBitRegistry::KxScreenBitRegistry(uint32_t bitCount, uint32_t hashGroups, uint32_t hashWidth,
                                         const int32_t* bitOrder)
    : m_bitCount(bitCount) {
  if (bitCount) m_bitOrder.assign(bitOrder, bitOrder + bitCount);
  for (uint32_t i = 0; i < hashGroups; ++i) {
    // Two groups of width 8 become "hash bit 2-9" and "hash bit 10-17".
    const uint32_t from = hashGroups + hashWidth * i;
    const uint32_t to = hashGroups + hashWidth * (i + 1) - 1;
    GetBit("hash bit " + std::to_string(from) + "-" + std::to_string(to));
  }
}

int KxScreenBitRegistry::GetBit(const std::string& name) {
  // Held from the search to the insertion, so two threads bringing the same new name get one bit.
  std::lock_guard<std::mutex> lock(m_mutex);
  auto found = m_names.find(name);
  if (found != m_names.end()) return found->second;
  int bit;
  if (m_bitOrder.empty()) {
    bit = static_cast<int>(m_next);
  } else if (m_next < m_bitOrder.size()) {
    bit = m_bitOrder[m_next];
  } else {
    KxSystem::KxError("KxScreenBitRegistry::GetBit() : no bit left for '%s' after %u names", name.c_str(), m_bitCount);
    return -1;
  }
  // Reached only once a bit was found: a refused name is not stored and uses no position.
  m_names.emplace(name, bit);
  ++m_next;
  return bit;
}

uint32_t KxScreenBitRegistry::GetCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_next;
}

int KxScreenBitRegistry::FindBit(const std::string& name) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto found = m_names.find(name);
  return found == m_names.end() ? -1 : found->second;
}

std::vector<std::string> KxScreenBitRegistry::GetNames() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::map<int, uint32_t> positionOfBit;
  // Inverts the table to get from bit back to position. This needs distinct table entries; two
  // names sharing a bit would land on one position.
  for (uint32_t p = 0; p < m_next; ++p) positionOfBit[m_bitOrder.empty() ? static_cast<int>(p) : m_bitOrder[p]] = p;
  std::vector<std::string> names(m_next);
  for (const auto& [name, bit] : m_names) names[positionOfBit[bit]] = name;
  return names;
}

}  // namespace KxChem
