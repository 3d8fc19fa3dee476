#include "chem/search/screen_ring_cycles.h"

#include <algorithm>
#include <array>

#include "chem/model/atom_bond_set.h"
#include "chem/model/mol_base.h"
#include "chem/model/query_expr.h"
#include "chem/perception/aromaticity.h"
#include "chem/search/match_target.h"
#include "chem/search/screen_ring_search.h"

namespace KxChem {
namespace {

constexpr uint32_t kNone = ~0u;
constexpr uint8_t kFar = 255;
// Ring systems of more atoms keep the search: the walk's distance table grows as their square.
constexpr uint32_t kMaxSystemAtoms = 1024;
constexpr double kSaturatedBound = 1e30;

}  // namespace

// The molecule by atom position (GetAtoms order): its cycle bonds in GetBonds order, the
// distances within each ring system over them, and the non-backtracking walk counts.
struct KxScreenCycleWalk::Graph {
  struct Arc {
    uint32_t nbr;  // position of the atom across
    KxBondBase* bond;
  };

  bool regular = true;
  std::vector<KxAtomBase*> atoms;
  uint32_t roots = 0;  // the atoms that pass the search's atom test
  bool flaggedGraph = true;  // both atoms of every bond flagged as a ring bond pass the atom test
  uint32_t largestPart = 0;  // the most atoms joined by arcs: no simple path is longer
  std::vector<uint32_t> ringBegin;  // by position, one past the last at the end
  std::vector<Arc> ringArcs;
  std::vector<uint32_t> system, local;  // by position: ring system (kNone off cycles), index in it
  std::vector<size_t> systemStart;
  std::vector<uint32_t> systemSize;
  std::vector<uint8_t> systemSingle;  // a system that is one cycle (its first atom the earliest)
  // Per system, bit n for each size n of its cycles, where found from its cycle space (all bits
  // elsewhere).
  std::vector<uint32_t> systemCycleSizes;
  std::vector<uint8_t> dist;  // per system of more cycles, size x size, from systemStart
  // The non-backtracking walks over all arcs, counted level by level as sizes are asked: each
  // arc's atom across and the arc back, walks[j] for the j counted so far (walks of j atoms, which
  // bound the simple paths of j atoms), and the walks of the last level ahead of each arc.
  std::vector<uint32_t> arcBegin, arcNbr, arcBack;
  std::vector<double> walks, ahead;
  unsigned mostArcs = 0;

