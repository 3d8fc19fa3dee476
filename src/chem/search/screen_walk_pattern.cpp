#include "chem/search/screen_walk_pattern.h"

#include <algorithm>
#include <bitset>
#include <string>

#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/query_mol.h"
#include "chem/search/atom_exprs.h"
#include "chem/search/bond_exprs.h"
#include "chem/search/expr_cast.h"
#include "chem/search/fused_exprs.h"
#include "chem/search/logic_exprs.h"
#include "chem/search/screen_plain_graph.h"
#include "chem/search/screen_walk_memo.h"
#include "chem/search/shared_exprs.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

constexpr uint32_t kAtomLabels = KxScreenPlainGraph::kAtomLabels;
constexpr uint32_t kBondLabels = KxScreenPlainGraph::kBondLabels;
static_assert(KxScreenWalkPattern::kAtomWords * 64 == kAtomLabels, "a bit per atom label");
static_assert(kBondLabels <= 32, "a bond table is one word");

using Plan = KxScreenWalkPattern::Plan;

inline bool AtomFits(const Plan& plan, uint32_t step, const KxScreenPlainGraph& graph, uint32_t atom) {
  const uint32_t label = graph.AtomLabel(atom);
  return ((plan.atomTables[step * KxScreenWalkPattern::kAtomWords + (label >> 6)] >> (label & 63)) & 1u) &&
         graph.Degree(atom) >= plan.degrees[step] &&
         KxScreenElementCountsCover(graph.NbrElementCounts(atom), plan.nbrCounts[step]);
}

// One atom label as the expressions see it, and the bonds of the pattern atom asked about.
struct AtomSeen {
  int64_t z;
  bool aromatic, ring;
  int64_t bonds;
};

// A least degree that every image of the pattern atom has; a larger one makes no table.
bool DegreeHolds(int64_t minimum, const AtomSeen& a) { return minimum <= a.bonds; }

// The answer of an atom expression for the label, as its IsEquivalent gives it on an atom of
// that label (every term below answers true or false, never unknown); false when a term is not
// one of them. Depth is bounded by the expression's.
bool EvalAtom(const KxExprBase* e, const AtomSeen& a, bool& out) {
  if (!e) return false;
  bool l = false, r = false;
  if (KxExprAs<KxConstExpr>(e)) {
    out = true;
  } else if (const auto* x = KxExprAs<KxAndExpr>(e)) {
    if (!EvalAtom(x->GetLeft(), a, l) || !EvalAtom(x->GetRight(), a, r)) return false;
    out = l && r;
  } else if (const auto* x = KxExprAs<KxOrExpr>(e)) {
    if (!EvalAtom(x->GetLeft(), a, l) || !EvalAtom(x->GetRight(), a, r)) return false;
    out = l || r;
  } else if (const auto* x = KxExprAs<KxNotExpr>(e)) {
    if (!EvalAtom(x->GetOperand(), a, l)) return false;
    out = !l;
  } else if (const auto* x = KxExprAs<KxElementExpr>(e)) {
    out = a.z == x->GetAtomicNum();
  } else if (const auto* x = KxExprAs<KxAromElemExpr>(e)) {
    out = a.z == x->GetAtomicNum() && a.aromatic == x->GetAromatic();
  } else if (const auto* x = KxExprAs<KxAromaticExpr>(e)) {
    out = a.aromatic == x->GetAromatic();
  } else if (const auto* x = KxExprAs<KxRingExpr>(e)) {
    out = a.ring == x->GetInRing();
  } else if (const auto* x = KxExprAs<KxRingElemExpr>(e)) {
    out = a.z == x->GetAtomicNum() && a.ring == x->GetInRing();
  } else if (const auto* x = KxExprAs<KxAromRingElemExpr>(e)) {
    out = a.z == x->GetAtomicNum() && a.aromatic == x->GetAromatic() && a.ring == x->GetInRing();
  } else if (const auto* x = KxExprAs<KxMinDegreeExpr>(e)) {
    if (!DegreeHolds(x->GetMinimum(), a)) return false;
    out = true;
  } else if (const auto* x = KxExprAs<KxElemMinDegreeExpr>(e)) {
    if (!DegreeHolds(x->GetMinimum(), a)) return false;
    out = a.z == x->GetAtomicNum();
  } else if (const auto* x = KxExprAs<KxAromElemMinDegreeExpr>(e)) {
    if (!DegreeHolds(x->GetMinimum(), a)) return false;
    out = a.z == x->GetAtomicNum() && a.aromatic == x->GetAromatic();
  } else {
    return false;
  }
  return true;
}

