#include "chem/search/screen_ring_shapes.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string_view>

#include "chem/model/atom_bond_set.h"
#include "chem/model/query_expr.h"
#include "chem/model/query_mol.h"
#include "chem/search/expr_analysis.h"
#include "chem/search/expr_kinds.h"
#include "chem/search/expr_walks.h"
#include "chem/search/screen_pattern_graph.h"
#include "chem/search/match_target.h"
#include "chem/search/screen_graph_shape.h"
#include "chem/search/screen_plain_graph.h"
#include "chem/search/screen_query_parts.h"
#include "chem/search/screen_ring_search.h"
#include "chem/search/screen_view_walks.h"
#include "chem/search/screen_walk_pattern.h"
#include "system/iter_handle.h"

namespace KxChem {
namespace {

using KxSystem::KxIter;

// Placements of one shape past which the search is left to answer.
constexpr uint64_t kMostPlacements = 65536;

// Atoms "*", "[#n]", "a", "A" and the symbols of the organic subset, aromatic or not, bonds "~",
// "-", "=", "#", ":" or unwritten, ring closures by one digit, branches.
bool PlainText(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '[') {
      if (i + 2 >= text.size() || text[i + 1] != '#') return false;
      size_t j = i + 2;
      while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
      if (j == i + 2 || j == text.size() || text[j] != ']') return false;
      i = j;
    } else if ((c == 'C' && i + 1 < text.size() && text[i + 1] == 'l') ||
               (c == 'B' && i + 1 < text.size() && text[i + 1] == 'r')) {
      ++i;
    } else if (std::string_view("*aAcnopsBCNOPSFI~-=#:()0123456789").find(c) == std::string_view::npos) {
      return false;
    }
  }
  return true;
}

// Expressions of plain atom and bond properties, which ask nothing of the rest of a match.
bool PlainExpr(const KxExprBase* expr) {
  if (!expr) return false;
  static const std::set<int32_t> plain = {
      KxExprKind::And,          KxExprKind::Or,           KxExprKind::Not,         KxExprKind::Const,
      KxExprKind::Element,      KxExprKind::AromElem,     KxExprKind::Aromatic,    KxExprKind::Ring,
      KxExprKind::MinDegree,    KxExprKind::DefaultEdge,  KxExprKind::BondOrder,   KxExprKind::RingElem,
      KxExprKind::AromRingElem, KxExprKind::ElemMinDegree, KxExprKind::AromElemMinDegree,
      KxExprKind::RingBondOrder, KxExprKind::AromBondOrder, KxExprKind::RingDefaultEdge,
      KxExprKind::AromRingBondOrder};
  std::set<int32_t> kinds;
  KxExprCollectKinds(expr, kinds, nullptr);
  return std::includes(plain.begin(), plain.end(), kinds.begin(), kinds.end());
}

// As the search rejects a candidate.
bool Refuses(const KxExprBase* expr, const KxAtomBase* atom) {
  return expr->IsEquivalent(atom) == KxExprTriState::False;
}
bool Refuses(const KxExprBase* expr, const KxBondBase* bond) {
  return expr->IsEquivalent(bond) == KxExprTriState::False;
}

}  // namespace

