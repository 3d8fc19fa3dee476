#include "chem/search/screen_ring_framework.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/mol_base.h"
#include "chem/search/match_target.h"
#include "chem/search/screen.h"

namespace KxChem {
namespace {

constexpr unsigned kMinRing = 3;
constexpr unsigned kMaxRing = 8;
constexpr unsigned kMaxChain = 8;
// More cycles than this (a cage or a dense made-up graph, where they grow as a power of the atom
// count) leave the target to the searches, which stop at the first match, so that neither the
// cycle list nor the pairs of it grow without bound.
constexpr size_t kMaxCycles = 1024;

// "~*" repeated: the atoms written after the first of a ring or chain. text ends in a NUL, so
// no look ahead runs past it.
unsigned TakeAnyAtoms(const char*& at) {
  unsigned n = 0;
  while (at[0] == '~' && at[1] == '*' && at[2] != '1' && at[2] != '2') {
    at += 2;
    ++n;
  }
  return n;
}

bool TakeToken(const char*& at, const char* token) {
  const char* t = token;
  const char* p = at;
  for (; *t; ++t, ++p)
    if (*p != *t) return false;
  at = p;
  return true;
}

// The target as the shortcut reads it: neighbours by atom index (ring bonds between ring atoms
// apart), ring atoms and atoms of three or more bonds.
class FrameworkGraph {
 public:
  // False for a target the search would read otherwise (see the header).
  bool Build(const KxMatchTargetView& view) {
    unsigned slots = view.GetMol().GetMaxAtomIdx();
    for (const KxMatchSlot& a : view.Atoms()) slots = std::max(slots, a.idx + 1);
    m_present.assign(slots, 0);
    m_ring.assign(slots, 0);
    m_branch.assign(slots, 0);
    size_t arcs = 0;
    for (const KxMatchSlot& a : view.Atoms()) {
      m_present[a.idx] = 1;
      m_ring[a.idx] = a.atom->IsInRing();
      m_branch[a.idx] = a.atom->GetDegree() >= 3;
      const KxMatchArc *arc, *end;
      view.Arcs(a.idx, arc, end);
      arcs += size_t(end - arc);
    }
    m_nbrs.reserve(arcs);
    m_ringNbrs.reserve(arcs);
    m_begin.assign(slots + 1, 0);
    m_ringBegin.assign(slots + 1, 0);
    std::vector<uint32_t> seen(slots, ~0u);
    for (unsigned idx = 0; idx < slots; ++idx) {
      m_begin[idx] = static_cast<uint32_t>(m_nbrs.size());
      m_ringBegin[idx] = static_cast<uint32_t>(m_ringNbrs.size());
      if (!m_present[idx]) continue;
      const KxMatchArc *arc, *end;
      view.Arcs(idx, arc, end);
      for (; arc != end; ++arc) {
        const uint32_t n = arc->nbrIdx;
        if (!arc->nbr || n >= slots || !m_present[n] || n == idx || seen[n] == idx) return false;
        seen[n] = idx;
        m_nbrs.push_back(n);
        if (m_ring[idx] && m_ring[n] && arc->bond->IsInRing()) m_ringNbrs.push_back(n);
      }
    }
    m_begin[slots] = static_cast<uint32_t>(m_nbrs.size());
    m_ringBegin[slots] = static_cast<uint32_t>(m_ringNbrs.size());
    return true;
  }

  unsigned Slots() const { return static_cast<unsigned>(m_present.size()); }
  bool Ring(uint32_t idx) const { return m_ring[idx]; }
  bool Branch(uint32_t idx) const { return m_branch[idx]; }
  const uint32_t* NbrsBegin(uint32_t idx) const { return m_nbrs.data() + m_begin[idx]; }
  const uint32_t* NbrsEnd(uint32_t idx) const { return m_nbrs.data() + m_begin[idx + 1]; }
  const uint32_t* RingNbrsBegin(uint32_t idx) const { return m_ringNbrs.data() + m_ringBegin[idx]; }
  const uint32_t* RingNbrsEnd(uint32_t idx) const { return m_ringNbrs.data() + m_ringBegin[idx + 1]; }

