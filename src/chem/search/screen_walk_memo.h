// What the screen's pattern walks over one molecule's plain graph keep between questions: the
// graph's simple cycles of each size, found when a walk first asks for them, and the table in
// which a walk counts distinct atom sets.
//
// A simple cycle of k atoms is k distinct atoms, each bonded to the next and the last to the
// first. Each is kept once (not once per start and direction), as its k atom numbers from the
// lowest, towards the lower of that atom's two cycle neighbours, then its k bond numbers (bond i
// joins atoms i and i + 1, the last joins atom k - 1 and atom 0). Only atoms of the graph's
// 2-core (what remains after atoms of fewer than two bonds are stripped, again and again) lie on
// a cycle, so the search for them starts and steps only there.
//
// Threads: a memo belongs to one molecule on one thread (a target scope's).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace KxChem {

class KxScreenPlainGraph;

class KxScreenWalkMemo {
 public:
  static constexpr uint32_t kMinCycle = 3, kMaxCycle = 12;
  // The most cycles of one size kept, and the most steps their search takes; beyond either the
  // size has no list.
  static constexpr size_t kMaxCycles = 1u << 14;
  static constexpr uint64_t kMaxSteps = 1u << 20;

  // The simple cycles of k atoms (kMinCycle <= k <= kMaxCycle) of graph, which must be plain and
  // the same graph at every call, laid out as above, 2k numbers per cycle; null when there are
  // too many or k is out of range.
  const std::vector<uint32_t>* Cycles(const KxScreenPlainGraph& graph, uint32_t k);

  // Distinct sets of `width` atom numbers (each set sorted), counted from Clear.
  void ClearSets(uint32_t width);
  // Whether the sorted set was not in the table yet; it is then added.
  bool AddSet(const uint32_t* set);
  uint32_t NumSets() const { return m_numSets; }

  // Back to a memo of no graph, keeping the arrays' room for the next.
  void Reset();

 private:
  void FindCore(const KxScreenPlainGraph& graph);

  // By size: 0 not looked for, 1 found, 2 too many.
  uint8_t m_state[kMaxCycle + 1] = {};
  std::vector<uint32_t> m_cycles[kMaxCycle + 1];
  bool m_coreFound = false;
  std::vector<uint8_t> m_inCore;

  uint32_t m_width = 0;
  uint32_t m_numSets = 0;
  std::vector<uint32_t> m_sets;
  // Open addressing over the sets' hashes: a power of two of slots, at most half full, each the
  // set's position + 1 in m_sets (0 free).
  std::vector<uint32_t> m_slots;
};

}  // namespace KxChem