  // The bonds between two ring atoms at least (a lower bound: 0 within a one-cycle system).
  uint8_t Dist(uint32_t a, uint32_t b) const {
    if (system[a] != system[b]) return kFar;
    if (systemSingle[system[a]]) return 0;
    return dist[systemStart[system[a]] + local[a] * systemSize[system[a]] + local[b]];
  }
};

namespace {

using CycleGraph = KxScreenCycleWalk::Graph;
using CycleArc = CycleGraph::Arc;

bool PassesTest(const KxExprBase* test, const KxAtomBase* atom) {
  return !test || test->IsEquivalent(atom) != KxExprTriState::False;
}

bool PassesTest(const KxExprBase* test, const KxBondBase* bond) {
  return !test || test->IsEquivalent(bond) != KxExprTriState::False;
}

// The arcs by position (each neighbour once) between atoms that pass the atom test along bonds
// that pass the bond test; false for a target the search reads otherwise.
bool ReadTestedArcs(const KxMatchTargetView& view, const KxExprBase* atomTest, const KxExprBase* bondTest,
                    CycleGraph& g, std::vector<uint32_t>& begin, std::vector<CycleArc>& arcs) {
  const unsigned maxIdx = view.GetMol().GetMaxAtomIdx();
  std::vector<uint32_t> posOf(maxIdx, kNone);
  g.atoms.reserve(view.Atoms().size());
  begin.reserve(view.Atoms().size() + 1);
  arcs.reserve(4 * view.Atoms().size());
  for (const KxMatchSlot& slot : view.Atoms()) {
    if (slot.idx >= maxIdx || posOf[slot.idx] != kNone) return false;
    posOf[slot.idx] = static_cast<uint32_t>(g.atoms.size());
    g.atoms.push_back(slot.atom);
  }
  std::vector<uint8_t> passes(g.atoms.size());
  for (uint32_t p = 0; p < g.atoms.size(); ++p) g.roots += passes[p] = PassesTest(atomTest, g.atoms[p]);
  std::vector<uint32_t> seen(g.atoms.size(), kNone);
  for (uint32_t p = 0; p < g.atoms.size(); ++p) {
    begin.push_back(static_cast<uint32_t>(arcs.size()));
    const KxMatchArc *arc, *end;
    view.Arcs(view.Atoms()[p].idx, arc, end);
    for (; arc != end; ++arc) {
      // The search skips these itself: no atom across, or the atom its own neighbour.
      if (!arc->nbr || arc->nbrIdx == view.Atoms()[p].idx) continue;
      if (arc->nbrIdx >= maxIdx || posOf[arc->nbrIdx] == kNone) return false;
      const uint32_t n = posOf[arc->nbrIdx];
      if (seen[n] == p) return false;
      seen[n] = p;
      if (passes[p] && passes[n] && PassesTest(bondTest, arc->bond)) arcs.push_back({n, arc->bond});
      if (arc->bond->IsInRing() && !(passes[p] && passes[n])) g.flaggedGraph = false;
    }
  }
  begin.push_back(static_cast<uint32_t>(arcs.size()));
  return true;
}

// The arc back along each arc, false when one has none.
bool ReverseArcs(const std::vector<uint32_t>& begin, const std::vector<CycleArc>& arcs, std::vector<uint32_t>& rev) {
  rev.assign(arcs.size(), kNone);
  for (uint32_t p = 0; p + 1 < begin.size(); ++p)
    for (uint32_t a = begin[p]; a < begin[p + 1]; ++a) {
      const uint32_t n = arcs[a].nbr;
      for (uint32_t b = begin[n]; b < begin[n + 1]; ++b)
        if (arcs[b].nbr == p) rev[a] = b;
      if (rev[a] == kNone) return false;
    }
  return true;
}

// Marks the arcs of bridges (bonds on no cycle), by a depth-first walk kept on its own stack.
std::vector<uint8_t> BridgeArcs(const std::vector<uint32_t>& begin, const std::vector<CycleArc>& arcs,
                                const std::vector<uint32_t>& rev) {
  const uint32_t count = static_cast<uint32_t>(begin.size() - 1);
  std::vector<uint8_t> bridge(arcs.size(), 0);
  std::vector<uint32_t> order(count, kNone), low(count, 0), next(count, 0), entered(count, kNone);
  std::vector<uint32_t> stack;
  uint32_t clock = 0;
  for (uint32_t root = 0; root < count; ++root) {
    if (order[root] != kNone) continue;
    order[root] = low[root] = clock++;
    next[root] = begin[root];
    stack.assign(1, root);
    while (!stack.empty()) {
      const uint32_t v = stack.back();
      if (next[v] < begin[v + 1]) {
        const uint32_t a = next[v]++;
        if (a == entered[v]) continue;
        const uint32_t w = arcs[a].nbr;
        if (order[w] == kNone) {
          order[w] = low[w] = clock++;
          next[w] = begin[w];
          entered[w] = rev[a];
          stack.push_back(w);
        } else {
          low[v] = std::min(low[v], order[w]);
        }
        continue;
      }
      stack.pop_back();
      if (entered[v] == kNone) continue;
      const uint32_t parent = arcs[entered[v]].nbr;
      low[parent] = std::min(low[parent], low[v]);
      if (low[v] > order[parent]) bridge[entered[v]] = bridge[rev[entered[v]]] = 1;
    }
  }
  return bridge;
}

// The sizes of a system's cycles (bit n for n atoms), where its cycle rank and bonds are few; all
// bits elsewhere. Every cycle is one sum of the fundamental cycles of a spanning tree, so the sums
// that are one cycle give every size there is.
constexpr unsigned kMaxSizesRank = 6;
constexpr unsigned kMaxSizesBonds = 31;
uint32_t SystemCycleSizes(const CycleGraph& g, const std::vector<uint32_t>& members, size_t bondCount) {
  const uint32_t size = static_cast<uint32_t>(members.size());
  if (bondCount > kMaxSizesBonds || bondCount + 1 > size + kMaxSizesRank) return ~0u;
  // The bonds once each, as pairs of indices in the system (fewer atoms than bonds in a system
  // of more cycles than one).
  std::array<std::pair<uint8_t, uint8_t>, kMaxSizesBonds> bonds;
  unsigned count = 0;
  for (uint32_t i = 0; i < size; ++i)
    for (uint32_t a = g.ringBegin[members[i]]; a < g.ringBegin[members[i] + 1]; ++a)
      if (const uint32_t j = g.local[g.ringArcs[a].nbr]; i < j && count < kMaxSizesBonds)
        bonds[count++] = {uint8_t(i), uint8_t(j)};
  if (count != bondCount) return ~0u;
  // A breadth-first spanning tree from atom 0: each atom's bond to its parent, and its depth.
  std::array<uint8_t, kMaxSizesBonds> parentBond, depth, order;
  parentBond.fill(uint8_t(kMaxSizesBonds));
  uint32_t reached = 1;
  unsigned placed = 1;
  order[0] = 0;
  depth[0] = 0;
  for (unsigned head = 0; head < placed; ++head) {
    const unsigned v = order[head];
    for (unsigned b = 0; b < count; ++b) {
      if (bonds[b].first != v && bonds[b].second != v) continue;
      const unsigned w = bonds[b].first == v ? bonds[b].second : bonds[b].first;
      if (reached >> w & 1u) continue;
      reached |= 1u << w;
      parentBond[w] = uint8_t(b);
      depth[w] = uint8_t(depth[v] + 1);
      order[placed++] = uint8_t(w);
    }
  }
  const auto across = [&](unsigned b, unsigned v) -> unsigned {
    return bonds[b].first == v ? bonds[b].second : bonds[b].first;
  };
  std::array<uint32_t, kMaxSizesRank> fundamental;
  unsigned rank = 0;
  for (unsigned b = 0; b < count && rank < kMaxSizesRank; ++b) {
    unsigned x = bonds[b].first, y = bonds[b].second;
    if (parentBond[x] == b || parentBond[y] == b) continue;
    uint32_t cycle = 1u << b;
    while (x != y) {
      unsigned& deeper = depth[x] >= depth[y] ? x : y;
      cycle ^= 1u << parentBond[deeper];
      deeper = across(parentBond[deeper], deeper);
    }
    fundamental[rank++] = cycle;
  }
  uint32_t sizes = 0, sum = 0;
  for (uint32_t k = 1; k < (1u << rank); ++k) {
    sum ^= fundamental[unsigned(__builtin_ctz(k))];  // the sums in Gray-code order
    // A sum has an even number of its bonds at each atom: one cycle when no atom has four and
    // the way round from one bond meets them all.
    uint32_t once = 0, twice = 0;
    bool simple = true;
    for (uint32_t m = sum; m && simple; m &= m - 1)
      for (const unsigned v : {bonds[unsigned(__builtin_ctz(m))].first, bonds[unsigned(__builtin_ctz(m))].second}) {
        simple = simple && !(twice >> v & 1u);
        twice |= once & (1u << v);
        once |= 1u << v;
      }
    if (!simple) continue;
    const unsigned length = unsigned(__builtin_popcount(sum));
    const unsigned first = unsigned(__builtin_ctz(sum));
    unsigned at = bonds[first].second, came = first, walked = 1;
    while (at != bonds[first].first) {
      for (uint32_t m = sum & ~(1u << came); m; m &= m - 1) {
        const unsigned b = unsigned(__builtin_ctz(m));
        if (bonds[b].first != at && bonds[b].second != at) continue;
        at = across(b, at);
        came = b;
        break;
      }
      ++walked;
    }
    if (walked == length) sizes |= 1u << length;
  }
  return sizes;
}

// Ring systems over the cycle bonds and the distances within each; false when one is too large.
bool MeasureSystems(CycleGraph& g) {
  const uint32_t count = static_cast<uint32_t>(g.atoms.size());
  g.system.assign(count, kNone);
  g.local.assign(count, kNone);
  std::vector<uint32_t> members;
  for (uint32_t p = 0; p < count; ++p) {
    if (g.system[p] != kNone || g.ringBegin[p] == g.ringBegin[p + 1]) continue;
    const uint32_t id = static_cast<uint32_t>(g.systemStart.size());
    members.assign(1, p);
    g.system[p] = id;
    for (size_t head = 0; head < members.size(); ++head)
      for (uint32_t a = g.ringBegin[members[head]]; a < g.ringBegin[members[head] + 1]; ++a)
        if (const uint32_t n = g.ringArcs[a].nbr; g.system[n] == kNone) {
          g.system[n] = id;
          members.push_back(n);
        }
    const uint32_t size = static_cast<uint32_t>(members.size());
    if (size > kMaxSystemAtoms) return false;
    size_t arcs = 0;
    for (uint32_t i = 0; i < size; ++i) {
      g.local[members[i]] = i;
      arcs += g.ringBegin[members[i] + 1] - g.ringBegin[members[i]];
    }
    g.systemStart.push_back(g.dist.size());
    g.systemSize.push_back(size);
    // One cycle is all a system of as many bonds as atoms holds: its walk needs no distances.
    g.systemSingle.push_back(arcs / 2 == size);
    if (g.systemSingle.back()) {
      g.systemCycleSizes.push_back(size < 32 ? 1u << size : 0u);
      continue;
    }
    g.systemCycleSizes.push_back(SystemCycleSizes(g, members, arcs / 2));
    g.dist.resize(g.dist.size() + size_t(size) * size, kFar);
    std::vector<uint32_t> queue;
    for (uint32_t i = 0; i < size; ++i) {
      uint8_t* row = g.dist.data() + g.systemStart[id] + size_t(i) * size;
      row[i] = 0;
      queue.assign(1, members[i]);
      for (size_t head = 0; head < queue.size(); ++head) {
        const uint32_t x = queue[head];
        const uint8_t d = row[g.local[x]];
        if (d + 1 >= kFar) continue;
        for (uint32_t a = g.ringBegin[x]; a < g.ringBegin[x + 1]; ++a)
          if (uint8_t& dn = row[g.local[g.ringArcs[a].nbr]]; dn == kFar) {
            dn = uint8_t(d + 1);
            queue.push_back(g.ringArcs[a].nbr);
          }
      }
    }
  }
  return true;
}

// The most atoms of one connected part of the arcs' graph (1 for atoms without arcs).
uint32_t LargestPart(const std::vector<uint32_t>& begin, const std::vector<CycleArc>& arcs) {
  const uint32_t count = static_cast<uint32_t>(begin.size() - 1);
  std::vector<uint8_t> seen(count, 0);
  std::vector<uint32_t> queue;
  uint32_t largest = count ? 1 : 0;
  for (uint32_t p = 0; p < count; ++p) {
    if (seen[p]) continue;
    seen[p] = 1;
    queue.assign(1, p);
    for (size_t head = 0; head < queue.size(); ++head)
      for (uint32_t a = begin[queue[head]]; a < begin[queue[head] + 1]; ++a)
        if (!seen[arcs[a].nbr]) {
          seen[arcs[a].nbr] = 1;
          queue.push_back(arcs[a].nbr);
        }
    largest = std::max(largest, static_cast<uint32_t>(queue.size()));
  }
  return largest;
}

// Counts the walks of j atoms, level by level, up to n atoms.
void CountWalks(CycleGraph& g, int n) {
  const size_t count = g.arcBegin.size() - 1;
  if (g.walks.empty()) g.walks = {0, double(g.roots), double(g.arcNbr.size())};
  std::vector<double> sums(count), next(g.arcNbr.size());
  while (g.walks.size() <= size_t(n)) {
    if (g.ahead.empty()) g.ahead.assign(g.arcNbr.size(), 1.0);
    for (size_t v = 0; v < count; ++v) {
      double s = 0;
      for (uint32_t a = g.arcBegin[v]; a < g.arcBegin[v + 1]; ++a) s += g.ahead[a];
      sums[v] = s;
    }
    double total = 0;
    for (size_t a = 0; a < g.arcNbr.size(); ++a) {
      next[a] = std::min(sums[g.arcNbr[a]] - g.ahead[g.arcBack[a]], kSaturatedBound);
      total += next[a];
    }
    g.walks.push_back(std::min(total, kSaturatedBound));
    g.ahead.swap(next);
  }
}

// The two-armed walk of the search from each root over later atoms (see the header).
class ArmWalk {
 public:
  ArmWalk(const CycleGraph& g, int n) : m_g(g), m_n(unsigned(n)), m_on(g.atoms.size(), 0) {}