bool KxScreenRingShape::Describe(const std::string& text, const KxQMolBase& query) {
  *this = KxScreenRingShape();
  if (!PlainText(text)) return false;
  // The pattern's atoms by position, and each position's neighbours with the bond's expression.
  KxScreenPatternGraph graph;
  if (!KxReadScreenPatternGraph(query, kMostAtoms, graph)) return false;
  std::vector<const KxExprBase*> atoms;
  for (const KxQAtomBase* a : graph.atoms) {
    if (!PlainExpr(KxQueryAtomTree(*a))) return false;
    atoms.push_back(KxQueryAtomTree(*a));
  }
  const size_t count = atoms.size();
  if (count < 3) return false;
  std::vector<std::vector<std::pair<unsigned, const KxExprBase*>>> nbrs(count);
  const size_t bonds = graph.bonds.size();
  for (const KxScreenPatternGraph::Bond& b : graph.bonds) {
    const KxExprBase* expr = KxQueryBondTree(*b.bond);
    if (!PlainExpr(expr)) return false;
    nbrs[b.u].push_back({b.v, expr});
    nbrs[b.v].push_back({b.u, expr});
  }
  std::vector<size_t> atomBonds(count);
  for (size_t a = 0; a < count; ++a) atomBonds[a] = nbrs[a].size();
  const auto sized = [](size_t n) { return n >= size_t(KxScreenMinRingSize) && n <= size_t(KxScreenMaxRingSize); };
  if (bonds == count + 1) {
    // Two rings fused on one bond: two atoms of three bonds, bonded, and two paths between them.
    std::vector<unsigned> hubs;
    for (unsigned a = 0; a < count; ++a) {
      if (nbrs[a].size() == 3) hubs.push_back(a);
      else if (nbrs[a].size() != 2) return false;
    }
    if (hubs.size() != 2) return false;
    const unsigned f1 = hubs[0], f2 = hubs[1];
    const KxExprBase* fused = nullptr;
    std::vector<std::vector<unsigned>> paths;
    std::vector<std::vector<const KxExprBase*>> pathBonds;
    for (const auto& [first, firstExpr] : nbrs[f1]) {
      if (first == f2) {
        fused = firstExpr;
        continue;
      }
      // The atoms from f1 to f2 over first, and the bonds between them in that order.
      std::vector<unsigned> path;
      std::vector<const KxExprBase*> pathBond{firstExpr};
      for (unsigned prev = f1, at = first; at != f2;) {
        if (at == f1 || path.size() == count) return false;
        path.push_back(at);
        const auto& [u, ue] = nbrs[at][0];
        const auto& [v, ve] = nbrs[at][1];
        const bool back = u == prev;
        pathBond.push_back(back ? ve : ue);
        prev = at;
        at = back ? v : u;
      }
      paths.push_back(path);
      pathBonds.push_back(pathBond);
    }
    if (!fused || paths.size() != 2 || paths[0].size() + paths[1].size() + 2 != count) return false;
    if (paths[0].size() > paths[1].size()) {
      std::swap(paths[0], paths[1]);
      std::swap(pathBonds[0], pathBonds[1]);
    }
    const size_t a = paths[0].size() + 2, b = paths[1].size() + 2;
    if (!sized(a) || !sized(b)) return false;
    // The first ring from f1 to f2 and back over its path; the second from the atom beside f1.
    m_atoms = {atoms[f1], atoms[f2]};
    for (auto p = paths[0].rbegin(); p != paths[0].rend(); ++p) m_atoms.push_back(atoms[*p]);
    for (const unsigned p : paths[1]) m_atoms.push_back(atoms[p]);
    m_bonds = {fused};
    m_bonds.insert(m_bonds.end(), pathBonds[0].rbegin(), pathBonds[0].rend());
    m_bonds.insert(m_bonds.end(), pathBonds[1].begin(), pathBonds[1].end());
    m_shape = {0, unsigned(a), unsigned(b)};
    OrderSlots();
    MakeTables(atoms, atomBonds);
    return true;
  }
  // As many bonds as atoms: one cycle, what is left once atoms of one bond are taken off over
  // and over, with single atoms hanging on it or one chain.
  if (bonds != count) return false;
  std::vector<size_t> degree(count);
  std::vector<unsigned> leaves;
  for (unsigned a = 0; a < count; ++a)
    if ((degree[a] = nbrs[a].size()) == 1) leaves.push_back(a);
  std::vector<bool> onCycle(count, true);
  while (!leaves.empty()) {
    const unsigned a = leaves.back();
    leaves.pop_back();
    onCycle[a] = false;
    for (const auto& [other, expr] : nbrs[a])
      if (onCycle[other] && --degree[other] == 1) leaves.push_back(other);
  }
  std::vector<unsigned> cycle;
  for (unsigned a = 0; a < count && cycle.empty(); ++a)
    if (onCycle[a]) cycle.push_back(a);
  if (cycle.empty()) return false;
  for (unsigned prev = count, at = cycle[0];;) {
    unsigned next = count;
    unsigned ways = 0;
    for (const auto& [other, expr] : nbrs[at])
      if (onCycle[other]) {
        ++ways;
        if (other != prev && next == count) next = other;
      }
    if (ways != 2 || next == count) return false;
    if (next == cycle[0]) break;
    if (cycle.size() == count) return false;
    cycle.push_back(next);
    prev = at;
    at = next;
  }
  const size_t n = cycle.size();
  if (!sized(n)) return false;
  std::vector<int32_t> place(count, -1);
  for (size_t i = 0; i < n; ++i) place[cycle[i]] = int32_t(i);
  bool pendants = true;
  for (size_t a = 0; a < count; ++a)
    pendants = pendants && (place[a] >= 0 || (nbrs[a].size() == 1 && place[nbrs[a][0].first] >= 0));
  // A chain: the one atom off the cycle beside it, then each next atom beside the last, the end
  // of one bond. The cycle is read from the chain's ring atom.
  std::vector<unsigned> chain;
  std::vector<const KxExprBase*> chainBonds;
  if (!pendants) {
    for (size_t i = 0; i < n && chain.empty(); ++i)
      for (const auto& [other, expr] : nbrs[cycle[i]])
        if (place[other] < 0) {
          std::rotate(cycle.begin(), cycle.begin() + ptrdiff_t(i), cycle.end());
          chain.push_back(other);
          chainBonds.push_back(expr);
          break;
        }
    for (unsigned prev = cycle[0]; !chain.empty() && chain.size() < count && nbrs[chain.back()].size() == 2;) {
      const unsigned at = chain.back();
      const auto& [u, ue] = nbrs[at][0];
      const auto& [v, ve] = nbrs[at][1];
      const bool back = u == prev;
      chain.push_back(back ? v : u);
      chainBonds.push_back(back ? ve : ue);
      prev = at;
    }
    if (chain.size() < 2 || nbrs[chain.back()].size() != 1 || n + chain.size() != count) return false;
  }
  for (size_t i = 0; i < n; ++i) {
    m_atoms.push_back(atoms[cycle[i]]);
    for (const auto& [other, expr] : nbrs[cycle[i]])
      if (other == cycle[(i + 1) % n]) m_bonds.push_back(expr);
  }
  if (m_bonds.size() != n) return false;
  m_shape.push_back(unsigned(n));
  if (!pendants) {
    for (size_t j = 0; j < chain.size(); ++j) {
      m_atoms.push_back(atoms[chain[j]]);
      m_bonds.push_back(chainBonds[j]);
      m_shape.push_back(j == 0 ? 0 : unsigned(n + j - 1));
    }
    m_chain = unsigned(chain.size());
    int32_t z = 0;
    if (KxExprAnalyzeElement(m_atoms.back(), z) == KxExprTriState::True) m_chainEnd = z;
    OrderSlots();
    MakeTables(atoms, atomBonds);
    return true;
  }
  for (size_t a = 0; a < count; ++a) {
    if (place[a] >= 0) continue;
    m_atoms.push_back(atoms[a]);
    m_bonds.push_back(nbrs[a][0].second);
    m_shape.push_back(unsigned(place[nbrs[a][0].first]));
  }
  OrderSlots();
  MakeTables(atoms, atomBonds);
  return true;
}

