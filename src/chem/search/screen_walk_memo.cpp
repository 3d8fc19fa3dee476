#include "chem/search/screen_walk_memo.h"

#include <algorithm>
#include <cstddef>

#include "chem/search/screen_plain_graph.h"

namespace KxChem {

void KxScreenWalkMemo::FindCore(const KxScreenPlainGraph& graph) {
  m_coreFound = true;
  const uint32_t n = graph.NumAtoms();
  std::vector<uint32_t> degree(n), strip;
  m_inCore.assign(n, 1);
  for (uint32_t u = 0; u < n; ++u) {
    degree[u] = graph.Degree(u);
    if (degree[u] < 2) strip.push_back(u);
  }
  while (!strip.empty()) {
    const uint32_t u = strip.back();
    strip.pop_back();
    if (!m_inCore[u]) continue;
    m_inCore[u] = 0;
    for (const uint32_t* v = graph.NbrsBegin(u); v != graph.NbrsEnd(u); ++v)
      if (m_inCore[*v] && --degree[*v] < 2) strip.push_back(*v);
  }
}

const std::vector<uint32_t>* KxScreenWalkMemo::Cycles(const KxScreenPlainGraph& graph, uint32_t k) {
  if (k < kMinCycle || k > kMaxCycle) return nullptr;
  if (m_state[k] != 0) return m_state[k] == 1 ? &m_cycles[k] : nullptr;
  if (!m_coreFound) FindCore(graph);
  std::vector<uint32_t>& out = m_cycles[k];
  m_state[k] = 2;
  // Paths from each start s over core atoms above s, depth first: atoms[d] is the path's atom d
  // and bonds[d] the bond from atom d - 1 to it, the cursors the arcs of atom d - 1 left to try.
  uint32_t atoms[kMaxCycle], bonds[kMaxCycle];
  uint32_t next[kMaxCycle], last[kMaxCycle];
  uint64_t steps = 0;
  for (uint32_t s = 0; s < graph.NumAtoms(); ++s) {
    if (!m_inCore[s]) continue;
    atoms[0] = s;
    uint32_t d = 1;
    next[1] = 0;
    last[1] = graph.Degree(s);
    while (d > 0) {
      if (++steps > kMaxSteps) {
        out.clear();
        return nullptr;
      }
      const uint32_t from = atoms[d - 1];
      if (next[d] == last[d]) {
        --d;
        continue;
      }
      const uint32_t i = next[d]++;
      const uint32_t v = graph.NbrsBegin(from)[i];
      if (v <= s || !m_inCore[v] || std::find(atoms + 1, atoms + d, v) != atoms + d) continue;
      atoms[d] = v;
      bonds[d] = graph.ArcBondsBegin(from)[i];
      if (d + 1 < k) {
        ++d;
        next[d] = 0;
        last[d] = graph.Degree(v);
        continue;
      }
      // The last atom: it closes the cycle when bonded to s, and each cycle is kept in the one
      // direction whose second atom is the lower of s's two neighbours on it.
      if (atoms[1] > v) continue;
      const uint32_t* back = std::find(graph.NbrsBegin(v), graph.NbrsEnd(v), s);
      if (back == graph.NbrsEnd(v)) continue;
      if (out.size() >= 2 * size_t(k) * kMaxCycles) {
        out.clear();
        return nullptr;
      }
      out.insert(out.end(), atoms, atoms + k);
      out.insert(out.end(), bonds + 1, bonds + k);
      out.push_back(graph.ArcBondsBegin(v)[back - graph.NbrsBegin(v)]);
    }
  }
  m_state[k] = 1;
  return &out;
}

namespace {

uint64_t HashSet(const uint32_t* set, uint32_t width) {
  uint64_t h = 0x9e3779b97f4a7c15ull;
  for (uint32_t i = 0; i < width; ++i) h = (h ^ set[i]) * 0xff51afd7ed558ccdull;
  return h ^ (h >> 29);
}

}  // namespace

void KxScreenWalkMemo::Reset() {
  std::fill(std::begin(m_state), std::end(m_state), uint8_t(0));
  for (std::vector<uint32_t>& cycles : m_cycles) cycles.clear();
  m_coreFound = false;
  m_inCore.clear();
  m_width = 0;
  m_numSets = 0;
  m_sets.clear();
}

void KxScreenWalkMemo::ClearSets(uint32_t width) {
  m_width = width;
  m_numSets = 0;
  m_sets.clear();
  if (m_slots.size() > 64) m_slots.assign(64, 0);
  else std::fill(m_slots.begin(), m_slots.end(), 0);
  if (m_slots.empty()) m_slots.assign(64, 0);
}

bool KxScreenWalkMemo::AddSet(const uint32_t* set) {
  if (2 * (size_t(m_numSets) + 1) > m_slots.size()) {
    // Twice the slots, each kept set placed again.
    std::vector<uint32_t> slots(2 * m_slots.size(), 0);
    const size_t mask = slots.size() - 1;
    for (uint32_t k = 0; k < m_numSets; ++k) {
      size_t at = HashSet(&m_sets[size_t(k) * m_width], m_width) & mask;
      while (slots[at] != 0) at = (at + 1) & mask;
      slots[at] = k + 1;
    }
    m_slots.swap(slots);
  }
  const size_t mask = m_slots.size() - 1;
  size_t at = HashSet(set, m_width) & mask;
  for (; m_slots[at] != 0; at = (at + 1) & mask)
    if (std::equal(set, set + m_width, m_sets.begin() + std::ptrdiff_t(m_slots[at] - 1) * m_width)) return false;
  m_sets.insert(m_sets.end(), set, set + m_width);
  m_slots[at] = ++m_numSets;
  return true;
}

}  // namespace KxChem
