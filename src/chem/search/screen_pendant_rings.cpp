/*
 * Counts the atom sets in a molecule that match a pattern made of one ring with single atoms
 * hanging off it, by listing placements on the molecule's rings. Describe checks that a pattern
 * has this form and splits it into ring atoms, ring bonds and hanging atoms. Count then works
 * through PlacementsOf and CyclesOf, which build their lists on first use and keep them in the
 * counter by shape and by ring size. Expressions are tested last, so patterns of one shape share
 * their placements. False from Describe or Count means that no answer is given here.
 */
#include "chem/search/screen_pendant_rings.h"

#include <algorithm>
#include <set>

#include "chem/model/atom_bond_set.h"
#include "chem/model/query_expr.h"
#include "chem/model/query_mol.h"
#include "chem/search/expr_kinds.h"
#include "chem/search/expr_walks.h"
#include "chem/search/match_target.h"
#include "chem/search/screen_graph_shape.h"
#include "chem/search/screen_query_parts.h"
#include "chem/search/screen_ring_search.h"
#include "chem/search/screen_view_walks.h"
#include "system/iter_handle.h"

namespace KxChem {
namespace {

using KxSystem::KxIter;

// Placements of one shape past which the search is left to answer.
constexpr uint64_t kMostPlacements = 65536;

// Atoms "*" and "[#n]", bonds "~" or unwritten, ring closures by one digit, branches.
bool PlainText(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '[') {
      if (i + 2 >= text.size() || text[i + 1] != '#') return false;
      // The digits start at i + 2, and the outer loop resumes after the closing bracket: for
      // "[#17]" at i = 0, j stops at 4. Anything else before the bracket, as in "[#6;R]", fails.
      size_t j = i + 2;
      while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
      if (j == i + 2 || j == text.size() || text[j] != ']') return false;
      i = j;
    } else if (c != '*' && c != '~' && c != '(' && c != ')' && (c < '0' || c > '9')) {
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
  // std::includes needs both ranges sorted, which the sets ensure. One kind outside the list
  // refuses the whole expression.
  return std::includes(plain.begin(), plain.end(), kinds.begin(), kinds.end());
}

// As the search rejects a candidate.
bool Refuses(const KxExprBase* expr, const KxAtomBase* atom) {
  // Only a definite False refuses; any other state lets the candidate through.
  return expr->IsEquivalent(atom) == KxExprTriState::False;
}
bool Refuses(const KxExprBase* expr, const KxBondBase* bond) {
  return expr->IsEquivalent(bond) == KxExprTriState::False;
}

}  // namespace

// Keeps bare pointers to the expressions got from query, so these must stay alive as long as Count
// is called with this object.
bool KxScreenPendantRing::Describe(const std::string& text, const KxQMolBase& query) {
  *this = KxScreenPendantRing();
  if (!PlainText(text)) return false;
  // The pattern's atoms by position, and each position's neighbours with the bond's expression.
  std::vector<int32_t> position(query.GetMaxAtomIdx(), -1);
  std::vector<const KxExprBase*> atoms;
  for (KxIter<KxAtomBase> a(query.GetAtoms()); a; ++a) {
    if (a->GetIdx() >= position.size() || !PlainExpr(KxQueryAtomTree(**a))) return false;
    position[a->GetIdx()] = int32_t(atoms.size());
    atoms.push_back(KxQueryAtomTree(**a));
  }
  const size_t count = atoms.size();
  // The upper limit also covers the fixed arrays in PlacementsOf and Count, which have one slot
  // per pattern atom at most.
  if (count < 3 || count > kMostAtoms) return false;
  std::vector<std::vector<std::pair<unsigned, const KxExprBase*>>> nbrs(count);
  size_t bonds = 0;
  for (KxIter<KxBondBase> b(query.GetBonds()); b; ++b, ++bonds) {
    const KxAtomBase *bgn = b->GetBgn(), *end = b->GetEnd();
    if (!bgn || !end || bgn == end || !PlainExpr(KxQueryBondTree(**b))) return false;
    const int32_t p = position[bgn->GetIdx()], q = position[end->GetIdx()];
    if (p < 0 || q < 0) return false;
    // A second bond on the same pair would add to the bond total and could pass for a ring
    // closure.
    for (const auto& [other, expr] : nbrs[size_t(p)])
      if (other == unsigned(q)) return false;
    nbrs[size_t(p)].push_back({unsigned(q), KxQueryBondTree(**b)});
    nbrs[size_t(q)].push_back({unsigned(p), KxQueryBondTree(**b)});
  }
  // As many bonds as atoms: one cycle, when every atom off it hangs alone on a cycle atom.
  if (bonds != count) return false;
  std::vector<unsigned> cycle;
  // Any atom with two neighbours can start the walk. The inner atom of a longer side chain has two
  // as well, but then the walk meets an atom with one or three ways on and fails.
  for (size_t a = 0; a < count && cycle.empty(); ++a)
    if (nbrs[a].size() >= 2) cycle.push_back(unsigned(a));
  if (cycle.empty()) return false;
  const auto onCycle = [&](unsigned a) { return nbrs[a].size() >= 2; };
  for (unsigned prev = count, at = cycle[0];;) {
    unsigned next = count;
    unsigned ways = 0;
    for (const auto& [other, expr] : nbrs[at])
      if (onCycle(other)) {
        ++ways;
        // On the first step prev is count, which is no atom's number, so the first ring neighbour
        // sets the direction. Later steps take the neighbour the walk did not come from.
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
  if (n < size_t(KxScreenMinRingSize) || n > size_t(KxScreenMaxRingSize)) return false;
  std::vector<int32_t> place(count, -1);
  for (size_t i = 0; i < n; ++i) place[cycle[i]] = int32_t(i);
  for (size_t i = 0; i < n; ++i) {
    m_ringAtoms.push_back(atoms[cycle[i]]);
    for (const auto& [other, expr] : nbrs[cycle[i]])
      if (other == cycle[(i + 1) % n]) m_ringBonds.push_back(expr);
  }
  for (size_t a = 0; a < count; ++a) {
    if (place[a] >= 0) continue;
    // Two separate rings also have as many bonds as atoms. The walk sees just one of them, and the
    // atoms of the other fail here with two neighbours each.
    if (nbrs[a].size() != 1 || place[nbrs[a][0].first] < 0) return false;
    m_pendants.push_back({unsigned(place[nbrs[a][0].first]), atoms[a], nbrs[a][0].second});
  }
  if (m_ringBonds.size() != n || m_pendants.empty()) return false;
  // The ring size, then the ring position under each hanging atom: a six-ring with atoms on
  // positions 0 and 2 gives 6, 0, 2. Expressions stay out, so patterns differing only in elements
  // have equal shapes.
  m_shape.push_back(unsigned(n));
  for (const Pendant& pendant : m_pendants) m_shape.push_back(pendant.at);
  return true;
}

// m_bonds holds null pointers until CyclesOf meets a bond at a ring atom, so only bond numbers
// taken from its lists may be looked up there.
KxScreenPendantRingCounter::KxScreenPendantRingCounter(const KxMolBase& mol)
    : m_mol(mol),
      m_view(KxFindMatchTargetView(mol)),
      m_atoms(mol.GetMaxAtomIdx(), nullptr),
      m_bonds(mol.GetMaxBondIdx(), nullptr) {
  const KxScreenTargetScope::Facts* facts = KxFindScreenTargetFacts(mol);
  m_plain = facts ? facts->shape.HasShape() : KxScreenGraphShape(mol).HasShape();
  KxScreenVisitAtoms(mol, m_view, [&](const KxAtomBase& atom, unsigned idx) {
    if (idx < m_atoms.size()) m_atoms[idx] = &atom;
  });
}

// Cycles lie end to end in flat arrays, n entries each. For entry k, bonds[k] leads to the next
// atom round the cycle, and off from offBegin[k] up to offBegin[k + 1] lists the neighbours
// outside it with their bonds.
const KxScreenPendantRingCounter::Cycles& KxScreenPendantRingCounter::CyclesOf(unsigned n) {
  const auto found = m_cycles.find(n);
  if (found != m_cycles.end()) return found->second;
  // Entered before any test, so a size that fails is remembered and not searched again.
  Cycles& cycles = m_cycles[n];
  if (!m_plain) return cycles;
  bool cut = false;
  KxIter<KxAtomBondSet> rings(KxScreenRingIterator(m_mol, int(n), &cut));
  // A search cut short may have missed rings, and counts built on it could be too low.
  if (cut) return cycles;
  const auto fail = [&]() -> const Cycles& {
    cycles = Cycles();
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
        m_bonds[b] = &bond;
        // Each ring bond is met from both ends but recorded only from the atom it leads forward
        // from, so the previous neighbour is passed over. A bond to any other atom of the ring is
        // a chord.
        if (place[a] < 0) cycles.off.push_back({a, b});
        else if (place[a] == next) cycles.bonds[first + i] = b;
        else if (place[a] != prev) chord = true;
      });
    }
    // Resetting just this ring's entries leaves the whole array at -1 for the next ring.
    for (unsigned i = 0; i < n; ++i) place[cycles.atoms[first + i]] = -1;
    // One chord, index out of range or missing ring bond gives up the whole size, not just this
    // ring.
    if (chord || odd || std::count(cycles.bonds.begin() + ptrdiff_t(first), cycles.bonds.end(), kNone) != 0)
      return fail();
  }
  // Closing entry, so that offBegin[k + 1] exists for the last ring atom too.
  cycles.offBegin.push_back(uint32_t(cycles.off.size()));
  cycles.answers = true;
  return cycles;
}