 private:
  std::vector<uint8_t> m_present, m_ring, m_branch;
  std::vector<uint32_t> m_begin, m_nbrs, m_ringBegin, m_ringNbrs;
};

struct Cycle {
  unsigned size;
  std::array<uint32_t, kMaxRing> atoms;
};

// Every cycle of the given sizes through ring bonds, once each: from its lowest atom, in the
// direction whose second atom is lower than its last.
class CycleFinder {
 public:
  CycleFinder(const FrameworkGraph& graph, unsigned sizes, std::vector<Cycle> (&out)[kMaxRing + 1])
      : m_graph(graph), m_sizes(sizes), m_out(out), m_on(graph.Slots(), 0) {
    for (unsigned s = kMaxRing; s >= kMinRing; --s)
      if (m_sizes & (1u << s)) {
        m_longest = s;
        break;
      }
  }

  // False when the cycles outnumber kMaxCycles.
  bool Run() {
    for (uint32_t s = 0; s < m_graph.Slots() && m_count <= kMaxCycles; ++s) {
      if (!m_graph.Ring(s)) continue;
      m_path[0] = s;
      m_on[s] = 1;
      Extend(1);
      m_on[s] = 0;
    }
    return m_count <= kMaxCycles;
  }

 private:
  void Extend(unsigned placed) {
    const uint32_t start = m_path[0], last = m_path[placed - 1];
    for (const uint32_t* n = m_graph.RingNbrsBegin(last); n != m_graph.RingNbrsEnd(last) && m_count <= kMaxCycles;
         ++n) {
      if (*n == start && placed >= kMinRing && (m_sizes & (1u << placed)) && m_path[1] < last) {
        Cycle c{placed, {}};
        std::copy(m_path.begin(), m_path.begin() + placed, c.atoms.begin());
        m_out[placed].push_back(c);
        ++m_count;
      }
      if (*n <= start || m_on[*n] || placed == m_longest) continue;
      m_path[placed] = *n;
      m_on[*n] = 1;
      Extend(placed + 1);
      m_on[*n] = 0;
    }
  }

  const FrameworkGraph& m_graph;
  const unsigned m_sizes;
  std::vector<Cycle> (&m_out)[kMaxRing + 1];
  std::vector<uint8_t> m_on;
  std::array<uint32_t, kMaxRing> m_path{};
  unsigned m_longest = 0;
  size_t m_count = 0;
};

// The chain lengths (bit k for k bonds, up to the highest bit of wanted) at which paths join two
// disjoint cycles, each path leaving one cycle at an atom of three or more bonds, entering the
// other at one, and passing through atoms of neither; stops once every wanted length is found.
class ChainFinder {
 public:
  explicit ChainFinder(const FrameworkGraph& graph) : m_graph(graph), m_mark(graph.Slots(), 0) {}

  unsigned Lengths(const std::vector<Cycle>& first, const std::vector<Cycle>& second, bool same, unsigned wanted) {
    m_found = 0;
    m_wanted = wanted;
    m_longest = 0;
    for (unsigned k = 1; k <= kMaxChain; ++k)
      if (wanted & (1u << k)) m_longest = k;
    for (size_t i = 0; i < first.size() && m_found != m_wanted; ++i)
      for (size_t j = same ? i + 1 : 0; j < second.size() && m_found != m_wanted; ++j) Join(first[i], second[j]);
    return m_found;
  }

 private:
  enum : uint8_t { kFree = 0, kBlocked = 1, kTarget = 2 };

  void Join(const Cycle& a, const Cycle& b) {
    for (unsigned i = 0; i < a.size; ++i) m_mark[a.atoms[i]] = kBlocked;
    bool disjoint = true;
    for (unsigned i = 0; i < b.size; ++i) disjoint = disjoint && m_mark[b.atoms[i]] == kFree;
    if (disjoint) {
      for (unsigned i = 0; i < b.size; ++i) m_mark[b.atoms[i]] = kTarget;
      // The relation is symmetric, so walking from the first cycle only is enough.
      for (unsigned i = 0; i < a.size && m_found != m_wanted; ++i)
        if (m_graph.Branch(a.atoms[i])) Walk(a.atoms[i], 1);
      for (unsigned i = 0; i < b.size; ++i) m_mark[b.atoms[i]] = kFree;
    }
    for (unsigned i = 0; i < a.size; ++i) m_mark[a.atoms[i]] = kFree;
  }

