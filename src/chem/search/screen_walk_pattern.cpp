#include "chem/search/screen_walk_pattern.h"

#include <algorithm>
#include <array>
#include <string>

#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/query_mol.h"
#include "chem/search/atom_exprs.h"
#include "chem/search/bond_exprs.h"
#include "chem/search/expr_cast.h"
#include "chem/search/fused_exprs.h"
#include "chem/search/logic_exprs.h"
#include "chem/search/screen_pattern_graph.h"
#include "chem/search/screen_plain_graph.h"
#include "chem/search/screen_walk_memo.h"
#include "chem/search/shared_exprs.h"

namespace KxChem {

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

// An atom table: a bit per atom label, in words of 64.
using AtomTableWords = std::array<uint64_t, KxScreenWalkPattern::kAtomWords>;

bool TablePasses(const AtomTableWords& table, uint32_t label) { return (table[label >> 6] >> (label & 63)) & 1u; }

uint32_t PassedLabels(const AtomTableWords& table) {
  uint32_t n = 0;
  for (const uint64_t w : table) n += uint32_t(__builtin_popcountll(w));
  return n;
}

// The one element whose labels a table passes: -1 for none, -2 for several. Labels run by
// element, so it is the element of both the first and the last label passed.
int32_t OneElement(const uint64_t* table) {
  int32_t first = -1, last = -1;
  for (uint32_t w = 0; w < KxScreenWalkPattern::kAtomWords; ++w) {
    if (table[w] == 0) continue;
    if (first < 0) first = int32_t(w * 64 + uint32_t(__builtin_ctzll(table[w])));
    last = int32_t(w * 64 + 63 - uint32_t(__builtin_clzll(table[w])));
  }
  if (first < 0) return -1;
  return (first >> 2) == (last >> 2) ? first >> 2 : -2;
}

// Every element the expression does not name is seen by it as any other unnamed one, so the
// labels of one unnamed element are answered once for all (a label's flags are its low two bits,
// so their answers repeat every four bits).
bool AtomTable(const KxExprBase* expr, uint32_t bonds, AtomTableWords& table) {
  std::vector<int64_t> named;
  NamedElements(expr, named);
  uint32_t unnamed = 0;
  while (std::find(named.begin(), named.end(), int64_t(unnamed)) != named.end()) ++unnamed;
  uint64_t word = 0;
  for (uint32_t f = 0; f < 4; ++f) {
    bool passes = false;
    if (!EvalAtom(expr, SeeAtom((unnamed << 2) | f, bonds), passes)) return false;
    if (passes) word |= uint64_t(0x1111111111111111) << f;
  }
  table.fill(word);
  for (const int64_t z : named) {
    if (z < 0 || z >= int64_t(kAtomLabels / 4)) continue;
    for (uint32_t f = 0; f < 4; ++f) {
      const uint32_t label = (uint32_t(z) << 2) | f;
      bool passes = false;
      if (!EvalAtom(expr, SeeAtom(label, bonds), passes)) return false;
      const uint64_t bit = uint64_t(1) << (label & 63);
      table[label >> 6] = passes ? table[label >> 6] | bit : table[label >> 6] & ~bit;
    }
  }
  return true;
}

// The bond orders a bond expression names, a bit each (the default bonds name order 1). Depth is
// bounded by the expression's.
uint32_t NamedOrders(const KxExprBase* e) {
  auto bit = [](int64_t order) { return order >= 0 && order < int64_t(kBondLabels / 4) ? 1u << order : 0u; };
  if (const auto* x = KxExprAs<KxAndExpr>(e)) return NamedOrders(x->GetLeft()) | NamedOrders(x->GetRight());
  if (const auto* x = KxExprAs<KxOrExpr>(e)) return NamedOrders(x->GetLeft()) | NamedOrders(x->GetRight());
  if (const auto* x = KxExprAs<KxNotExpr>(e)) return NamedOrders(x->GetOperand());
  if (const auto* x = KxExprAs<KxBondOrderExpr>(e)) return bit(x->GetOrder());
  if (const auto* x = KxExprAs<KxRingBondOrderExpr>(e)) return bit(x->GetOrder());
  if (const auto* x = KxExprAs<KxAromBondOrderExpr>(e)) return bit(x->GetOrder());
  if (const auto* x = KxExprAs<KxAromRingBondOrderExpr>(e)) return bit(x->GetOrder());
  if (KxExprAs<KxDefaultEdgeExpr>(e) || KxExprAs<KxRingDefaultEdgeExpr>(e)) return bit(1);
  return 0;
}

// As for atoms, every order the expression does not name is seen by it as any other unnamed one,
// so the labels of one unnamed order are answered once for all (a label's flags are its low two
// bits, so their answers repeat every four bits).
bool BondTable(const KxExprBase* expr, uint32_t& table) {
  static_assert(kBondLabels == 32, "a bit per bond label");
  // The most common expression, any bond, passes all.
  table = KxExprAs<KxConstExpr>(expr) ? ~0u : 0u;
  if (table != 0) return true;
  constexpr uint32_t orders = kBondLabels / 4;
  const uint32_t named = NamedOrders(expr);
  uint32_t unnamed = 0;
  while (unnamed < orders && ((named >> unnamed) & 1u)) ++unnamed;
  auto flags = [&](uint32_t order, uint32_t& out) {
    out = 0;
    for (uint32_t f = 0; f < 4; ++f) {
      bool passes = false;
      if (!EvalBond(expr, SeeBond((order << 2) | f), passes)) return false;
      if (passes) out |= 1u << f;
    }
    return true;
  };
  uint32_t answers = 0;
  if (unnamed < orders) {
    if (!flags(unnamed, answers)) return false;
    table = answers * 0x11111111u;
  }
  for (uint32_t order = 0; order < orders; ++order) {
    if (!((named >> order) & 1u)) continue;
    if (!flags(order, answers)) return false;
    table = (table & ~(0xfu << (4 * order))) | answers << (4 * order);
  }
  return true;
}

}  // namespace