  // Calls found() at each completed ring, in the search's order, until it answers false.
  template <class Found>
  void Run(Found found) {
    for (uint32_t s = 0; s < m_g.atoms.size() && !m_stop; ++s) {
      const uint32_t system = m_g.system[s];
      if (system == kNone || m_g.systemSize[system] < m_n) continue;
      // A system that is one cycle has a ring of its own atoms only, met from its earliest atom.
      if (m_g.systemSingle[system] && (m_g.systemSize[system] != m_n || m_g.local[s] != 0)) continue;
      if (!(m_g.systemCycleSizes[system] >> m_n & 1u)) continue;
      m_root = s;
      m_arm[0][0] = m_arm[1][0] = s;
      m_len[0] = m_len[1] = 1;
      m_on[s] = 1;
      Extend(1, found);
      m_on[s] = 0;
    }
  }

  // The ring found last as the search's match gives it: the atoms of pattern atoms 0 to n-1 (the
  // root, arm 1 out, arm 0 back: the first arm grows pattern atoms n-1, n-2, ...), and the bonds
  // of its pattern bonds, the ring closure (0, n-1) first and then (i-1, i) for i from 1.
  void Ring(std::vector<KxAtomBase*>& atoms, std::vector<KxBondBase*>& bonds) const {
    atoms.clear();
    bonds.clear();
    atoms.reserve(m_n);
    bonds.reserve(m_n);
    atoms.push_back(m_g.atoms[m_root]);
    for (unsigned i = 1; i < m_len[1]; ++i) atoms.push_back(m_g.atoms[m_arm[1][i]]);
    for (unsigned i = m_len[0]; i-- > 1;) atoms.push_back(m_g.atoms[m_arm[0][i]]);
    bonds.push_back(m_bond[0][1]);
    for (unsigned i = 1; i < m_len[1]; ++i) bonds.push_back(m_bond[1][i]);
    bonds.push_back(m_closure);
    for (unsigned i = m_len[0]; i-- > 2;) bonds.push_back(m_bond[0][i]);
  }
  uint32_t Root() const { return m_root; }
  // The positions of the ring found last, sorted.
  void SortedPositions(std::vector<uint32_t>& out) const {
    out.assign(m_arm[0], m_arm[0] + m_len[0]);
    out.insert(out.end(), m_arm[1] + 1, m_arm[1] + m_len[1]);
    std::sort(out.begin(), out.end());
  }