void KxScreenRingShape::MakeTables(const std::vector<const KxExprBase*>& atoms, const std::vector<size_t>& bonds) {
  constexpr uint32_t words = KxScreenWalkPattern::kAtomWords;
  const size_t slots = m_atoms.size();
  m_slots = uint32_t(slots);
  m_atomTables.assign(slots * words, 0);
  m_atomTabled = 0;
  for (size_t s = 0; s < m_atoms.size(); ++s) {
    // A slot's least degree is its atom's bonds; the least over the atoms of one expression,
    // should two share it, still holds for each.
    size_t least = SIZE_MAX;
    for (size_t a = 0; a < atoms.size(); ++a)
      if (atoms[a] == m_atoms[s]) least = std::min(least, bonds[a]);
    uint64_t table[words] = {};
    if (least != SIZE_MAX && KxScreenWalkPattern::MakeAtomTable(m_atoms[s], uint32_t(least), table))
      m_atomTabled |= uint32_t{1} << s;
    for (uint32_t w = 0; w < words; ++w) m_atomTables[w * slots + s] = table[w];
  }
  m_bondTables.assign(m_bonds.size(), 0);
  m_bondTabled = 0;
  for (size_t s = 0; s < m_bonds.size(); ++s)
    if (KxScreenWalkPattern::MakeBondTable(m_bonds[s], m_bondTables[s])) m_bondTabled |= uint32_t{1} << s;
}

// An element other than carbon settles most placements at once, carbon many, any atom few;
// among equals the later slot first, which puts hanging atoms before their ring. A constant
// expression ("*", "~") passes every atom and bond and is not asked.
void KxScreenRingShape::OrderSlots() {
  std::vector<std::pair<int, int>> scored;
  for (size_t s = 0; s < m_atoms.size(); ++s) {
    if (m_atoms[s]->GetKind() == KxExprKind::Const) continue;
    int32_t z = 0;
    const bool fixed = KxExprAnalyzeElement(m_atoms[s], z) == KxExprTriState::True;
    scored.push_back({fixed ? (z == 6 ? 1 : 0) : 2, -int(s)});
  }
  std::sort(scored.begin(), scored.end());
  m_order.clear();
  for (const auto& [score, slot] : scored) m_order.push_back(uint8_t(-slot));
  m_bondOrder.clear();
  for (size_t s = m_bonds.size(); s-- > 0;)
    if (m_bonds[s]->GetKind() != KxExprKind::Const) m_bondOrder.push_back(uint8_t(s));
}

KxScreenRingShapeCounter::KxScreenRingShapeCounter(const KxMolBase& mol) : m_cycles(KxScreenMaxRingSize + 1) {
  Reset(mol);
}

void KxScreenRingShapeCounter::ClearPlacements(Placements& placements) {
  placements.answers = false;
  placements.atoms.clear();
  placements.bonds.clear();
  placements.sets.clear();
  placements.setCount = 0;
}

void KxScreenRingShapeCounter::Reset(const KxMolBase& mol) {
  m_mol = &mol;
  m_view = KxFindMatchTargetView(mol);
  m_atoms.assign(mol.GetMaxAtomIdx(), nullptr);
  m_bonds.assign(mol.GetMaxBondIdx(), nullptr);
  m_atomLabels.assign(m_atoms.size(), kNoLabel);
  m_bondLabels.assign(m_bonds.size(), kNoLabel);
  for (Cycles& cycles : m_cycles) {
    cycles.asked = cycles.answers = false;
    for (std::vector<uint32_t>* list :
         {&cycles.atoms, &cycles.bonds, &cycles.offBegin, &cycles.memberBegin, &cycles.members})
      list->clear();
    cycles.off.clear();
    cycles.near.clear();
  }
  m_adjacentBegin.clear();
  m_adjacentPlain = false;
  m_adjacent.clear();
  m_onChain.clear();
  m_ringAsks = 0;
  m_shapeCount = 0;
  m_marks.assign(m_atoms.size(), 0);
  m_marked.assign(m_atoms.size(), 0);
  m_mark = 0;
  const KxScreenTargetScope::Facts* facts = KxFindScreenTargetFacts(mol);
  m_plain = facts ? facts->shape.HasShape() : KxScreenGraphShape(mol).HasShape();
  KxScreenVisitAtoms(mol, m_view, [&](const KxAtomBase& atom, unsigned idx) {
    if (idx >= m_atoms.size()) return;
    m_atoms[idx] = &atom;
    const uint32_t label = KxScreenPlainGraph::AtomLabelOf(atom);
    if (label < KxScreenPlainGraph::kAtomLabels) m_atomLabels[idx] = uint16_t(label);
  });
}