struct BondSeen {
  int64_t order;
  bool aromatic, ring;
};

// The same for a bond expression and a bond label. Depth is bounded by the expression's.
bool EvalBond(const KxExprBase* e, const BondSeen& b, bool& out) {
  if (!e) return false;
  bool l = false, r = false;
  if (KxExprAs<KxConstExpr>(e)) {
    out = true;
  } else if (const auto* x = KxExprAs<KxAndExpr>(e)) {
    if (!EvalBond(x->GetLeft(), b, l) || !EvalBond(x->GetRight(), b, r)) return false;
    out = l && r;
  } else if (const auto* x = KxExprAs<KxOrExpr>(e)) {
    if (!EvalBond(x->GetLeft(), b, l) || !EvalBond(x->GetRight(), b, r)) return false;
    out = l || r;
  } else if (const auto* x = KxExprAs<KxNotExpr>(e)) {
    if (!EvalBond(x->GetOperand(), b, l)) return false;
    out = !l;
  } else if (const auto* x = KxExprAs<KxBondOrderExpr>(e)) {
    out = b.order == x->GetOrder();
  } else if (KxExprAs<KxDefaultEdgeExpr>(e)) {
    out = b.order == 1 || b.aromatic;
  } else if (const auto* x = KxExprAs<KxAromaticExpr>(e)) {
    out = b.aromatic == x->GetAromatic();
  } else if (const auto* x = KxExprAs<KxRingExpr>(e)) {
    out = b.ring == x->GetInRing();
  } else if (const auto* x = KxExprAs<KxRingBondOrderExpr>(e)) {
    out = b.order == x->GetOrder() && b.ring == x->GetInRing();
  } else if (const auto* x = KxExprAs<KxAromBondOrderExpr>(e)) {
    out = b.order == x->GetOrder() && b.aromatic == x->GetAromatic();
  } else if (const auto* x = KxExprAs<KxRingDefaultEdgeExpr>(e)) {
    out = b.aromatic || (b.order == 1 && b.ring == x->GetInRing());
  } else if (const auto* x = KxExprAs<KxAromRingBondOrderExpr>(e)) {
    out = b.order == x->GetOrder() && b.aromatic == x->GetAromatic() && b.ring == x->GetInRing();
  } else {
    return false;
  }
  return true;
}

AtomSeen SeeAtom(uint32_t label, uint32_t bonds) {
  return {int64_t(label >> 2), (label & 2u) != 0, (label & 1u) != 0, int64_t(bonds)};
}

BondSeen SeeBond(uint32_t label) { return {int64_t(label >> 2), (label & 2u) != 0, (label & 1u) != 0}; }

// The elements an atom expression names. Depth is bounded by the expression's.
void NamedElements(const KxExprBase* e, std::vector<int64_t>& out) {
  if (const auto* x = KxExprAs<KxAndExpr>(e)) {
    NamedElements(x->GetLeft(), out);
    NamedElements(x->GetRight(), out);
  } else if (const auto* x = KxExprAs<KxOrExpr>(e)) {
    NamedElements(x->GetLeft(), out);
    NamedElements(x->GetRight(), out);
  } else if (const auto* x = KxExprAs<KxNotExpr>(e)) {
    NamedElements(x->GetOperand(), out);
  } else if (const auto* x = KxExprAs<KxElementExpr>(e)) {
    out.push_back(x->GetAtomicNum());
  } else if (const auto* x = KxExprAs<KxAromElemExpr>(e)) {
    out.push_back(x->GetAtomicNum());
  } else if (const auto* x = KxExprAs<KxRingElemExpr>(e)) {
    out.push_back(x->GetAtomicNum());
  } else if (const auto* x = KxExprAs<KxAromRingElemExpr>(e)) {
    out.push_back(x->GetAtomicNum());
  } else if (const auto* x = KxExprAs<KxElemMinDegreeExpr>(e)) {
    out.push_back(x->GetAtomicNum());
  } else if (const auto* x = KxExprAs<KxAromElemMinDegreeExpr>(e)) {
    out.push_back(x->GetAtomicNum());
  }
}

