#include "chem/search/screen_graph_shape.h"

#include <algorithm>
#include <functional>

#include "chem/perception/aromaticity.h"
#include "chem/search/screen_ring_shapes.h"
#include "platform/thread_memo.h"
#include "system/iter_handle.h"

namespace KxChem {

namespace {

std::vector<KxScreenGraphPart> ShapeComponents(const KxScreenPlainGraph& g) {
  std::vector<KxScreenGraphPart> out;
  std::vector<bool> reached(g.NumAtoms(), false);
  std::vector<uint32_t> todo;
  for (uint32_t root = 0; root < g.NumAtoms(); ++root) {
    if (reached[root]) continue;
    uint32_t atoms = 0, arcs = 0;
    reached[root] = true;
    todo.push_back(root);
    while (!todo.empty()) {
      const uint32_t v = todo.back();
      todo.pop_back();
      ++atoms;
      arcs += g.Degree(v);
      for (const uint32_t* w = g.NbrsBegin(v); w != g.NbrsEnd(v); ++w)
        if (!reached[*w]) {
          reached[*w] = true;
          todo.push_back(*w);
        }
    }
    out.push_back({atoms, arcs / 2 + 1 - atoms});
  }
  return out;
}

// The blocks (biconnected parts) with a cycle, by a depth-first walk on an explicit stack:
// molecules may be chains of any length.
std::vector<KxScreenGraphPart> ShapeCycleBlocks(const KxScreenPlainGraph& g) {
  std::vector<KxScreenGraphPart> out;
  const uint32_t n = g.NumAtoms();
  // The two ends of each bond, by bond number.
  std::vector<std::pair<uint32_t, uint32_t>> ends(g.NumBonds());
  for (uint32_t u = 0; u < n; ++u)
    for (uint32_t i = 0; i < g.Degree(u); ++i)
      if (g.NbrsBegin(u)[i] > u) ends[g.ArcBondsBegin(u)[i]] = {u, g.NbrsBegin(u)[i]};
  std::vector<uint32_t> order(n, ~0u), low(n, 0), stamp(n, ~0u), edges;
  struct Frame {
    uint32_t atom, edge, next;
  };
  std::vector<Frame> frames;
  frames.reserve(n);
  edges.reserve(g.NumBonds());
  uint32_t clock = 0, blocks = 0;
  for (uint32_t root = 0; root < n; ++root) {
    if (order[root] != ~0u) continue;
    order[root] = low[root] = clock++;
    frames.push_back({root, ~0u, 0});
    while (!frames.empty()) {
      Frame& f = frames.back();
      const uint32_t v = f.atom;
      if (f.next < g.Degree(v)) {
        const uint32_t w = g.NbrsBegin(v)[f.next], e = g.ArcBondsBegin(v)[f.next];
        ++f.next;
        if (e == f.edge) continue;
        if (order[w] == ~0u) {
          edges.push_back(e);
          order[w] = low[w] = clock++;
          frames.push_back({w, e, 0});
        } else if (order[w] < order[v]) {
          edges.push_back(e);
          low[v] = std::min(low[v], order[w]);
        }
        continue;
      }
      const uint32_t through = f.edge;
      frames.pop_back();
      if (frames.empty()) break;
      const uint32_t p = frames.back().atom;
      low[p] = std::min(low[p], low[v]);
      if (low[v] < order[p]) continue;
      // p cuts off the block that v's edges on the stack make, down to the edge from p to v.
      uint32_t atoms = 0, count = 0, e;
      do {
        e = edges.back();
        edges.pop_back();
        ++count;
        for (const uint32_t end : {ends[e].first, ends[e].second})
          if (stamp[end] != blocks) {
            stamp[end] = blocks;
            ++atoms;
          }
      } while (e != through);
      ++blocks;
      if (count >= atoms) out.push_back({atoms, count + 1 - atoms});
    }
  }
  return out;
}

bool PartsCovered(const std::vector<KxScreenGraphPart>& needed, const std::vector<KxScreenGraphPart>& offered) {
  for (const KxScreenGraphPart& p : needed)
    if (std::none_of(offered.begin(), offered.end(),
                     [&](const KxScreenGraphPart& o) { return o.atoms >= p.atoms && o.rank >= p.rank; }))
      return false;
  return true;
}

thread_local KxScreenTargetScope::Facts* t_innermostFacts = nullptr;

// The last closed scope's facts, whose arrays a new scope reuses: screening one target after
// another, each would otherwise take and give back the same room. Held by the thread's memo, so
// that a scope closed after the thread's objects are gone frees its facts instead.
struct SpareFacts {
  std::unique_ptr<KxScreenTargetScope::Facts> facts;
};

std::unique_ptr<KxScreenTargetScope::Facts> NewFacts(const KxMolBase& mol, KxScreenTargetScope::Facts* outer) {
  std::unique_ptr<KxScreenTargetScope::Facts> facts;
  if (SpareFacts* spare = KxPlatform::KxThreadMemo<SpareFacts>::Get()) facts = std::move(spare->facts);
  if (!facts) facts = std::make_unique<KxScreenTargetScope::Facts>();
  facts->Reset(mol, outer);
  return facts;
}

}  // namespace

KxScreenGraphShape::KxScreenGraphShape(const KxMolBase& mol) : KxScreenGraphShape(KxScreenPlainGraph(mol)) {}

KxScreenGraphShape::KxScreenGraphShape(const KxScreenPlainGraph& g) {
  if (!g.IsPlain()) return;
  m_shape = true;
  m_degrees.reserve(g.NumAtoms());
  for (uint32_t u = 0; u < g.NumAtoms(); ++u) m_degrees.push_back(g.Degree(u));
  std::sort(m_degrees.begin(), m_degrees.end(), std::greater<uint32_t>());
  m_components = ShapeComponents(g);
  m_blocks = ShapeCycleBlocks(g);
}

bool KxScreenGraphShape::CanFitInto(const KxScreenGraphShape& target) const {
  if (!m_shape || !target.m_shape) return true;
  if (m_degrees.size() > target.m_degrees.size()) return false;
  for (size_t i = 0; i < m_degrees.size(); ++i)
    if (m_degrees[i] > target.m_degrees[i]) return false;
  return PartsCovered(m_blocks, target.m_blocks) && PartsCovered(m_components, target.m_components);
}

void KxScreenTargetScope::Facts::Reset(const KxMolBase& m, Facts* o) {
  mol = &m;
  grid = KxIsGridShapedMolecule(m);
  graph = KxScreenPlainGraph(m);
  shape = KxScreenGraphShape(graph);
  atomAnswers.clear();
  shapeAnswers.clear();
  patternAnswers.clear();
  ringsRead = false;
  outer = o;
  walks.Reset();
  counts.Reset();
  keptValues.clear();
  keptTable.Reset();
}

KxScreenTargetScope::KxScreenTargetScope(const KxMolBase& mol) {
  // The innermost scope on the same molecule serves this one: its facts are the molecule's. Not on
  // a grid-shaped molecule, whose ring searches warn each time they run, so that each screen
  // searches, and warns, as it does alone.
  if (t_innermostFacts && t_innermostFacts->mol == &mol && !t_innermostFacts->grid) return;
  m_facts = NewFacts(mol, t_innermostFacts);
  t_innermostFacts = m_facts.get();
}

KxScreenTargetScope::~KxScreenTargetScope() {
  if (!m_facts) return;
  t_innermostFacts = m_facts->outer;
  SpareFacts* spare = KxPlatform::KxThreadMemo<SpareFacts>::Get();
  if (spare && !spare->facts) spare->facts = std::move(m_facts);
}

KxScreenTargetScope::Facts* KxFindScreenTargetFacts(const KxMolBase& mol) {
  for (KxScreenTargetScope::Facts* f = t_innermostFacts; f; f = f->outer)
    if (f->mol == &mol) return f;
  return nullptr;
}

}  // namespace KxChem