// Tries each cycle from n starts in both directions, 12 ways for a six-ring. A placement is stored
// as width atoms and width bonds: the ring positions first, then the hanging atoms in pattern
// order.
const KxScreenPendantRingCounter::Placements& KxScreenPendantRingCounter::PlacementsOf(
    const KxScreenPendantRing& ring) {
  const unsigned n = ring.RingSize();
  for (const auto& [shape, placements] : m_shapes)
    if (shape == ring.m_shape) return placements;
  m_shapes.emplace_back(ring.m_shape, Placements());
  Placements& placements = m_shapes.back().second;
  const Cycles& cycles = CyclesOf(n);
  if (!cycles.answers) return placements;
  const size_t width = n + ring.m_pendants.size();
  placements.width = width;
  unsigned positions[KxScreenPendantRing::kMostAtoms];
  for (size_t at = 0; at < cycles.atoms.size(); at += n)
    for (unsigned start = 0; start < n; ++start)
      for (const bool forward : {true, false}) {
        // Most ring atoms carry nothing off the cycle: such a one under a hanging atom places none.
        bool bare = false;
        for (const KxScreenPendantRing::Pendant& pendant : ring.m_pendants) {
          // With n = 6, start = 1 and a hanging atom at position 2, the ring atom under it is 3
          // going forward and 5 going back.
          const size_t k = at + (forward ? (start + pendant.at) % n : (start + n - pendant.at) % n);
          bare = bare || cycles.offBegin[k] == cycles.offBegin[k + 1];
        }
        if (bare) continue;
        for (unsigned i = 0, p = start; i < n; ++i) {
          // Ring bond i joins the images of ring atoms i and i + 1.
          positions[i] = unsigned(at) + p;
          m_atomsPlaced[i] = cycles.atoms[at + p];
          const unsigned back = p == 0 ? n - 1 : p - 1;
          // A step back from p uses the bond stored at p - 1; from 0 in a six-ring that is bond 5.
          m_bondsPlaced[i] = cycles.bonds[at + (forward ? p : back)];
          p = forward ? (p + 1 == n ? 0 : p + 1) : back;
        }
        if (!Hang(ring, cycles, positions, 0, placements)) {
          // Past the limit the partial list is dropped, but the shape stays listed, so later calls
          // return without trying again.
          placements = Placements();
          return placements;
        }
      }
  NumberSets(placements);
  placements.answers = true;
  return placements;
}