// Every element the expression does not name is seen by it as any other unnamed one, so the
// labels of one unnamed element are answered once for all.
bool AtomTable(const KxExprBase* expr, uint32_t bonds, std::bitset<kAtomLabels>& table) {
  std::vector<int64_t> named;
  NamedElements(expr, named);
  uint32_t unnamed = 0;
  while (std::find(named.begin(), named.end(), int64_t(unnamed)) != named.end()) ++unnamed;
  bool flags[4];
  for (uint32_t f = 0; f < 4; ++f)
    if (!EvalAtom(expr, SeeAtom((unnamed << 2) | f, bonds), flags[f])) return false;
  for (uint32_t label = 0; label < kAtomLabels; ++label) table[label] = flags[label & 3u];
  for (const int64_t z : named) {
    if (z < 0 || z >= int64_t(kAtomLabels / 4)) continue;
    for (uint32_t f = 0; f < 4; ++f) {
      const uint32_t label = (uint32_t(z) << 2) | f;
      bool passes = false;
      if (!EvalAtom(expr, SeeAtom(label, bonds), passes)) return false;
      table[label] = passes;
    }
  }
  return true;
}

bool BondTable(const KxExprBase* expr, uint32_t& table) {
  table = 0;
  for (uint32_t label = 0; label < kBondLabels; ++label) {
    bool passes = false;
    if (!EvalBond(expr, SeeBond(label), passes)) return false;
    if (passes) table |= 1u << label;
  }
  return true;
}

}  // namespace

bool KxScreenWalkPattern::AtomTablePasses(const KxExprBase* expr, uint32_t bonds, uint32_t label, bool& passes) {
  std::bitset<kAtomLabels> table;
  if (!AtomTable(expr, bonds, table)) return false;
  passes = table[label];
  return true;
}

bool KxScreenWalkPattern::BondTablePasses(const KxExprBase* expr, uint32_t label, bool& passes) {
  uint32_t table = 0;
  if (!BondTable(expr, table)) return false;
  passes = (table >> label) & 1u;
  return true;
}

namespace {

// The pattern while its plans are made: atoms by number, their neighbours, the bond between two
// atoms (its distinct table's number, -1 for none), each atom's table and its distinct table's
// number, and which atoms lie on a cycle (the 2-core).
struct PatternGraph {
  uint32_t n = 0;
  std::vector<std::vector<uint32_t>> nbrs;
  std::vector<std::vector<int>> bondAt;
  std::vector<std::bitset<kAtomLabels>> tables;
  std::vector<uint32_t> tableId;
  // The one element an atom's table passes, -1 for none or several.
  std::vector<int32_t> element;
  std::vector<bool> core;