void KxScreenRingShapeCounter::SeeBond(uint32_t index, const KxBondBase& bond) {
  m_bonds[index] = &bond;
  const uint32_t label = KxScreenPlainGraph::BondLabelOf(bond);
  if (label < KxScreenPlainGraph::kBondLabels) m_bondLabels[index] = uint16_t(label);
}

bool KxScreenRingShapeCounter::AtomPasses(const KxScreenRingShape& shape, size_t slot, uint32_t atom) const {
  const uint32_t label = m_atomLabels[atom];
  if (((shape.m_atomTabled >> slot) & 1u) && label != kNoLabel)
    return (shape.m_atomTables[(label >> 6) * shape.m_slots + slot] >> (label & 63)) & 1u;
  return !Refuses(shape.m_atoms[slot], m_atoms[atom]);
}

bool KxScreenRingShapeCounter::BondPasses(const KxScreenRingShape& shape, size_t slot, uint32_t bond) const {
  const uint32_t label = m_bondLabels[bond];
  if (((shape.m_bondTabled >> slot) & 1u) && label != kNoLabel) return (shape.m_bondTables[slot] >> label) & 1u;
  return !Refuses(shape.m_bonds[slot], m_bonds[bond]);
}

uint32_t KxScreenRingShapeCounter::NextMark() {
  if (++m_mark == 0) {  // wrapped: old marks could pass for new ones
    std::fill(m_marks.begin(), m_marks.end(), 0u);
    m_mark = 1;
  }
  return m_mark;
}

const KxScreenRingShapeCounter::Cycles& KxScreenRingShapeCounter::CyclesOf(unsigned n) {
  Cycles& cycles = m_cycles[n];
  if (cycles.asked) return cycles;
  cycles.asked = true;
  if (!m_plain) return cycles;
  bool cut = false;
  KxIter<KxAtomBondSet> rings(KxScreenRingIterator(*m_mol, int(n), &cut));
  if (cut) return cycles;
  const auto fail = [&]() -> const Cycles& {
    cycles = Cycles();
    cycles.asked = true;
    return cycles;
  };
  constexpr uint32_t kNone = ~0u;
  std::vector<int32_t> place(m_atoms.size(), -1);
  for (; rings; ++rings) {
    const std::vector<KxAtomBase*>& atoms = rings->GetAtomVector();
    if (atoms.size() != n) return fail();
    const size_t first = cycles.atoms.size();
    for (unsigned i = 0; i < n; ++i) {
      const unsigned idx = atoms[i]->GetIdx();
      if (idx >= m_atoms.size()) return fail();
      cycles.atoms.push_back(idx);
      place[idx] = int32_t(i);
    }
    cycles.bonds.resize(first + n, kNone);
    bool chord = false, odd = false;
    for (unsigned i = 0; i < n; ++i) {
      cycles.offBegin.push_back(uint32_t(cycles.off.size()));
      const int32_t next = int32_t((i + 1) % n), prev = int32_t((i + n - 1) % n);
      KxScreenVisitBonds(m_view, *atoms[i], [&](const KxBondBase& bond, const KxAtomBase& nbr) {
        const unsigned b = bond.GetIdx(), a = nbr.GetIdx();
        if (b >= m_bonds.size() || a >= m_atoms.size()) {
          odd = true;
          return;
        }
        SeeBond(b, bond);
        if (place[a] < 0) cycles.off.push_back({a, b});
        else if (place[a] == next) cycles.bonds[first + i] = b;
        else if (place[a] != prev) chord = true;
      });
    }
    for (unsigned i = 0; i < n; ++i) place[cycles.atoms[first + i]] = -1;
    if (chord || odd || std::count(cycles.bonds.begin() + ptrdiff_t(first), cycles.bonds.end(), kNone) != 0)
      return fail();
  }
  cycles.offBegin.push_back(uint32_t(cycles.off.size()));
  cycles.answers = true;
  return cycles;
}

