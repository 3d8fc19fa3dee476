#include "chem/search/screen_tree_pattern.h"

#include <algorithm>
#include <string>
#include <tuple>

#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/query_mol.h"
#include "chem/search/atom_exprs.h"
#include "chem/search/expr_cast.h"
#include "chem/search/fused_exprs.h"
#include "chem/search/logic_exprs.h"
#include "chem/search/screen_pattern_graph.h"
#include "chem/search/screen_plain_graph.h"

namespace KxChem {

namespace {

constexpr uint32_t kAnyElement = KxScreenTreePattern::kAnyElement;
constexpr uint8_t kAnyStep = KxScreenTreePattern::kAnyStep;
using Step = KxScreenTreePattern::Step;

bool AskElement(int32_t z, uint32_t& element) {
  if (z < 0 || (element != kAnyElement && element != uint32_t(z))) return false;
  element = uint32_t(z);
  return true;
}

// The element (kAnyElement for none) and the least degree an atom's tree asks for; false when it
// asks anything else, or two elements.
bool ReadAtomTree(const KxExprBase* expr, uint32_t& element, int32_t& minDegree) {
  if (!expr) return false;
  if (KxExprAs<KxConstExpr>(expr)) return true;
  if (const auto* e = KxExprAs<KxElementExpr>(expr)) return AskElement(e->GetAtomicNum(), element);
  if (const auto* d = KxExprAs<KxMinDegreeExpr>(expr)) {
    minDegree = std::max(minDegree, d->GetMinimum());
    return true;
  }
  if (const auto* e = KxExprAs<KxElemMinDegreeExpr>(expr)) {
    minDegree = std::max(minDegree, e->GetMinimum());
    return AskElement(e->GetAtomicNum(), element);
  }
  if (const auto* a = KxExprAs<KxAndExpr>(expr))
    return ReadAtomTree(a->GetLeft(), element, minDegree) && ReadAtomTree(a->GetRight(), element, minDegree);
  return false;
}

inline bool Fits(const KxScreenPlainGraph& graph, uint32_t atom, const Step& step) {
  return (step.element == kAnyStep || graph.Element(atom) == step.element) && graph.Degree(atom) >= step.degree &&
         KxScreenElementCountsCover(graph.NbrElementCounts(atom), step.nbrCounts);
}

// The pattern's atoms and bonds while its walks are made.
struct PatternTree {
  std::vector<uint32_t> elements;
  std::vector<std::vector<uint32_t>> nbrs;
  // The branch codes written so far (Code).
  mutable std::vector<std::string> written = {};

  // Equal for two branches exactly when one maps onto the other, written once per branch (by atom
  // and parent, the parent n for a root; never empty). Depth is bounded by kMaxAtoms.
  const std::string& Code(uint32_t atom, uint32_t parent) const {
    const size_t n = elements.size();
    if (written.empty()) written.resize(n * (n + 1));
    std::string& out = written[atom * (n + 1) + parent];
    if (!out.empty()) return out;
    std::vector<std::string> codes;
    for (const uint32_t c : nbrs[atom])
      if (c != parent) codes.push_back(Code(c, atom));
    std::sort(codes.begin(), codes.end());
    std::string code = std::to_string(elements[atom]) + "(";
    for (const std::string& c : codes) code += c;
    return out = code + ")";
  }
  uint32_t Size(uint32_t atom, uint32_t parent) const {
    uint32_t n = 1;
    for (const uint32_t c : nbrs[atom])
      if (c != parent) n += Size(c, atom);
    return n;
  }
  // Heteroatoms first, carbons next, any atom last: the rarer atoms refuse a walk sooner.
  static int Rank(uint32_t element) { return element == kAnyElement ? 2 : element == 6 ? 1 : 0; }