  // The branch of u hanging on p, which lies off every cycle, written so that two branches are
  // written alike exactly when one maps onto the other, tables and all. Depth is bounded by the
  // pattern's atoms.
  std::string Code(uint32_t u, uint32_t p) const {
    std::vector<std::string> children;
    for (const uint32_t w : nbrs[u])
      if (w != p) children.push_back(Code(w, u));
    std::sort(children.begin(), children.end());
    std::string out = "(" + std::to_string(tableId[u]) + ":" + std::to_string(bondAt[u][p]);
    for (const std::string& c : children) out += c;
    return out + ")";
  }
};

// The turns (shift s, reversed) of the cycle that map the whole pattern onto itself: step i goes
// to s + i (s - i reversed), each step keeping its table and its branches, each cycle bond its
// table. Only a pattern whose cycle holds all its cycle atoms has such turns besides none.
std::vector<std::pair<uint32_t, bool>> CycleTurns(const PatternGraph& g, const std::vector<uint32_t>& cycle) {
  const auto k = uint32_t(cycle.size());
  std::vector<std::pair<uint32_t, bool>> turns = {{0, false}};
  uint32_t coreAtoms = 0;
  for (uint32_t u = 0; u < g.n; ++u) coreAtoms += g.core[u];
  if (coreAtoms != k) return turns;
  std::vector<std::string> codes(k);
  std::vector<int> bonds(k);
  for (uint32_t i = 0; i < k; ++i) {
    const uint32_t u = cycle[i];
    std::vector<std::string> branches;
    for (const uint32_t w : g.nbrs[u])
      if (!g.core[w]) branches.push_back(g.Code(w, u));
    std::sort(branches.begin(), branches.end());
    codes[i] = std::to_string(g.tableId[u]);
    for (const std::string& b : branches) codes[i] += b;
    bonds[i] = g.bondAt[u][cycle[(i + 1) % k]];
  }
  for (uint32_t shift = 0; shift < k; ++shift)
    for (const bool reversed : {false, true}) {
      if (shift == 0 && !reversed) continue;
      bool maps = true;
      for (uint32_t i = 0; i < k && maps; ++i) {
        const uint32_t to = reversed ? (shift + k - i) % k : (shift + i) % k;
        // Bond i joins steps i and i + 1; its image joins to and the step after it (before it,
        // reversed), which is bond `to` (to - 1).
        const uint32_t bond = reversed ? (to + k - 1) % k : to;
        maps = codes[i] == codes[to] && bonds[i] == bonds[bond];
      }
      if (maps) turns.push_back({shift, reversed});
    }
  return turns;
}

// Lays the plan of a walk from base (a cycle in order, or one root): the base's steps first,
// then again and again the atom with most bonds to those placed, the fewest labels next.
KxScreenWalkPattern::Plan MakePlan(const PatternGraph& g, const std::vector<uint32_t>& base, bool cycle) {
  KxScreenWalkPattern::Plan plan;
  const uint32_t n = g.n;
  std::vector<int> stepOf(n, -1);
  std::vector<uint32_t> order;
  auto place = [&](uint32_t u) {
    stepOf[u] = int(order.size());
    order.push_back(u);
  };
  for (const uint32_t u : base) place(u);
  if (cycle) {
    const auto k = uint32_t(base.size());
    plan.cycle = k;
    for (uint32_t i = 0; i < k; ++i) plan.cycleBonds.push_back(uint8_t(g.bondAt[base[i]][base[(i + 1) % k]]));
    // The orbit of orientation (r, forward) under a turn (s, reversed) holds (r + s, forward) or
    // (r - s, backward) when the orientation runs backward; each orbit is walked from its least
    // member, forward orientations before backward ones.
    const auto turns = CycleTurns(g, base);
    auto rank = [&](uint32_t r, bool forward) { return (forward ? 0 : k) + r; };
    for (const bool forward : {true, false})
      for (uint32_t r = 0; r < k; ++r) {
        bool least = true;
        for (const auto& [s, reversed] : turns) {
          const uint32_t start = forward ? (r + s) % k : (r + k - s) % k;
          least = least && rank(r, forward) <= rank(start, forward != reversed);
        }
        if (least) plan.orientations.push_back({uint8_t(r), forward});
      }
  }
  plan.steps.resize(n, KxScreenWalkPattern::Step{0, 0, 0, 0, -1});
  while (order.size() < n) {
    int best = -1, bestPlaced = 0;
    for (uint32_t u = 0; u < n; ++u) {
      if (stepOf[u] >= 0) continue;
      int placed = 0;
      for (const uint32_t w : g.nbrs[u]) placed += stepOf[w] >= 0;
      if (placed == 0) continue;
      if (best < 0 || placed > bestPlaced ||
          (placed == bestPlaced && g.tables[u].count() < g.tables[uint32_t(best)].count())) {
        best = int(u);
        bestPlaced = placed;
      }
    }
    const auto u = uint32_t(best);
    KxScreenWalkPattern::Step& step = plan.steps[order.size()];
    step.closureBegin = uint8_t(plan.closures.size());
    int parent = -1;
    for (const uint32_t w : g.nbrs[u]) {
      if (stepOf[w] < 0) continue;
      const auto table = uint8_t(g.bondAt[u][w]);
      if (parent < 0) {
        parent = int(w);
        step.parent = uint8_t(stepOf[w]);
        step.bondTable = table;
      } else {
        plan.closures.push_back({uint8_t(stepOf[w]), table});
      }
    }
    step.closureEnd = uint8_t(plan.closures.size());
    // A branch off every cycle follows the last placed branch on the same parent that it is
    // interchangeable with: swapping the two keeps the atom set.
    if (!g.core[u]) {
      const std::string code = g.Code(u, uint32_t(parent));
      for (uint32_t t = 0; t < order.size(); ++t) {
        const uint32_t v = order[t];
        if (!g.core[v] && t >= base.size() && plan.steps[t].parent == step.parent &&
            std::find(g.nbrs[v].begin(), g.nbrs[v].end(), uint32_t(parent)) != g.nbrs[v].end() &&
            g.Code(v, uint32_t(parent)) == code)
          step.after = int8_t(t);
      }
    }
    place(u);
  }
  for (const uint32_t u : order) {
    plan.degrees.push_back(uint32_t(g.nbrs[u].size()));
    uint32_t counts = 0;
    for (const uint32_t w : g.nbrs[u])
      if (g.element[w] >= 0) counts = KxScreenAddElementCount(counts, uint32_t(g.element[w]));
    plan.nbrCounts.push_back(counts);
  }
  constexpr uint32_t words = KxScreenWalkPattern::kAtomWords;
  plan.atomTables.assign(size_t(n) * words, 0);
  for (uint32_t s = 0; s < n; ++s)
    for (uint32_t label = 0; label < kAtomLabels; ++label)
      if (g.tables[order[s]][label]) plan.atomTables[s * words + (label >> 6)] |= uint64_t(1) << (label & 63);
  return plan;
}

}  // namespace