const KxScreenRingShapeCounter::Placements& KxScreenRingShapeCounter::PlacementsOf(
    const KxScreenRingShape& shape) {
  for (size_t i = 0; i < m_shapeCount; ++i)
    if (m_shapes[i].first == shape.m_shape) return m_shapes[i].second;
  if (m_shapeCount == m_shapes.size()) m_shapes.emplace_back();
  auto& [key, placements] = m_shapes[m_shapeCount++];
  key = shape.m_shape;
  ClearPlacements(placements);
  placements.atomWidth = shape.m_atoms.size();
  placements.bondWidth = shape.m_bonds.size();
  const bool within = shape.m_shape[0] == 0 ? PlaceFused(shape.m_shape[1], shape.m_shape[2], placements)
                                            : PlacePendants(shape, placements);
  if (!within) {
    ClearPlacements(placements);
    return placements;
  }
  NumberSets(placements);
  return placements;
}

bool KxScreenRingShapeCounter::PlacePendants(const KxScreenRingShape& shape, Placements& placements) {
  const unsigned n = shape.m_shape[0];
  const Cycles& cycles = CyclesOf(n);
  if (!cycles.answers) return false;
  unsigned positions[KxScreenRingShape::kMostAtoms];
  for (size_t at = 0; at < cycles.atoms.size(); at += n)
    for (unsigned start = 0; start < n; ++start)
      for (const bool forward : {true, false}) {
        // Most ring atoms carry nothing off the cycle: such a one under a hanging atom places none.
        bool unhung = false;
        for (size_t j = 1; j < shape.m_shape.size(); ++j) {
          const unsigned on = shape.m_shape[j];
          const size_t k = at + (forward ? (start + on) % n : (start + n - on) % n);
          unhung = unhung || cycles.offBegin[k] == cycles.offBegin[k + 1];
        }
        if (unhung) continue;
        for (unsigned i = 0, p = start; i < n; ++i) {
          // Ring bond i joins the images of ring atoms i and i + 1.
          positions[i] = unsigned(at) + p;
          m_atomsPlaced[i] = cycles.atoms[at + p];
          const unsigned back = p == 0 ? n - 1 : p - 1;
          m_bondsPlaced[i] = cycles.bonds[at + (forward ? p : back)];
          p = forward ? (p + 1 == n ? 0 : p + 1) : back;
        }
        if (!Hang(shape, cycles, positions, 0, placements)) return false;
      }
  return true;
}

bool KxScreenRingShapeCounter::Hang(const KxScreenRingShape& shape, const Cycles& cycles,
                                    const unsigned* positions, size_t pendant, Placements& placements) {
  const size_t n = shape.m_shape[0], at = n + pendant;
  if (at == placements.atomWidth) return Keep(placements);
  const unsigned k = positions[shape.m_shape[1 + pendant]];
  const uint32_t* const hung = m_atomsPlaced + n;
  const uint32_t* const placed = m_atomsPlaced + at;
  for (uint32_t j = cycles.offBegin[k]; j < cycles.offBegin[k + 1]; ++j) {
    const auto [atom, bond] = cycles.off[j];
    if (std::find(hung, placed, atom) != placed) continue;
    m_atomsPlaced[at] = atom;
    m_bondsPlaced[at] = bond;
    if (!Hang(shape, cycles, positions, pendant + 1, placements)) return false;
  }
  return true;
}

// Every ordered pair of an a-cycle and another b-cycle that share just two atoms, next to each
// other round both, placed twice: either shared atom may take the pattern's atom 0.
bool KxScreenRingShapeCounter::PlaceFused(unsigned a, unsigned b, Placements& placements) {
  const Cycles& first = CyclesOf(a);
  const Cycles& second = CyclesOf(b);
  if (!first.answers || !second.answers) return false;
  for (size_t c1 = 0; c1 < first.atoms.size(); c1 += a) {
    // Each atom of the first cycle marked with its position round it.
    const uint32_t mark = NextMark();
    for (unsigned i = 0; i < a; ++i) {
      m_marks[first.atoms[c1 + i]] = mark;
      m_marked[first.atoms[c1 + i]] = i;
    }
    for (size_t c2 = 0; c2 < second.atoms.size(); c2 += b) {
      if (a == b && c1 == c2) continue;
      unsigned shared = 0, in1[2] = {0, 0}, in2[2] = {0, 0};
      for (unsigned j = 0; j < b && shared <= 2; ++j) {
        const uint32_t atom = second.atoms[c2 + j];
        if (m_marks[atom] != mark) continue;
        if (shared < 2) {
          in1[shared] = m_marked[atom];
          in2[shared] = j;
        }
        ++shared;
      }
      const auto beside = [](unsigned p, unsigned q, unsigned n) { return (p + 1) % n == q || (q + 1) % n == p; };
      if (shared != 2 || !beside(in1[0], in1[1], a) || !beside(in2[0], in2[1], b)) continue;
      for (unsigned f = 0; f < 2; ++f) {
        // Atom 0 on shared atom f, atom 1 on the other; the first ring read from 0 over 1.
        const unsigned p0 = in1[f], p1 = in1[1 - f];
        const bool forward1 = (p0 + 1) % a == p1;
        for (unsigned i = 0, p = p0; i < a; ++i) {
          m_atomsPlaced[i] = first.atoms[c1 + p];
          const unsigned back = p == 0 ? a - 1 : p - 1;
          m_bondsPlaced[i] = first.bonds[c1 + (forward1 ? p : back)];
          p = forward1 ? (p + 1 == a ? 0 : p + 1) : back;
        }
        // The second ring read from atom 1 over atom 0: its atoms after those two, and its bonds
        // after the fused one.
        const unsigned q1 = in2[1 - f], q0 = in2[f];
        const bool forward2 = (q1 + 1) % b == q0;
        for (unsigned t = 1, q = q0; t < b; ++t) {
          const unsigned back = q == 0 ? b - 1 : q - 1;
          m_bondsPlaced[a + t - 1] = second.bonds[c2 + (forward2 ? q : back)];
          q = forward2 ? (q + 1 == b ? 0 : q + 1) : back;
          if (t + 1 < b) m_atomsPlaced[a + t - 1] = second.atoms[c2 + q];
        }
        if (!Keep(placements)) return false;
      }
    }
  }
  return true;
}