// Placements of one set have one key, the sum of their atoms' mixed indices; placements of one
// key are then told apart atom by atom.
void KxScreenPendantRingCounter::NumberSets(Placements& placements) {
  const size_t width = placements.width, count = placements.atoms.size() / width;
  m_keyed.clear();
  for (size_t k = 0; k < count; ++k) {
    uint64_t key = 0;
    // The sum does not depend on the order of the atoms, but different sets can share it: atoms 0,
    // 1, 2, 5 and atoms 0, 1, 3, 4 both give 12 times the multiplier.
    for (size_t s = 0; s < width; ++s) key += (placements.atoms[k * width + s] + 1) * 0x9e3779b97f4a7c15ull;
    m_keyed.push_back({key ^ (key >> 31), uint32_t(k)});
  }
  std::sort(m_keyed.begin(), m_keyed.end());
  if (m_marks.size() != m_atoms.size()) m_marks.assign(m_atoms.size(), 0);
  // Testing one way is enough: both placements have width distinct atoms, so if all of b's are
  // among a's, the sets are equal.
  const auto same = [&](uint32_t a, uint32_t b) {
    if (++m_mark == 0) {  // wrapped: old marks could pass for new ones
      std::fill(m_marks.begin(), m_marks.end(), 0u);
      m_mark = 1;
    }
    for (size_t s = 0; s < width; ++s) m_marks[placements.atoms[a * width + s]] = m_mark;
    for (size_t s = 0; s < width; ++s)
      if (m_marks[placements.atoms[b * width + s]] != m_mark) return false;
    return true;
  };
  placements.sets.assign(count, 0);
  placements.setCount = 0;
  for (size_t group = 0; group < count;) {
    size_t end = group + 1;
    while (end < count && m_keyed[end].first == m_keyed[group].first) ++end;
    for (size_t i = group; i < end; ++i) {
      const uint32_t k = m_keyed[i].second;
      // Takes the number of an earlier placement with the same atoms, or else the next new one.
      // Numbers thus run from 0 to setCount - 1 and can index m_setSeen.
      size_t j = group;
      while (j < i && !same(m_keyed[j].second, k)) ++j;
      placements.sets[k] = j < i ? placements.sets[m_keyed[j].second] : placements.setCount++;
    }
    group = end;
  }
}