std::unique_ptr<KxScreenWalkPattern> KxScreenWalkPattern::Make(const KxQMolBase& pattern) {
  std::vector<const KxQAtomBase*> atoms;
  for (KxIter<KxQAtomBase> a(pattern.GetQAtoms()); a; ++a) {
    if (atoms.size() == kMaxAtoms) return nullptr;
    atoms.push_back(*a);
  }
  const uint32_t n = static_cast<uint32_t>(atoms.size());
  if (n < 2) return nullptr;
  auto out = std::make_unique<KxScreenWalkPattern>();
  out->m_size = n;
  PatternGraph g;
  g.n = n;
  g.nbrs.resize(n);
  g.bondAt.assign(n, std::vector<int>(n, -1));
  for (KxIter<KxQBondBase> b(pattern.GetQBonds()); b; ++b) {
    const auto u = uint32_t(std::find(atoms.begin(), atoms.end(), b->GetBgn()) - atoms.begin());
    const auto v = uint32_t(std::find(atoms.begin(), atoms.end(), b->GetEnd()) - atoms.begin());
    if (u >= n || v >= n || u == v || g.bondAt[u][v] >= 0) return nullptr;
    uint32_t table = 0;
    if (!BondTable(b->GetExpr(), table)) return nullptr;
    auto same = std::find(out->m_bondTables.begin(), out->m_bondTables.end(), table);
    if (same == out->m_bondTables.end()) same = out->m_bondTables.insert(same, table);
    g.bondAt[u][v] = g.bondAt[v][u] = int(same - out->m_bondTables.begin());
    g.nbrs[u].push_back(v);
    g.nbrs[v].push_back(u);
  }
  g.tables.resize(n);
  std::vector<std::bitset<kAtomLabels>> distinct;
  for (uint32_t u = 0; u < n; ++u) {
    if (!AtomTable(atoms[u]->GetExpr(), uint32_t(g.nbrs[u].size()), g.tables[u])) return nullptr;
    int32_t z = -1;
    for (uint32_t label = 0; label < kAtomLabels; ++label)
      if (g.tables[u][label]) z = z == -1 || z == int32_t(label >> 2) ? int32_t(label >> 2) : -2;
    g.element.push_back(z < 0 ? -1 : z);
    auto same = std::find(distinct.begin(), distinct.end(), g.tables[u]);
    g.tableId.push_back(uint32_t(same - distinct.begin()));
    if (same == distinct.end()) distinct.push_back(g.tables[u]);
  }
  // One part: a walk from atom 0 meets every atom.
  std::vector<bool> met(n, false);
  std::vector<uint32_t> todo = {0};
  met[0] = true;
  for (size_t q = 0; q < todo.size(); ++q)
    for (const uint32_t w : g.nbrs[todo[q]])
      if (!met[w]) {
        met[w] = true;
        todo.push_back(w);
      }
  if (todo.size() != n) return nullptr;
  // The 2-core: atoms of fewer than two bonds stripped again and again.
  g.core.assign(n, true);
  std::vector<uint32_t> degree(n);
  for (uint32_t u = 0; u < n; ++u) degree[u] = uint32_t(g.nbrs[u].size());
  for (bool stripped = true; stripped;) {
    stripped = false;
    for (uint32_t u = 0; u < n; ++u)
      if (g.core[u] && degree[u] < 2) {
        g.core[u] = false;
        stripped = true;
        for (const uint32_t w : g.nbrs[u])
          if (g.core[w]) --degree[w];
      }
  }

  // The shortest cycle: for each bond, the shortest way between its ends without it.
  std::vector<uint32_t> cycle;
  for (uint32_t u = 0; u < n; ++u)
    for (const uint32_t v : g.nbrs[u]) {
      if (v < u) continue;
      std::vector<int> from(n, -1);
      std::vector<uint32_t> queue = {u};
      from[u] = int(u);
      for (size_t q = 0; q < queue.size() && from[v] < 0; ++q)
        for (const uint32_t w : g.nbrs[queue[q]])
          if (from[w] < 0 && !(queue[q] == u && w == v)) {
            from[w] = int(queue[q]);
            queue.push_back(w);
          }
      if (from[v] < 0) continue;
      std::vector<uint32_t> way;
      for (uint32_t w = v; w != u; w = uint32_t(from[w])) way.push_back(w);
      way.push_back(u);
      if (cycle.empty() || way.size() < cycle.size()) cycle = way;
    }
  if (!cycle.empty()) {
    if (cycle.size() > KxScreenWalkMemo::kMaxCycle) return nullptr;
    out->m_plans.push_back(MakePlan(g, cycle, true));
    return out;
  }
  // A tree: one plan per distinct root table, from its best bonded atom.
  for (uint32_t id = 0; id < distinct.size(); ++id) {
    uint32_t root = n;
    for (uint32_t u = 0; u < n; ++u)
      if (g.tableId[u] == id && (root == n || g.nbrs[u].size() > g.nbrs[root].size())) root = u;
    out->m_plans.push_back(MakePlan(g, {root}, false));
  }
  return out;
}

