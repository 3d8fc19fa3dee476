#include "chem/search/screen_graph_shape.h"

#include <algorithm>
#include <functional>
#include <tuple>

#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/mol_base.h"
#include "chem/perception/aromaticity.h"
#include "chem/search/screen_ring_shapes.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

// Atoms numbered 0..n-1 in GetAtoms order; each arc a neighbour and its bond's number.
struct ShapeGraph {
  std::vector<std::vector<std::pair<uint32_t, uint32_t>>> arcs;
  std::vector<std::pair<uint32_t, uint32_t>> ends;  // by bond number
};

// False for anything but plain bonds: each bond seen from both its atoms, the two distinct
// atoms of the molecule, and no other bond on the same pair.
bool ReadShapeGraph(const KxMolBase& mol, ShapeGraph& g) {
  std::vector<const KxAtomBase*> atoms;
  std::vector<uint32_t> number(mol.GetMaxAtomIdx(), ~0u);
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) {
    const unsigned idx = a->GetIdx();
    if (idx >= number.size()) number.resize(size_t(idx) + 1, ~0u);
    if (number[idx] != ~0u) return false;
    number[idx] = static_cast<uint32_t>(atoms.size());
    atoms.push_back(*a);
  }
  // (lower atom, upper atom, bond) once from each end.
  std::vector<std::tuple<uint32_t, uint32_t, const KxBondBase*>> seen;
  for (uint32_t u = 0; u < atoms.size(); ++u)
    for (KxIter<KxBondBase> b(atoms[u]->GetBonds()); b; ++b) {
      const KxAtomBase* nbr = b->GetNbr(atoms[u]);
      if (!nbr || nbr == atoms[u] || nbr->GetIdx() >= number.size()) return false;
      const uint32_t v = number[nbr->GetIdx()];
      if (v == ~0u || atoms[v] != nbr) return false;
      seen.emplace_back(std::min(u, v), std::max(u, v), *b);
    }
  std::sort(seen.begin(), seen.end());
  if (seen.size() % 2) return false;
  g.arcs.assign(atoms.size(), {});
  for (size_t i = 0; i < seen.size(); i += 2) {
    if (seen[i] != seen[i + 1]) return false;
    if (i + 2 < seen.size() && std::get<0>(seen[i + 2]) == std::get<0>(seen[i]) &&
        std::get<1>(seen[i + 2]) == std::get<1>(seen[i]))
      return false;
    const auto [u, v, bond] = seen[i];
    const uint32_t e = static_cast<uint32_t>(g.ends.size());
    g.ends.emplace_back(u, v);
    g.arcs[u].emplace_back(v, e);
    g.arcs[v].emplace_back(u, e);
  }
  return true;
}

std::vector<KxScreenGraphPart> ShapeComponents(const ShapeGraph& g) {
  std::vector<KxScreenGraphPart> out;
  std::vector<bool> reached(g.arcs.size(), false);
  std::vector<uint32_t> todo;
  for (uint32_t root = 0; root < g.arcs.size(); ++root) {
    if (reached[root]) continue;
    uint32_t atoms = 0, arcs = 0;
    reached[root] = true;
    todo.push_back(root);
    while (!todo.empty()) {
      const uint32_t v = todo.back();
      todo.pop_back();
      ++atoms;
      arcs += static_cast<uint32_t>(g.arcs[v].size());
      for (const auto& [w, e] : g.arcs[v])
        if (!reached[w]) {
          reached[w] = true;
          todo.push_back(w);
        }
    }
    out.push_back({atoms, arcs / 2 + 1 - atoms});
  }
  return out;
}

// The blocks (biconnected parts) with a cycle, by a depth-first walk on an explicit stack:
// molecules may be chains of any length.
std::vector<KxScreenGraphPart> ShapeCycleBlocks(const ShapeGraph& g) {
  std::vector<KxScreenGraphPart> out;
  const uint32_t n = static_cast<uint32_t>(g.arcs.size());
  std::vector<uint32_t> order(n, ~0u), low(n, 0), stamp(n, ~0u), edges;
  struct Frame {
    uint32_t atom, edge, next;
  };
  std::vector<Frame> frames;
  uint32_t clock = 0, blocks = 0;
  for (uint32_t root = 0; root < n; ++root) {
    if (order[root] != ~0u) continue;
    order[root] = low[root] = clock++;
    frames.push_back({root, ~0u, 0});
    while (!frames.empty()) {
      Frame& f = frames.back();
      const uint32_t v = f.atom;
      if (f.next < g.arcs[v].size()) {
        const auto [w, e] = g.arcs[v][f.next++];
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
        for (const uint32_t end : {g.ends[e].first, g.ends[e].second})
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

}  // namespace

KxScreenGraphShape::KxScreenGraphShape(const KxMolBase& mol) {
  ShapeGraph g;
  if (!ReadShapeGraph(mol, g)) return;
  m_shape = true;
  for (const auto& arcs : g.arcs) m_degrees.push_back(static_cast<uint32_t>(arcs.size()));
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

KxScreenTargetScope::KxScreenTargetScope(const KxMolBase& mol)
    : m_facts(new Facts{&mol, KxIsGridShapedMolecule(mol), KxScreenGraphShape(mol), {}, {}, {}, t_innermostFacts}) {
  t_innermostFacts = m_facts.get();
}

KxScreenTargetScope::~KxScreenTargetScope() { t_innermostFacts = m_facts->outer; }

KxScreenTargetScope::Facts* KxFindScreenTargetFacts(const KxMolBase& mol) {
  for (KxScreenTargetScope::Facts* f = t_innermostFacts; f; f = f->outer)
    if (f->mol == &mol) return f;
  return nullptr;
}

}  // namespace KxChem