bool KxScreenRingShapeCounter::Keep(Placements& placements) {
  if (placements.atoms.size() / placements.atomWidth >= kMostPlacements) return false;
  // Room at the first for the placements of a few rings, rather than growing from one.
  if (placements.atoms.empty()) {
    placements.atoms.reserve(64 * placements.atomWidth);
    placements.bonds.reserve(64 * placements.bondWidth);
  }
  placements.atoms.insert(placements.atoms.end(), m_atomsPlaced, m_atomsPlaced + placements.atomWidth);
  placements.bonds.insert(placements.bonds.end(), m_bondsPlaced, m_bondsPlaced + placements.bondWidth);
  return true;
}

// Placements of one set have one key, the sum of their atoms' mixed indices; placements of one
// key are then told apart atom by atom.
void KxScreenRingShapeCounter::NumberSets(Placements& placements) {
  const size_t width = placements.atomWidth, count = placements.atoms.size() / width;
  m_keyed.clear();
  for (size_t k = 0; k < count; ++k) {
    uint64_t key = 0;
    for (size_t s = 0; s < width; ++s) key += (placements.atoms[k * width + s] + 1) * 0x9e3779b97f4a7c15ull;
    m_keyed.push_back({key ^ (key >> 31), uint32_t(k)});
  }
  std::sort(m_keyed.begin(), m_keyed.end());
  const auto same = [&](uint32_t x, uint32_t y) {
    const uint32_t mark = NextMark();
    for (size_t s = 0; s < width; ++s) m_marks[placements.atoms[x * width + s]] = mark;
    for (size_t s = 0; s < width; ++s)
      if (m_marks[placements.atoms[y * width + s]] != mark) return false;
    return true;
  };
  placements.sets.assign(count, 0);
  placements.setCount = 0;
  for (size_t group = 0; group < count;) {
    size_t end = group + 1;
    while (end < count && m_keyed[end].first == m_keyed[group].first) ++end;
    for (size_t i = group; i < end; ++i) {
      const uint32_t k = m_keyed[i].second;
      size_t j = group;
      while (j < i && !same(m_keyed[j].second, k)) ++j;
      placements.sets[k] = j < i ? placements.sets[m_keyed[j].second] : placements.setCount++;
    }
    group = end;
  }
  placements.answers = true;
}

bool KxScreenRingShapeCounter::Count(const KxScreenRingShape& shape, unsigned& count) {
  if (shape.m_shape.empty()) return false;
  m_view = KxFindMatchTargetView(*m_mol);
  if (shape.m_shape.size() == 1) return CountBare(shape, count);
  if (shape.m_chain != 0) return CountChain(shape, count);
  const Placements& placements = PlacementsOf(shape);
  if (!placements.answers) return false;
  count = 0;
  const size_t atomWidth = placements.atomWidth, bondWidth = placements.bondWidth;
  m_setSeen.assign(placements.setCount, 0);
  for (size_t k = 0; k < placements.sets.size(); ++k) {
    const uint32_t set = placements.sets[k];
    if (m_setSeen[set]) continue;
    const uint32_t* atoms = &placements.atoms[k * atomWidth];
    const uint32_t* bonds = &placements.bonds[k * bondWidth];
    bool pass = true;
    for (size_t i = 0; pass && i < shape.m_order.size(); ++i) {
      const size_t s = shape.m_order[i];
      pass = AtomPasses(shape, s, atoms[s]);
    }
    for (size_t i = 0; pass && i < shape.m_bondOrder.size(); ++i) {
      const size_t s = shape.m_bondOrder[i];
      pass = BondPasses(shape, s, bonds[s]);
    }
    if (pass) {
      m_setSeen[set] = 1;
      ++count;
    }
  }
  return true;
}

