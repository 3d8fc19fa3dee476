// The numbers a V3000 table gives its atoms or bonds, mapped to the positions of their lines.
#pragma once

#include <cstdint>
#include <map>

namespace KxChem {

// Costs nothing while the file numbers its lines 1, 2, 3 ... in order: the ordered map is only
// filled once a number breaks that run.
class KxMDLIndexMap {
 public:
  void Clear();
  // Records number for the line at position (the count of lines added before it). False for
  // number 0 and for a number already recorded.
  bool Add(uint32_t number, uint32_t position);
  // The position of a recorded number; false for 0 and for a number never added.
  bool Lookup(int64_t number, uint32_t& position) const;
  bool Contains(int64_t number) const;

 private:
  int64_t m_last = -1;  // the last number added; the run 1 .. m_last while m_map is empty
  std::map<uint32_t, uint32_t> m_map;
};

}  // namespace KxChem