bool KxScreenWalkPattern::AtomTablePasses(const KxExprBase* expr, uint32_t bonds, uint32_t label, bool& passes) {
  AtomTableWords table;
  if (!AtomTable(expr, bonds, table)) return false;
  passes = TablePasses(table, label);
  return true;
}

bool KxScreenWalkPattern::MakeAtomTable(const KxExprBase* expr, uint32_t bonds, uint64_t* table) {
  AtomTableWords words;
  if (!AtomTable(expr, bonds, words)) return false;
  std::copy(words.begin(), words.end(), table);
  return true;
}

bool KxScreenWalkPattern::MakeBondTable(const KxExprBase* expr, uint32_t& table) { return BondTable(expr, table); }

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
  std::vector<AtomTableWords> tables;
  // The labels each atom's table passes.
  std::vector<uint32_t> passed;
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
          (placed == bestPlaced && g.passed[u] < g.passed[uint32_t(best)])) {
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
      // Written only once a branch on the same parent asks for it.
      std::string code;
      for (uint32_t t = 0; t < order.size(); ++t) {
        const uint32_t v = order[t];
        if (g.core[v] || t < base.size() || plan.steps[t].parent != step.parent ||
            std::find(g.nbrs[v].begin(), g.nbrs[v].end(), uint32_t(parent)) == g.nbrs[v].end())
          continue;
        if (code.empty()) code = g.Code(u, uint32_t(parent));
        if (g.Code(v, uint32_t(parent)) == code) step.after = int8_t(t);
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
  for (uint32_t s = 0; s < n; ++s) std::copy_n(g.tables[order[s]].begin(), words, &plan.atomTables[s * words]);
  return plan;
}

}  // namespace