// A bare ring's placements on one cycle are its 2n readings, from each atom in each direction,
// and all of them hold the cycle's atoms: the cycle counts once when some reading passes. The
// readings still passing are two masks, forwards and backwards by starting atom; each slot in
// order asks the cycle atoms or bonds those readings put there, each once, and keeps the
// readings whose atom or bond passed.
bool KxScreenRingShapeCounter::CountBare(const KxScreenRingShape& shape, unsigned& count) {
  const unsigned n = shape.m_shape[0];
  const Cycles& cycles = CyclesOf(n);
  if (!cycles.answers) return false;
  count = 0;
  static_assert(KxScreenMaxRingSize < 32, "a cycle's atoms are bits of one word");
  const uint32_t all = (uint32_t{1} << n) - 1;
  // Turns of an n-bit mask by k < n places towards higher bits, or lower ones.
  const auto up = [n, all](uint32_t x, unsigned k) { return k == 0 ? x : ((x << k) | (x >> (n - k))) & all; };
  const auto down = [n, all](uint32_t x, unsigned k) { return k == 0 ? x : ((x >> k) | (x << (n - k))) & all; };
  for (size_t c = 0; c < cycles.atoms.size(); c += n) {
    // Forward reading r puts slot s on cycle atom r + s, backward reading r on r - s.
    uint32_t forward = all, backward = all;
    for (size_t i = 0; (forward | backward) && i < shape.m_order.size(); ++i) {
      const unsigned slot = shape.m_order[i];
      uint32_t passed = 0;
      for (uint32_t ask = up(forward, slot) | down(backward, slot); ask; ask &= ask - 1) {
        const unsigned p = unsigned(__builtin_ctz(ask));
        if (AtomPasses(shape, slot, cycles.atoms[c + p])) passed |= uint32_t{1} << p;
      }
      forward &= down(passed, slot);
      backward &= up(passed, slot);
    }
    // Bond s of a reading joins its atoms s and s + 1: cycle bond r + s forwards (bond p joins
    // cycle atoms p and p + 1), r - s - 1 backwards.
    for (size_t i = 0; (forward | backward) && i < shape.m_bondOrder.size(); ++i) {
      const unsigned slot = shape.m_bondOrder[i];
      const unsigned back = slot + 1 == n ? 0 : slot + 1;
      uint32_t passed = 0;
      for (uint32_t ask = up(forward, slot) | down(backward, back); ask; ask &= ask - 1) {
        const unsigned b = unsigned(__builtin_ctz(ask));
        if (BondPasses(shape, slot, cycles.bonds[c + b])) passed |= uint32_t{1} << b;
      }
      forward &= down(passed, slot);
      backward &= up(passed, back);
    }
    count += (forward | backward) ? 1 : 0;
  }
  return true;
}

bool KxScreenRingShapeCounter::MakeAdjacency() {
  if (!m_adjacentBegin.empty()) return m_adjacentPlain;
  bool odd = false;
  m_adjacentBegin.assign(m_atoms.size() + 1, 0);
  m_adjacent.reserve(2 * m_bonds.size());
  for (size_t a = 0; a < m_atoms.size(); ++a) {
    m_adjacentBegin[a] = uint32_t(m_adjacent.size());
    if (!m_atoms[a]) continue;
    KxScreenVisitBonds(m_view, *m_atoms[a], [&](const KxBondBase& bond, const KxAtomBase& nbr) {
      const unsigned b = bond.GetIdx(), other = nbr.GetIdx();
      if (b >= m_bonds.size() || other >= m_atoms.size()) {
        odd = true;
        return;
      }
      SeeBond(b, bond);
      m_adjacent.push_back({other, b});
    });
  }
  m_adjacentBegin.back() = uint32_t(m_adjacent.size());
  m_onChain.assign(m_atoms.size(), 0);
  m_adjacentPlain = !odd;
  return m_adjacentPlain;
}

// The chain's end is most often an element other than carbon, on few atoms: the walk starts
// there and meets the ring last. Every atom set found is kept, and the sets are told apart as
// placements are (NumberSets): two cycles may share one set with two chains.
bool KxScreenRingShapeCounter::CountChain(const KxScreenRingShape& shape, unsigned& count) {
  const unsigned n = shape.m_shape[0], width = n + shape.m_chain;
  if (!m_plain || !CyclesOf(n).answers || !MakeAdjacency()) return false;
  Cycles& cycles = m_cycles[n];
  count = 0;
  if (cycles.atoms.empty()) return true;
  if (cycles.memberBegin.empty()) Reach(cycles);
  m_found.atoms.clear();
  m_found.atomWidth = width;
  m_ringAsks = 0;
  for (const uint8_t slot : shape.m_order) m_ringAsks += slot < n ? 1 : 0;
  for (const uint8_t slot : shape.m_bondOrder) m_ringAsks += slot < n ? 1 : 0;
  const auto walk = [&](uint32_t a) {
    if (cycles.near[a] > shape.m_chain || !AtomPasses(shape, width - 1, a)) return true;
    m_atomsPlaced[width - 1] = a;
    m_onChain[a] = 1;
    const bool within = StepChain(shape, cycles, width - 2);
    m_onChain[a] = 0;
    return within;
  };
  const KxMatchSlot *slot = nullptr, *last = nullptr;
  if (shape.m_chainEnd >= 0 && m_view && m_view->ElementAtoms(shape.m_chainEnd, slot, last)) {
    for (; slot != last; ++slot)
      if (slot->idx < m_atoms.size() && !walk(slot->idx)) return false;
  } else {
    for (uint32_t a = 0; a < m_atoms.size(); ++a)
      if (m_atoms[a] && !walk(a)) return false;
  }
  if (m_found.atoms.size() <= width) {
    count = unsigned(m_found.atoms.size() / width);
    return true;
  }
  NumberSets(m_found);
  count = m_found.setCount;
  return true;
}

