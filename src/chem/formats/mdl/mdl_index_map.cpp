/*
 * Keeps the run 1, 2, 3 ... as a single counter and moves to an ordered map at the first number
 * that breaks it.
 */
#include "chem/formats/mdl/mdl_index_map.h"

namespace KxChem {

void KxMDLIndexMap::Clear() {
  m_map.clear();
  m_last = -1;
}

bool KxMDLIndexMap::Add(uint32_t number, uint32_t position) {
  if (number == 0) return false;
  if (m_map.empty()) {
    if (static_cast<int64_t>(number) == static_cast<int64_t>(position) + 1 &&
        static_cast<int64_t>(position) == (m_last < 0 ? 0 : m_last)) {
      m_last = number;
      return true;
    }
    // Writes out the run before the odd number: 1, 2, then 7 maps 1 to 0, 2 to 1 and 7 to 2. A
    // second 2 would meet its own entry below and be refused.
    for (uint32_t k = 0; k < position; ++k) m_map.emplace(k + 1, k);
  }
  if (!m_map.emplace(number, position).second) return false;
  m_last = number;
  return true;
}

bool KxMDLIndexMap::Lookup(int64_t number, uint32_t& position) const {
  // The upper bound keeps the 32-bit cast below from wrapping onto a recorded number.
  if (number <= 0 || number > UINT32_MAX) return false;
  if (m_map.empty()) {
    if (number > m_last) return false;
    position = static_cast<uint32_t>(number - 1);
    return true;
  }
  const auto it = m_map.find(static_cast<uint32_t>(number));
  if (it == m_map.end()) return false;
  position = it->second;
  return true;
}

bool KxMDLIndexMap::Contains(int64_t number) const {
  uint32_t position;
  return Lookup(number, position);
}

}  // namespace KxChem