// Places the hanging atoms from pendant onwards, depth first, in buffers that the next try
// overwrites; a full placement is therefore copied out. False means the limit was reached, while a
// dead end adds nothing and returns true.
bool KxScreenPendantRingCounter::Hang(const KxScreenPendantRing& ring, const Cycles& cycles,
                                      const unsigned* positions, size_t pendant, Placements& placements) {
  const size_t at = ring.RingSize() + pendant;
  if (pendant == ring.m_pendants.size()) {
    // Placements are counted before equal sets are merged: 65536 are kept and one more fails.
    if (placements.atoms.size() / placements.width >= kMostPlacements) return false;
    placements.atoms.insert(placements.atoms.end(), m_atomsPlaced, m_atomsPlaced + at);
    placements.bonds.insert(placements.bonds.end(), m_bondsPlaced, m_bondsPlaced + at);
    return true;
  }
  const unsigned k = positions[ring.m_pendants[pendant].at];
  const uint32_t* const hung = m_atomsPlaced + ring.RingSize();
  const uint32_t* const placed = m_atomsPlaced + at;
  for (uint32_t j = cycles.offBegin[k]; j < cycles.offBegin[k + 1]; ++j) {
    const auto [atom, bond] = cycles.off[j];
    // Only hanging atoms can clash, since off holds no atom of the cycle. An outside atom bonded
    // to two ring atoms is listed under both.
    if (std::find(hung, placed, atom) != placed) continue;
    m_atomsPlaced[at] = atom;
    m_bondsPlaced[at] = bond;
    if (!Hang(ring, cycles, positions, pendant + 1, placements)) return false;
  }
  return true;
}

// Counts each atom set once, however many of its placements pass. On false, count is left unset.
bool KxScreenPendantRingCounter::Count(const KxScreenPendantRing& ring, unsigned& count) {
  if (ring.RingSize() == 0) return false;
  m_view = KxFindMatchTargetView(m_mol);
  const Placements& placements = PlacementsOf(ring);
  if (!placements.answers) return false;
  count = 0;
  if (placements.sets.empty()) return true;
  const size_t width = placements.width, n = ring.RingSize();
  const KxExprBase* atomExprs[KxScreenPendantRing::kMostAtoms];
  const KxExprBase* bondExprs[KxScreenPendantRing::kMostAtoms];
  for (size_t i = 0; i < n; ++i) {
    atomExprs[i] = ring.m_ringAtoms[i];
    bondExprs[i] = ring.m_ringBonds[i];
  }
  for (size_t j = 0; j < ring.m_pendants.size(); ++j) {
    atomExprs[n + j] = ring.m_pendants[j].atom;
    bondExprs[n + j] = ring.m_pendants[j].bond;
  }
  m_setSeen.assign(placements.setCount, 0);
  for (size_t k = 0; k < placements.sets.size(); ++k) {
    const uint32_t set = placements.sets[k];
    // A set is skipped only once a placement of it has passed. After a failure its other
    // placements must still be tried, as they put the same atoms on other pattern positions.
    if (m_setSeen[set]) continue;
    const uint32_t* atoms = &placements.atoms[k * width];
    const uint32_t* bonds = &placements.bonds[k * width];
    // The hanging atoms first: their elements settle most placements.
    bool pass = true;
    for (size_t s = width; pass && s-- > 0;)
      pass = !Refuses(atomExprs[s], m_atoms[atoms[s]]) && !Refuses(bondExprs[s], m_bonds[bonds[s]]);
    if (pass) {
      m_setSeen[set] = 1;
      ++count;
    }
  }
  return true;
}

}  // namespace KxChem