// The chain atom of slot n + j lies j + 1 bonds from its ring atom at most: an atom farther from
// every cycle cannot take it.
void KxScreenRingShapeCounter::Reach(Cycles& cycles) {
  cycles.memberBegin.assign(m_atoms.size() + 1, 0);
  for (const uint32_t atom : cycles.atoms) ++cycles.memberBegin[atom + 1];
  for (size_t a = 0; a < m_atoms.size(); ++a) cycles.memberBegin[a + 1] += cycles.memberBegin[a];
  cycles.members.resize(cycles.atoms.size());
  std::vector<uint32_t> next(cycles.memberBegin.begin(), cycles.memberBegin.end() - 1);
  for (size_t k = 0; k < cycles.atoms.size(); ++k) cycles.members[next[cycles.atoms[k]]++] = uint32_t(k);
  cycles.near.assign(m_atoms.size(), UINT8_MAX);
  std::vector<uint32_t> queue;
  queue.reserve(m_atoms.size());
  for (const uint32_t atom : cycles.atoms)
    if (cycles.near[atom] != 0) {
      cycles.near[atom] = 0;
      queue.push_back(atom);
    }
  for (size_t q = 0; q < queue.size(); ++q) {
    const uint32_t atom = queue[q];
    if (cycles.near[atom] >= KxScreenRingShape::kMostAtoms) break;
    for (uint32_t j = m_adjacentBegin[atom]; j < m_adjacentBegin[atom + 1]; ++j) {
      const uint32_t other = m_adjacent[j].first;
      if (cycles.near[other] != UINT8_MAX) continue;
      cycles.near[other] = uint8_t(cycles.near[atom] + 1);
      queue.push_back(other);
    }
  }
}

bool KxScreenRingShapeCounter::StepChain(const KxScreenRingShape& shape, const Cycles& cycles, unsigned slot) {
  const unsigned n = shape.m_shape[0], width = n + shape.m_chain;
  // Bond n + j joins chain atom j to the atom it hangs on: slot's atom to the one after it is
  // bond slot + 1, the first chain atom to ring atom 0 bond n.
  const uint32_t from = m_atomsPlaced[slot + 1];
  const KxExprBase* const bondExpr = shape.m_bonds[slot + 1];
  const bool bondAsks = bondExpr->GetKind() != KxExprKind::Const;
  for (uint32_t j = m_adjacentBegin[from]; j < m_adjacentBegin[from + 1]; ++j) {
    const auto [atom, bond] = m_adjacent[j];
    if (m_onChain[atom] || (bondAsks && !BondPasses(shape, slot + 1, bond))) continue;
    if (slot >= n) {
      if (cycles.near[atom] > slot - n + 1 || !AtomPasses(shape, slot, atom)) continue;
      m_atomsPlaced[slot] = atom;
      m_onChain[atom] = 1;
      const bool within = StepChain(shape, cycles, slot - 1);
      m_onChain[atom] = 0;
      if (!within) return false;
      continue;
    }
    // Every cycle through atom with none of the chain on it, read from atom either way round.
    for (uint32_t m = cycles.memberBegin[atom]; m < cycles.memberBegin[atom + 1]; ++m) {
      const uint32_t place = cycles.members[m], at = place - place % n, p = place % n;
      bool apart = true;
      for (unsigned i = 0; apart && i < n; ++i) apart = !m_onChain[cycles.atoms[at + i]];
      if (!apart || (m_ringAsks != 0 && !ReadsRing(shape, cycles, at, p))) continue;
      if (m_found.atoms.size() / width >= kMostPlacements) return false;
      m_found.atoms.insert(m_found.atoms.end(), cycles.atoms.begin() + at, cycles.atoms.begin() + at + n);
      m_found.atoms.insert(m_found.atoms.end(), m_atomsPlaced + n, m_atomsPlaced + width);
    }
  }
  return true;
}

bool KxScreenRingShapeCounter::ReadsRing(const KxScreenRingShape& shape, const Cycles& cycles, uint32_t at,
                                         uint32_t p) const {
  const unsigned n = shape.m_shape[0];
  for (const bool forward : {true, false}) {
    bool pass = true;
    for (size_t i = 0; pass && i < shape.m_order.size(); ++i) {
      const unsigned s = shape.m_order[i];
      if (s >= n) continue;
      pass = AtomPasses(shape, s, cycles.atoms[at + (forward ? (p + s) % n : (p + n - s) % n)]);
    }
    for (size_t i = 0; pass && i < shape.m_bondOrder.size(); ++i) {
      // Ring bond s joins ring atoms s and s + 1: cycle bond p + s forwards, p - s - 1 backwards.
      const unsigned s = shape.m_bondOrder[i];
      if (s >= n) continue;
      const unsigned q = forward ? (p + s) % n : (p + 2 * n - s - 1) % n;
      pass = BondPasses(shape, s, cycles.bonds[at + q]);
    }
    if (pass) return true;
  }
  return false;
}

}  // namespace KxChem