  // Appends atom's branch to the walk that starts at base, in depth-first order, its
  // interchangeable branches side by side, each after the first told to follow the one before.
  void Walk(uint32_t atom, uint32_t parent, int8_t parentStep, size_t base, std::vector<Step>& walk) const {
    const auto own = static_cast<int8_t>(walk.size() - base);
    uint32_t counts = 0;
    for (const uint32_t c : nbrs[atom])
      if (elements[c] != kAnyElement) counts = KxScreenAddElementCount(counts, elements[c]);
    const auto element = static_cast<uint8_t>(elements[atom] == kAnyElement ? kAnyStep : elements[atom]);
    walk.push_back({parentStep, -1, element, uint8_t(nbrs[atom].size()), counts});
    struct Child {
      uint32_t atom;
      int rank;
      uint32_t size;
      std::string code;
    };
    std::vector<Child> children;
    for (const uint32_t c : nbrs[atom])
      if (c != parent) children.push_back({c, Rank(elements[c]), Size(c, atom), Code(c, atom)});
    std::sort(children.begin(), children.end(), [](const Child& a, const Child& b) {
      return std::tie(a.rank, b.size, a.code) < std::tie(b.rank, a.size, b.code);
    });
    int8_t before = -1;
    for (size_t i = 0; i < children.size(); ++i) {
      const auto step = static_cast<int8_t>(walk.size() - base);
      Walk(children[i].atom, atom, own, base, walk);
      if (i > 0 && children[i].code == children[i - 1].code) walk[base + size_t(step)].after = before;
      before = step;
    }
  }
};

// C(n, k), or cap when that is more (cap at most 2^32).
uint64_t Choose(uint64_t n, uint64_t k, uint64_t cap) {
  if (k > n) return 0;
  k = std::min(k, n - k);
  // C(n, i) grows with i up to n / 2: once past cap it stays past.
  uint64_t c = 1;
  for (uint64_t i = 1; i <= k; ++i) {
    c = c * (n - k + i) / i;
    if (c >= cap) return cap;
  }
  return c;
}

uint64_t SaturatedProduct(uint64_t a, uint64_t b, uint64_t cap) { return a == 0 || b == 0 ? 0 : std::min(a * b, cap); }

// The sets of `left` neighbours of a centre holding at least wanted[j] of each element j from k
// on, when the centre has have[j] of element j and others of no such element: a of element k
// for every a from wanted[k] up, the rest from the later elements and the others; at most cap.
// Depth is bounded by the leaves' elements.
uint64_t NeighbourSets(const uint32_t* wanted, const uint32_t* have, uint32_t kinds, uint32_t others, uint32_t k,
                       uint32_t left, uint64_t cap) {
  if (k == kinds) return Choose(others, left, cap);
  uint64_t sum = 0;
  for (uint32_t a = wanted[k]; a <= have[k] && a <= left && sum < cap; ++a)
    sum = std::min(cap, sum + SaturatedProduct(Choose(have[k], a, cap),
                                               NeighbourSets(wanted, have, kinds, others, k + 1, left - a, cap), cap));
  return sum;
}

}  // namespace

std::unique_ptr<KxScreenTreePattern> KxScreenTreePattern::Make(const KxQMolBase& pattern) {
  KxScreenPatternGraph graph;
  if (!KxReadScreenPatternGraph(pattern, kMaxAtoms, graph)) return nullptr;
  const std::vector<const KxQAtomBase*>& atoms = graph.atoms;
  const uint32_t n = static_cast<uint32_t>(atoms.size());
  if (n < 2 || graph.bonds.size() >= n) return nullptr;
  PatternTree tree{std::vector<uint32_t>(n, kAnyElement), std::vector<std::vector<uint32_t>>(n)};
  for (const KxScreenPatternGraph::Bond& b : graph.bonds) {
    if (!KxExprAs<KxConstExpr>(b.bond->GetExpr())) return nullptr;
    tree.nbrs[b.u].push_back(b.v);
    tree.nbrs[b.v].push_back(b.u);
  }
  for (uint32_t u = 0; u < n; ++u) {
    int32_t minDegree = 0;
    // An element at or past kAnyStep would not fit a step.
    if (!ReadAtomTree(atoms[u]->GetExpr(), tree.elements[u], minDegree) || minDegree > int32_t(tree.nbrs[u].size()) ||
        (tree.elements[u] != kAnyElement && tree.elements[u] >= kAnyStep))
      return nullptr;
  }
  // n - 1 bonds make a tree exactly when a walk from one atom reaches all.
  if (tree.Size(0, n) != n) return nullptr;
  // One walk for each element, from its best connected atom (the first of those).
  std::vector<uint32_t> roots;
  for (uint32_t u = 0; u < n; ++u) {
    auto same =
        std::find_if(roots.begin(), roots.end(), [&](uint32_t r) { return tree.elements[r] == tree.elements[u]; });
    if (same == roots.end()) roots.push_back(u);
    else if (tree.nbrs[*same].size() < tree.nbrs[u].size()) *same = u;
  }
  if (roots.size() > kMaxWalks) return nullptr;
  auto out = std::make_unique<KxScreenTreePattern>();
  out->m_size = static_cast<uint8_t>(n);
  // A star's centre, bonded to all other atoms, is the best connected atom of its element; with
  // two atoms the first is the first root.
  for (uint32_t u = 0; u < n && n > 2; ++u)
    if (tree.nbrs[u].size() == n - 1) out->m_centre = int8_t(u);
  std::vector<Step> walks;
  for (const uint32_t root : roots) {
    if (int32_t(root) == out->m_centre) out->m_centreWalk = out->m_walkCount;
    out->m_rootElements[out->m_walkCount++] =
        static_cast<uint8_t>(tree.elements[root] == kAnyElement ? kAnyStep : tree.elements[root]);
    tree.Walk(root, n, -1, walks.size(), walks);
  }
  std::copy(walks.begin(), walks.end(), out->m_walks);
  if (out->m_centre >= 0) {
    for (const uint32_t leaf : tree.nbrs[uint32_t(out->m_centre)]) {
      const uint32_t z = tree.elements[leaf];
      if (z == kAnyElement) continue;
      uint32_t k = 0;
      while (k < out->m_leafKinds && out->m_leafElements[k] != z) ++k;
      if (k == out->m_leafKinds) {
        out->m_leafElements[k] = static_cast<uint8_t>(z);
        out->m_leafWanted[k] = 0;
        ++out->m_leafKinds;
      }
      ++out->m_leafWanted[k];
    }
  }
  return out;
}

bool KxScreenTreePattern::HasMatch(const KxScreenPlainGraph& graph) const {
  // The root with the fewest candidates.
  uint32_t chosen = 0, fewest = ~0u;
  for (uint32_t r = 0; r < m_walkCount; ++r) {
    const uint32_t z = m_rootElements[r];
    const uint32_t candidates = z == kAnyStep ? graph.NumAtoms() : graph.NumElementAtoms(z);
    if (candidates < fewest) {
      chosen = r;
      fewest = candidates;
    }
  }
  if (fewest == 0) return false;
  const Step* walk = m_walks + chosen * m_size;
  // Depth first, each step's candidates read through a cursor into its parent image's arcs.
  uint32_t images[kMaxAtoms];
  const uint32_t* next[kMaxAtoms];
  const uint32_t* last[kMaxAtoms];
  auto from = [&](uint32_t v) {
    if (!Fits(graph, v, walk[0])) return false;
    images[0] = v;
    uint32_t i = 1;
    next[1] = graph.NbrsBegin(v);
    last[1] = graph.NbrsEnd(v);
    while (i > 0) {
      const Step& step = walk[i];
      const uint32_t least = step.after >= 0 ? images[step.after] + 1 : 0;
      bool placed = false;
      while (next[i] != last[i] && !placed) {
        const uint32_t w = *next[i]++;
        if (w < least || !Fits(graph, w, step)) continue;
        uint32_t j = 0;
        while (j < i && images[j] != w) ++j;
        placed = j == i;
        images[i] = w;
      }
      if (!placed) {
        --i;
        continue;
      }
      if (++i == m_size) return true;
      const uint32_t parent = images[walk[i].parent];
      next[i] = graph.NbrsBegin(parent);
      last[i] = graph.NbrsEnd(parent);
    }
    return false;
  };
  const uint32_t *begin, *end;
  if (walk[0].element != kAnyStep && graph.ElementAtoms(walk[0].element, begin, end))
    return std::any_of(begin, end, from);
  for (uint32_t v = 0; v < graph.NumAtoms(); ++v)
    if (from(v)) return true;
  return false;
}

uint64_t KxScreenTreePattern::CountEdges(const KxScreenPlainGraph& graph, uint64_t cap) const {
  // The walk from the first atom: the first atom and the second.
  const Step& a = m_walks[0];
  const Step& b = m_walks[1];
  uint64_t count = 0;
  for (uint32_t u = 0; u < graph.NumAtoms() && count < cap; ++u)
    for (const uint32_t* v = graph.NbrsBegin(u); v != graph.NbrsEnd(u); ++v)
      if (*v > u && ((Fits(graph, u, a) && Fits(graph, *v, b)) || (Fits(graph, *v, a) && Fits(graph, u, b))) &&
          ++count == cap)
        break;
  return count;
}

uint64_t KxScreenTreePattern::CountStarSets(const KxScreenPlainGraph& graph, uint32_t centre, uint64_t cap) const {
  uint32_t have[kMaxAtoms] = {}, wanted[kMaxAtoms], others = 0;
  for (const uint32_t* w = graph.NbrsBegin(centre); w != graph.NbrsEnd(centre); ++w) {
    const uint8_t* k = std::find(m_leafElements, m_leafElements + m_leafKinds, graph.Element(*w));
    ++(k == m_leafElements + m_leafKinds ? others : have[k - m_leafElements]);
  }
  std::copy(m_leafWanted, m_leafWanted + m_leafKinds, wanted);
  return NeighbourSets(wanted, have, m_leafKinds, others, 0, m_size - 1, cap);
}

bool KxScreenTreePattern::CountUnique(const KxScreenPlainGraph& graph, unsigned cap, unsigned& count) const {
  if (m_size == 2) {
    count = static_cast<unsigned>(CountEdges(graph, cap));
    return true;
  }
  if (m_centre < 0 || graph.HasTriangle()) return false;
  // Without a triangle each set has one centre: the one atom bonded to all the others.
  const Step& centre = m_walks[m_centreWalk * m_size];
  uint64_t total = 0;
  auto add = [&](uint32_t v) {
    if (Fits(graph, v, centre)) total = std::min<uint64_t>(cap, total + CountStarSets(graph, v, cap));
    return total >= cap;
  };
  const uint32_t *begin, *end;
  if (centre.element != kAnyStep && graph.ElementAtoms(centre.element, begin, end)) {
    std::any_of(begin, end, add);
  } else {
    for (uint32_t v = 0; v < graph.NumAtoms(); ++v)
      if (add(v)) break;
  }
  count = static_cast<unsigned>(total);
  return true;
}

}  // namespace KxChem