 private:
  // Places the atom of step t (odd steps grow arm 0, even ones arm 1).
  template <class Found>
  void Extend(unsigned t, Found& found) {
    const unsigned side = (t + 1) % 2;
    const uint32_t from = m_arm[side][m_len[side] - 1];
    for (uint32_t a = m_g.ringBegin[from]; a < m_g.ringBegin[from + 1] && !m_stop; ++a) {
      const uint32_t c = m_g.ringArcs[a].nbr;
      if (c <= m_root || m_on[c]) continue;
      const uint32_t other = m_arm[1 - side][m_len[1 - side] - 1];
      // The ring still needs a path of n - t bonds from c to the other arm's end.
      if (m_g.Dist(c, other) > m_n - t) continue;
      m_arm[side][m_len[side]] = c;
      m_bond[side][m_len[side]] = m_g.ringArcs[a].bond;
      ++m_len[side];
      m_on[c] = 1;
      if (t + 1 < m_n) {
        Extend(t + 1, found);
      } else {
        m_closure = Between(c, other);
        if (!found()) m_stop = true;
      }
      m_on[c] = 0;
      --m_len[side];
    }
  }

  KxBondBase* Between(uint32_t a, uint32_t b) const {
    for (uint32_t k = m_g.ringBegin[a]; k < m_g.ringBegin[a + 1]; ++k)
      if (m_g.ringArcs[k].nbr == b) return m_g.ringArcs[k].bond;
    return nullptr;
  }