template <class Found>
bool KxScreenWalkPattern::Extend(const Plan& plan, const KxScreenPlainGraph& graph, uint32_t* images,
                                 Found& found) const {
  const uint32_t first = plan.cycle == 0 ? 1 : plan.cycle;
  if (first == m_size) return found(images);
  // Each step's candidates read through a cursor into its parent image's arcs.
  const uint32_t* next[kMaxAtoms];
  const uint32_t* last[kMaxAtoms];
  auto open = [&](uint32_t i) {
    const uint32_t p = images[plan.steps[i].parent];
    next[i] = graph.NbrsBegin(p);
    last[i] = graph.NbrsEnd(p);
  };
  uint32_t i = first;
  open(i);
  while (true) {
    const Step& step = plan.steps[i];
    const uint32_t parent = images[step.parent];
    const uint32_t least = step.after >= 0 ? images[step.after] + 1 : 0;
    bool placed = false;
    while (next[i] != last[i] && !placed) {
      const uint32_t* at = next[i]++;
      const uint32_t w = *at;
      if (w < least || !AtomFits(plan, i, graph, w)) continue;
      if (!BondFits(step.bondTable, graph.BondLabel(graph.ArcBondsBegin(parent)[at - graph.NbrsBegin(parent)])))
        continue;
      if (std::find(images, images + i, w) != images + i) continue;
      placed = true;
      for (uint32_t c = step.closureBegin; c < step.closureEnd && placed; ++c) {
        const Closure& closure = plan.closures[c];
        const uint32_t* to = std::find(graph.NbrsBegin(w), graph.NbrsEnd(w), images[closure.step]);
        placed = to != graph.NbrsEnd(w) &&
                 BondFits(closure.bondTable, graph.BondLabel(graph.ArcBondsBegin(w)[to - graph.NbrsBegin(w)]));
      }
      if (placed) images[i] = w;
    }
    if (!placed) {
      if (i == first) return false;
      --i;
      continue;
    }
    if (i + 1 == m_size) {
      if (found(images)) return true;
      continue;
    }
    open(++i);
  }
}