std::unique_ptr<KxScreenWalkPattern> KxScreenWalkPattern::Make(const KxQMolBase& pattern) {
  KxScreenPatternGraph read;
  if (!KxReadScreenPatternGraph(pattern, kMaxAtoms, read)) return nullptr;
  const std::vector<const KxQAtomBase*>& atoms = read.atoms;
  const uint32_t n = static_cast<uint32_t>(atoms.size());
  if (n < 2) return nullptr;
  auto out = std::make_unique<KxScreenWalkPattern>();
  out->m_size = n;
  PatternGraph g;
  g.n = n;
  g.nbrs.resize(n);
  g.bondAt.assign(n, std::vector<int>(n, -1));
  for (const KxScreenPatternGraph::Bond& b : read.bonds) {
    const uint32_t u = b.u, v = b.v;
    uint32_t table = 0;
    if (!BondTable(b.bond->GetExpr(), table)) return nullptr;
    auto same = std::find(out->m_bondTables.begin(), out->m_bondTables.end(), table);
    if (same == out->m_bondTables.end()) same = out->m_bondTables.insert(same, table);
    g.bondAt[u][v] = g.bondAt[v][u] = int(same - out->m_bondTables.begin());
    g.nbrs[u].push_back(v);
    g.nbrs[v].push_back(u);
  }
  g.tables.resize(n);
  std::vector<AtomTableWords> distinct;
  for (uint32_t u = 0; u < n; ++u) {
    if (!AtomTable(atoms[u]->GetExpr(), uint32_t(g.nbrs[u].size()), g.tables[u])) return nullptr;
    g.element.push_back(std::max(OneElement(g.tables[u].data()), -1));
    g.passed.push_back(PassedLabels(g.tables[u]));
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
  std::vector<int> from;
  std::vector<uint32_t> queue;
  for (uint32_t u = 0; u < n; ++u)
    for (const uint32_t v : g.nbrs[u]) {
      if (v < u) continue;
      from.assign(n, -1);
      queue.assign(1, u);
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
    out->LayBonds();
    return out;
  }
  // A tree: one plan per distinct root table, from its best bonded atom.
  for (uint32_t id = 0; id < distinct.size(); ++id) {
    uint32_t root = n;
    for (uint32_t u = 0; u < n; ++u)
      if (g.tableId[u] == id && (root == n || g.nbrs[u].size() > g.nbrs[root].size())) root = u;
    out->m_plans.push_back(MakePlan(g, {root}, false));
  }
  out->LayBonds();
  return out;
}

namespace {

// What every atom (bond) passing a table has in common, a bit for each class it lies in: one
// element below 48, aromatic, not aromatic, in a ring, in no ring (bond: order 1 to 3, aromatic,
// not aromatic, in a ring, in no ring). A table lying in a class only holds tables lying in it.
uint64_t AtomClasses(const uint64_t* table) {
  uint64_t all = 0;
  for (uint32_t w = 0; w < KxScreenWalkPattern::kAtomWords; ++w) all |= table[w];
  // A label's flags are 2 * aromatic + ring: none without the aromatic flag, none with it, none
  // without the ring flag, none with it.
  auto none = [all](uint32_t flags) {
    uint64_t mask = 0;
    for (uint32_t f = 0; f < 4; ++f)
      if ((flags >> f) & 1u) mask |= uint64_t(0x1111111111111111) << f;
    return (all & mask) == 0;
  };
  uint64_t out = 0;
  const int32_t element = OneElement(table);
  if (element >= 0 && element < 48) out |= uint64_t(1) << element;
  if (none(0x3u)) out |= uint64_t(1) << 48;
  if (none(0xcu)) out |= uint64_t(1) << 49;
  if (none(0x5u)) out |= uint64_t(1) << 50;
  if (none(0xau)) out |= uint64_t(1) << 51;
  return out;
}

uint64_t BondClasses(uint32_t table) {
  uint64_t out = 0;
  for (uint32_t order = 1; order <= 3; ++order)
    if ((table & ~(0xfu << (4 * order))) == 0) out |= uint64_t(1) << (51 + order);
  uint32_t flags = 0;
  for (uint32_t label = 0; label < kBondLabels; ++label)
    if ((table >> label) & 1u) flags |= 1u << (label & 3u);
  if (!(flags & 0x3u)) out |= uint64_t(1) << 55;
  if (!(flags & 0xcu)) out |= uint64_t(1) << 56;
  if (!(flags & 0x5u)) out |= uint64_t(1) << 57;
  if (!(flags & 0xau)) out |= uint64_t(1) << 58;
  return out;
}

}  // namespace

void KxScreenWalkPattern::LayBonds() {
  const Plan& plan = m_plans.front();
  m_bondBetween.assign(size_t(m_size) * m_size, -1);
  m_bondCount = 0;
  auto join = [&](uint32_t a, uint32_t b, uint8_t table) {
    m_bondBetween[size_t(a) * m_size + b] = m_bondBetween[size_t(b) * m_size + a] = m_bondTables[table];
    m_classes |= BondClasses(m_bondTables[table]);
    ++m_bondCount;
  };
  for (uint32_t i = 0; i < plan.cycle; ++i) join(i, (i + 1) % plan.cycle, plan.cycleBonds[i]);
  for (uint32_t s = plan.cycle == 0 ? 1 : plan.cycle; s < m_size; ++s) {
    const Step& step = plan.steps[s];
    join(s, step.parent, step.bondTable);
    for (uint32_t c = step.closureBegin; c < step.closureEnd; ++c)
      join(s, plan.closures[c].step, plan.closures[c].bondTable);
  }
  m_nbrMasks.assign(m_size, 0);
  for (uint32_t a = 0; a < m_size; ++a) {
    const uint64_t* table = &plan.atomTables[a * kAtomWords];
    m_classes |= AtomClasses(table);
    uint32_t id = 0;
    while (id < m_tableSteps.size() && !std::equal(table, table + kAtomWords, &m_distinctTables[id * kAtomWords])) ++id;
    if (id == m_tableSteps.size()) {
      m_distinctTables.insert(m_distinctTables.end(), table, table + kAtomWords);
      m_tableSteps.push_back(0);
      // Each word holds 16 elements' labels, four each: a nibble's labels folded onto its low bit.
      uint64_t elements = 0;
      for (uint32_t w = 0; w < kAtomWords; ++w) {
        uint64_t any = table[w] | table[w] >> 1;
        any = (any | any >> 2) & uint64_t(0x1111111111111111);
        for (; any != 0; any &= any - 1)
          elements |= uint64_t(1) << std::min(w * 16 + uint32_t(__builtin_ctzll(any)) / 4, 63u);
      }
      m_tableElements.push_back(elements);
    }
    m_tableSteps[id] |= 1u << a;
    m_stepTables.push_back(uint8_t(id));
    for (uint32_t b = 0; b < m_size; ++b)
      if (m_bondBetween[size_t(a) * m_size + b] >= 0) m_nbrMasks[a] |= 1u << b;
  }
  m_sortedDegrees.assign(plan.degrees.begin(), plan.degrees.end());
  std::sort(m_sortedDegrees.rbegin(), m_sortedDegrees.rend());
  for (uint32_t s = 0; s < m_size; ++s)
    for (uint32_t d = 0; d <= plan.degrees[s]; ++d) m_stepsOfDegree[d] |= 1u << s;
}

bool KxScreenWalkPattern::Contains(const KxScreenWalkPattern& other) const {
  const uint32_t n = other.m_size;
  // What any placement needs: no more atoms or bonds, each class of other's tables among this
  // one's, and the k-th most bonded atom here at least as bonded as other's.
  if (!MayContain(other)) return false;
  for (uint32_t k = 0; k < n; ++k)
    if (other.m_sortedDegrees[k] > m_sortedDegrees[k]) return false;
  const Plan& theirs = other.m_plans.front();
  // Steps here whose table other's distinct table holds, and then the steps here that each of
  // other's steps may go to: those and bonds enough.
  uint32_t held[kMaxAtoms];
  for (uint32_t j = 0; j < other.m_tableSteps.size(); ++j) {
    held[j] = 0;
    const uint64_t* wide = &other.m_distinctTables[j * kAtomWords];
    for (uint32_t i = 0; i < m_tableSteps.size(); ++i) {
      if ((m_tableElements[i] & ~other.m_tableElements[j]) != 0) continue;
      const uint64_t* narrow = &m_distinctTables[i * kAtomWords];
      bool holds = true;
      for (uint32_t w = 0; w < kAtomWords && holds; ++w) holds = (narrow[w] & ~wide[w]) == 0;
      if (holds) held[j] |= m_tableSteps[i];
    }
    if (held[j] == 0) return false;
  }
  Placing placing{other, {}, {}};
  for (uint32_t s = 0; s < n; ++s) {
    // The sorted degrees above keep each of other's degrees within this one's largest.
    placing.candidates[s] = m_stepsOfDegree[theirs.degrees[s]] & held[other.m_stepTables[s]];
    if (placing.candidates[s] == 0) return false;
  }
  return Place(placing, 0, 0);
}

// Other's steps in its own order (each after the first bonded to an earlier one) placed on this
// pattern's steps, depth first; depth is bounded by kMaxAtoms.
bool KxScreenWalkPattern::Place(Placing& p, uint32_t s, uint32_t used) const {
  const KxScreenWalkPattern& other = p.other;
  const uint32_t n = other.m_size;
  if (s == n) return true;
  uint32_t options = p.candidates[s] & ~used;
  const uint32_t earlier = other.m_nbrMasks[s] & ((1u << s) - 1);
  for (uint32_t e = 0; e < s; ++e)
    if ((earlier >> e) & 1u) options &= m_nbrMasks[p.image[e]];
  for (; options != 0; options &= options - 1) {
    const uint32_t t = uint32_t(__builtin_ctz(options));
    bool fits = true;
    for (uint32_t e = 0; e < s && fits; ++e) {
      if (!((earlier >> e) & 1u)) continue;
      const uint32_t here = uint32_t(m_bondBetween[size_t(t) * m_size + p.image[e]]);
      const uint32_t there = uint32_t(other.m_bondBetween[size_t(s) * n + e]);
      fits = (here & ~there) == 0;
    }
    if (!fits) continue;
    p.image[s] = uint8_t(t);
    if (Place(p, s + 1, used | 1u << t)) return true;
  }
  return false;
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