  const CycleGraph& m_g;
  const unsigned m_n;
  std::vector<uint8_t> m_on;
  uint32_t m_root = 0;
  uint32_t m_arm[2][KxScreenMaxRingSize] = {};
  KxBondBase* m_bond[2][KxScreenMaxRingSize] = {};
  unsigned m_len[2] = {1, 1};
  KxBondBase* m_closure = nullptr;
  bool m_stop = false;
};

// Whether two atoms of one ring system are joined by three paths with inner atoms that share
// only their ends: unit-capacity flow over the system with each atom split into an entry and an
// exit joined by one unit, the bond between the two ends themselves left out.
class ThreePaths {
 public:
  ThreePaths(const CycleGraph& g, uint32_t system) : m_g(g), m_size(g.systemSize[system]) {
    m_members.assign(m_size, 0);
    for (uint32_t p = 0; p < g.atoms.size(); ++p)
      if (g.system[p] == system) m_members[g.local[p]] = p;
    m_first.assign(2 * m_size, kNone);
    for (uint32_t i = 0; i < m_size; ++i) {
      AddEdge(2 * i, 2 * i + 1);
      const uint32_t p = m_members[i];
      for (uint32_t a = g.ringBegin[p]; a < g.ringBegin[p + 1]; ++a) AddEdge(2 * i + 1, 2 * g.local[g.ringArcs[a].nbr]);
    }
    m_base = m_cap;
  }