template <class Found>
bool KxScreenWalkPattern::Walk(const KxScreenPlainGraph& graph, KxScreenWalkMemo& memo, Found found) const {
  if (!graph.LabelsFit()) return false;
  uint32_t images[kMaxAtoms];
  const Plan* plan = &m_plans.front();
  if (plan->cycle == 0) {
    // The root that fewest atoms pass.
    uint32_t fewest = ~0u;
    for (const Plan& p : m_plans) {
      uint32_t passing = 0;
      for (uint32_t v = 0; v < graph.NumAtoms() && passing < fewest; ++v) passing += AtomFits(p, 0, graph, v);
      if (passing < fewest) {
        fewest = passing;
        plan = &p;
      }
    }
    for (uint32_t v = 0; v < graph.NumAtoms(); ++v) {
      if (!AtomFits(*plan, 0, graph, v)) continue;
      images[0] = v;
      if (Extend(*plan, graph, images, found)) return true;
    }
    return true;
  }
  const uint32_t k = plan->cycle;
  const std::vector<uint32_t>* cycles = memo.Cycles(graph, k);
  if (!cycles) return false;
  for (size_t c = 0; c < cycles->size(); c += 2 * size_t(k)) {
    const uint32_t* atoms = cycles->data() + c;
    const uint32_t* bonds = atoms + k;
    // Step i on atom r + i forward, bond i then joining atoms r + i and r + i + 1; or on atom
    // r - i backward, bond i joining atoms r - i - 1 and r - i.
    for (const auto& [r, forward] : plan->orientations) {
      uint32_t i = 0;
      for (uint32_t a = r; i < k; ++i) {
        const uint32_t b = forward ? a : a == 0 ? k - 1 : a - 1;
        if (!AtomFits(*plan, i, graph, atoms[a]) || !BondFits(plan->cycleBonds[i], graph.BondLabel(bonds[b])))
          break;
        images[i] = atoms[a];
        a = forward ? (a + 1 == k ? 0 : a + 1) : b;
      }
      if (i == k && Extend(*plan, graph, images, found)) return true;
    }
  }
  return true;
}
bool KxScreenWalkPattern::HasMatch(const KxScreenPlainGraph& graph, KxScreenWalkMemo& memo, bool& found) const {
  bool any = false;
  auto stop = [&](const uint32_t*) { return any = true; };
  if (!Walk(graph, memo, stop)) return false;
  found = any;
  return true;
}

bool KxScreenWalkPattern::CountUnique(const KxScreenPlainGraph& graph, KxScreenWalkMemo& memo, unsigned cap,
                                      unsigned& count) const {
  if (cap == 0) return false;
  memo.ClearSets(m_size);
  auto add = [&](const uint32_t* images) {
    uint32_t set[kMaxAtoms];
    std::copy(images, images + m_size, set);
    std::sort(set, set + m_size);
    return memo.AddSet(set) && memo.NumSets() >= cap;
  };
  if (!Walk(graph, memo, add)) return false;
  count = memo.NumSets();
  return true;
}

}  // namespace KxChem