  void Walk(uint32_t from, unsigned bonds) {
    for (const uint32_t* n = m_graph.NbrsBegin(from); n != m_graph.NbrsEnd(from) && m_found != m_wanted; ++n) {
      const uint8_t mark = m_mark[*n];
      if (mark == kTarget) {
        if (m_graph.Branch(*n)) m_found |= (1u << bonds) & m_wanted;
        continue;
      }
      if (mark != kFree || bonds == m_longest) continue;
      m_mark[*n] = kBlocked;
      Walk(*n, bonds + 1);
      m_mark[*n] = kFree;
    }
  }

  const FrameworkGraph& m_graph;
  std::vector<uint8_t> m_mark;
  unsigned m_found = 0, m_wanted = 0, m_longest = 0;
};

// Whether two cycles of the given sizes share two atoms, bonded to each other, and no others.
class FusedFinder {
 public:
  explicit FusedFinder(const FrameworkGraph& graph) : m_place(graph.Slots(), 0) {}

  bool Any(const std::vector<Cycle>& first, const std::vector<Cycle>& second, bool same) {
    for (size_t i = 0; i < first.size(); ++i)
      for (size_t j = same ? i + 1 : 0; j < second.size(); ++j)
        if (ShareOneBond(first[i], second[j])) return true;
    return false;
  }

 private:
  bool ShareOneBond(const Cycle& a, const Cycle& b) {
    for (unsigned i = 0; i < a.size; ++i) m_place[a.atoms[i]] = uint8_t(i + 1);
    unsigned shared = 0;
    unsigned inA[2] = {}, inB[2] = {};
    for (unsigned i = 0; i < b.size && shared <= 2; ++i)
      if (const uint8_t place = m_place[b.atoms[i]]) {
        if (shared < 2) {
          inA[shared] = place - 1u;
          inB[shared] = i;
        }
        ++shared;
      }
    for (unsigned i = 0; i < a.size; ++i) m_place[a.atoms[i]] = 0;
    // The graph has one bond at most between two atoms, so atoms next to each other round both
    // cycles share that bond.
    const auto beside = [](unsigned x, unsigned y, unsigned size) {
      const unsigned gap = x > y ? x - y : y - x;
      return gap == 1 || gap == size - 1;
    };
    return shared == 2 && beside(inA[0], inA[1], a.size) && beside(inB[0], inB[1], b.size);
  }