  bool Joins(uint32_t u, uint32_t v) {
    m_cap = m_base;
    // The ends' own units are not crossed, nor the bond between them.
    m_cap[m_unit[u]] = m_cap[m_unit[v]] = 0;
    for (uint32_t e = m_first[2 * u + 1]; e != kNone; e = m_next[e])
      if (m_to[e] == 2 * v) m_cap[e] = 0;
    for (unsigned found = 0; found < 3; ++found)
      if (!Augment(2 * u + 1, 2 * v)) return false;
    return true;
  }

 private:
  void AddEdge(uint32_t from, uint32_t to) {
    if (from / 2 == to / 2 && from % 2 == 0) m_unit.push_back(static_cast<uint32_t>(m_to.size()));
    for (const auto [a, b, c] : {std::array<uint32_t, 3>{from, to, 1}, std::array<uint32_t, 3>{to, from, 0}}) {
      m_to.push_back(b);
      m_cap.push_back(uint8_t(c));
      m_next.push_back(m_first[a]);
      m_first[a] = static_cast<uint32_t>(m_to.size() - 1);
    }
  }

  // One more path from source to sink along edges with room, breadth first.
  bool Augment(uint32_t source, uint32_t sink) {
    m_via.assign(2 * m_size, kNone);
    m_queue.assign(1, source);
    m_via[source] = kNone - 1;
    for (size_t head = 0; head < m_queue.size() && m_via[sink] == kNone; ++head)
      for (uint32_t e = m_first[m_queue[head]]; e != kNone; e = m_next[e])
        if (m_cap[e] && m_via[m_to[e]] == kNone) {
          m_via[m_to[e]] = e;
          m_queue.push_back(m_to[e]);
        }
    if (m_via[sink] == kNone) return false;
    for (uint32_t x = sink; x != source;) {
      const uint32_t e = m_via[x];
      --m_cap[e];
      ++m_cap[e ^ 1];
      x = m_to[e ^ 1];
    }
    return true;
  }

  const CycleGraph& m_g;
  const uint32_t m_size;
  std::vector<uint32_t> m_members, m_first, m_next, m_to, m_unit, m_via, m_queue;
  std::vector<uint8_t> m_cap, m_base;
};

constexpr uint32_t kMaxThreePathHubs = 64;

uint64_t MixPosition(uint32_t i) {
  uint64_t z = uint64_t(i) + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

KxScreenCycleWalk::KxScreenCycleWalk(const KxMatchTargetView& view, const KxExprBase* atomTest,
                                     const KxExprBase* bondTest) {
  auto g = std::make_unique<Graph>();
  std::vector<uint32_t> begin, rev;
  std::vector<CycleArc> arcs;
  g->regular = !KxIsGridShapedMolecule(view.GetMol()) && ReadTestedArcs(view, atomTest, bondTest, *g, begin, arcs) &&
               ReverseArcs(begin, arcs, rev);
  if (g->regular) {
    const std::vector<uint8_t> bridge = BridgeArcs(begin, arcs, rev);
    g->ringBegin.reserve(begin.size());
    g->ringArcs.reserve(arcs.size());
    g->arcNbr.reserve(arcs.size());
    for (uint32_t p = 0; p + 1 < begin.size(); ++p) {
      g->ringBegin.push_back(static_cast<uint32_t>(g->ringArcs.size()));
      for (uint32_t a = begin[p]; a < begin[p + 1]; ++a)
        if (!bridge[a]) g->ringArcs.push_back(arcs[a]);
    }
    g->ringBegin.push_back(static_cast<uint32_t>(g->ringArcs.size()));
    g->regular = MeasureSystems(*g);
    g->largestPart = LargestPart(begin, arcs);
    for (uint32_t p = 0; p + 1 < begin.size(); ++p) g->mostArcs = std::max(g->mostArcs, begin[p + 1] - begin[p]);
    for (const CycleArc& arc : arcs) g->arcNbr.push_back(arc.nbr);
    g->arcBegin = std::move(begin);
    g->arcBack = std::move(rev);
  }
  m_graph = std::move(g);
}

KxScreenCycleWalk::~KxScreenCycleWalk() = default;

double KxScreenCycleWalk::PlacementBound(int n) const {
  if (!m_graph->regular) return kSaturatedBound;
  // A simple path of more atoms than a connected part holds does not exist.
  n = std::min({n, KxScreenMaxRingSize, int(m_graph->largestPart)});
  CountWalks(*m_graph, n);
  double sum = 0;
  for (int j = 1; j <= n; ++j) sum += m_graph->walks[j];
  return std::min(sum, kSaturatedBound);
}

bool KxScreenCycleWalk::Answers(int n) const {
  if (!m_graph->regular || n < KxScreenMinRingSize || n > KxScreenMaxRingSize) return false;
  // The walks of j atoms number at most A d (d - 1)^(j - 2) on A atoms of at most d bonds: where
  // that settles it the levels are not counted.
  const double atoms = double(m_graph->roots), d = m_graph->mostArcs;
  double coarse = atoms, level = atoms * d;
  for (int j = 2; j <= std::min(n, int(m_graph->largestPart)); ++j, level *= std::max(d - 1, 0.0)) coarse += level;
  return coarse <= double(KxScreenRingPlacementCap) || PlacementBound(n) <= double(KxScreenRingPlacementCap);
}

void KxScreenCycleWalk::Collect(int n, unsigned most, std::vector<std::unique_ptr<KxAtomBondSet>>& rings, bool& cut,
                                bool* oncePerSet) const {
  rings.clear();
  cut = false;
  ArmWalk walk(*m_graph, n);
  // The sorted positions, their mixed sum and the times met of each ring kept. A set is met only
  // from its earliest atom, so it is looked for among the rings of the current root alone.
  std::vector<uint32_t> sets, set, meets;
  std::vector<uint64_t> hashes;
  size_t rootFirst = 0;
  uint32_t root = kNone;
  std::vector<KxAtomBase*> atoms;
  std::vector<KxBondBase*> bonds;
  walk.Run([&] {
    if (walk.Root() != root) {
      root = walk.Root();
      rootFirst = rings.size();
    }
    walk.SortedPositions(set);
    uint64_t hash = 0;
    for (const uint32_t p : set) hash += MixPosition(p);
    for (size_t i = rootFirst; i < rings.size(); ++i)
      if (hashes[i] == hash && std::equal(set.begin(), set.end(), sets.begin() + ptrdiff_t(i * set.size()))) {
        ++meets[i];
        return true;
      }
    hashes.push_back(hash);
    sets.insert(sets.end(), set.begin(), set.end());
    meets.push_back(1);
    walk.Ring(atoms, bonds);
    auto ring = std::make_unique<KxAtomBondSet>();
    ring->AddAtoms(atoms);
    ring->AddBonds(bonds);
    rings.push_back(std::move(ring));
    cut = rings.size() >= most;
    return !cut;
  });
  // One cycle on a set is met twice from its root, once each way round.
  if (oncePerSet) *oncePerSet = !cut && std::all_of(meets.begin(), meets.end(), [](uint32_t m) { return m == 2; });
}

bool KxScreenCycleWalk::Regular() const { return m_graph->regular; }

bool KxScreenCycleWalk::WalksFlaggedRingBonds() const { return m_graph->regular && m_graph->flaggedGraph; }

bool KxScreenCycleWalk::HasThreePathPair() const {
  const CycleGraph& g = *m_graph;
  std::vector<uint32_t> hubs;
  for (uint32_t system = 0; system < g.systemSize.size(); ++system) {
    hubs.clear();
    size_t arcs = 0;
    for (uint32_t p = 0; p < g.atoms.size(); ++p) {
      if (g.system[p] != system) continue;
      arcs += g.ringBegin[p + 1] - g.ringBegin[p];
      if (g.ringBegin[p + 1] - g.ringBegin[p] >= 3) hubs.push_back(g.local[p]);
    }
    // Three such paths make two independent cycles: a system of cycle rank 1 has none.
    if (hubs.size() < 2 || arcs / 2 < size_t(g.systemSize[system]) + 1) continue;
    if (hubs.size() > kMaxThreePathHubs) return true;
    ThreePaths paths(g, system);
    for (size_t i = 0; i < hubs.size(); ++i)
      for (size_t j = i + 1; j < hubs.size(); ++j)
        if (paths.Joins(hubs[i], hubs[j])) return true;
  }
  return false;
}

bool KxScreenCycleWalk::HasCycle(int n) const {
  bool found = false;
  ArmWalk(*m_graph, n).Run([&] { return !(found = true); });
  return found;
}

}  // namespace KxChem