  std::vector<uint8_t> m_place;
};

}  // namespace

bool KxScreenParseRingFramework(const std::string& text, KxScreenRingFrameworkShape& shape) {
  const char* at = text.c_str();
  if (!TakeToken(at, "*1")) return false;
  const unsigned ring1 = TakeAnyAtoms(at);
  if (!TakeToken(at, "~1")) return false;
  const unsigned chain = TakeAnyAtoms(at);
  if (!TakeToken(at, "~*2")) return false;
  const unsigned ring2 = TakeAnyAtoms(at);
  if (!TakeToken(at, "~2") || at != text.c_str() + text.size()) return false;
  shape = {ring1 + 1, ring2 + 1, chain + 1};
  const auto ringOk = [](unsigned n) { return n >= kMinRing && n <= kMaxRing; };
  return ringOk(shape.ring1) && ringOk(shape.ring2) && shape.chain <= kMaxChain;
}

bool KxScreenParseFusedRings(const std::string& text, KxScreenRingFrameworkShape& shape) {
  const char* at = text.c_str();
  if (!TakeToken(at, "*1")) return false;
  const unsigned before = TakeAnyAtoms(at);
  if (!TakeToken(at, "~*2~*~1")) return false;
  const unsigned after = TakeAnyAtoms(at);
  if (!TakeToken(at, "~2") || at != text.c_str() + text.size()) return false;
  shape = {before + 3, after + 2, 0};
  return shape.ring1 <= kMaxRing && shape.ring2 >= kMinRing && shape.ring2 <= kMaxRing;
}

void KxScreenRunRingFrameworkPatterns(KxSubSearchScreen& screen, const KxMolBase& mol,
                                      const std::vector<const KxScreenPatternList*>& lists) {
  // The shapes of the lists' patterns one after another.
  std::vector<std::optional<KxScreenRingFrameworkShape>> shapes;
  size_t count = 0;
  for (const KxScreenPatternList* patterns : lists) count += patterns->size();
  shapes.reserve(count);
  unsigned sizes = 0;
  for (const KxScreenPatternList* patterns : lists)
    for (const auto& pattern : *patterns) {
      std::optional<KxScreenRingFrameworkShape>& shape = shapes.emplace_back();
      const auto* single = dynamic_cast<const KxScreenPattern*>(pattern.get());
      KxScreenRingFrameworkShape s;
      if (!single) continue;
      if (!KxScreenParseRingFramework(single->GetText(), s) && !KxScreenParseFusedRings(single->GetText(), s)) continue;
      shape = s;
      sizes |= (1u << s.ring1) | (1u << s.ring2);
    }
  // Under a target scope the answers of an earlier screen's patterns of the same texts may be kept
  // already; the cycles are found only when some pattern's answer is not.
  bool allKnown = true;
  for (size_t k = 0, l = 0; l < lists.size(); ++l)
    for (const auto& pattern : *lists[l]) {
      bool matched = false;
      if (shapes[k++] && !pattern->KnownMatch(mol, matched)) allKnown = false;
    }
  if (allKnown) sizes = 0;
  std::optional<KxMatchTargetView> own;
  const KxMatchTargetView* view = KxFindMatchTargetView(mol);
  if (!view && sizes) view = &own.emplace(mol);
  FrameworkGraph graph;
  std::vector<Cycle> cycles[kMaxRing + 1];
  if (!sizes || !graph.Build(*view) || !CycleFinder(graph, sizes, cycles).Run()) {
    // Every pattern by its own search, or by what is kept of it.
    for (const KxScreenPatternList* patterns : lists)
      for (const auto& p : *patterns) p->SetBits(screen, mol);
    return;
  }
  // Chain lengths wanted and found by ring-size pair, the smaller size first; bit 0 for rings
  // that share a bond.
  unsigned wanted[kMaxRing + 1][kMaxRing + 1] = {};
  for (const auto& shape : shapes)
    if (shape) wanted[std::min(shape->ring1, shape->ring2)][std::max(shape->ring1, shape->ring2)] |= 1u << shape->chain;
  unsigned found[kMaxRing + 1][kMaxRing + 1] = {};
  ChainFinder chains(graph);
  FusedFinder fused(graph);
  for (unsigned a = kMinRing; a <= kMaxRing; ++a)
    for (unsigned b = a; b <= kMaxRing; ++b) {
      if (!wanted[a][b] || cycles[a].empty() || cycles[b].empty()) continue;
      if (wanted[a][b] & ~1u) found[a][b] = chains.Lengths(cycles[a], cycles[b], a == b, wanted[a][b] & ~1u);
      if ((wanted[a][b] & 1u) && fused.Any(cycles[a], cycles[b], a == b)) found[a][b] |= 1u;
    }
  auto shape = shapes.begin();
  for (const KxScreenPatternList* patterns : lists)
    for (const auto& pattern : *patterns) {
      const std::optional<KxScreenRingFrameworkShape>& s = *shape++;
      if (!s) {
        pattern->SetBits(screen, mol);
        continue;
      }
      const bool matched = found[std::min(s->ring1, s->ring2)][std::max(s->ring1, s->ring2)] & (1u << s->chain);
      pattern->KeepMatch(mol, matched);
      const int bit = static_cast<const KxScreenPattern&>(*pattern).GetBit();
      if (bit >= 0) screen.SetBitIf(static_cast<unsigned>(bit), matched);
    }
}

void KxScreenRunRingFrameworkPatterns(KxSubSearchScreen& screen, const KxMolBase& mol,
                                      const KxScreenPatternList& patterns) {
  KxScreenRunRingFrameworkPatterns(screen, mol, std::vector<const KxScreenPatternList*>{&patterns});
}

}  // namespace KxChem
