#include "chem/search/pattern_symmetry.h"

#include <algorithm>
#include <array>

#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/query_mol.h"
#include "chem/search/atom_exprs.h"
#include "chem/search/bond_exprs.h"
#include "chem/search/expr_cast.h"
#include "chem/search/fused_exprs.h"
#include "chem/search/logic_exprs.h"
#include "chem/search/shared_exprs.h"

namespace KxChem {

namespace {

template <class T, class Fields>
bool SameAs(const KxExprBase* a, const KxExprBase* b, bool& known, Fields fields) {
  const T* x = KxExprAs<T>(a);
  if (!x) return false;
  known = true;
  const T* y = KxExprAs<T>(b);
  return y && fields(*x) == fields(*y);
}

// One level of KxSameExprTree; the operands of And, Or and Not are compared by the caller's loop.
bool SameLeaf(const KxExprBase* a, const KxExprBase* b) {
  bool known = false;
  bool same = SameAs<KxConstExpr>(a, b, known, [](const auto&) { return 0; }) ||
              SameAs<KxDefaultEdgeExpr>(a, b, known, [](const auto&) { return 0; }) ||
              SameAs<KxElementExpr>(a, b, known, [](const auto& e) { return e.GetAtomicNum(); }) ||
              SameAs<KxAromElemExpr>(a, b, known,
                                     [](const auto& e) { return std::pair(e.GetAromatic(), e.GetAtomicNum()); }) ||
              SameAs<KxAromaticExpr>(a, b, known, [](const auto& e) { return e.GetAromatic(); }) ||
              SameAs<KxRingExpr>(a, b, known, [](const auto& e) { return e.GetInRing(); }) ||
              SameAs<KxChargeExpr>(a, b, known, [](const auto& e) { return e.GetCharge(); }) ||
              SameAs<KxMinDegreeExpr>(a, b, known, [](const auto& e) { return e.GetMinimum(); }) ||
              SameAs<KxSizeExpr>(a, b, known,
                                 [](const auto& e) { return std::pair(e.GetSize(), e.GetSmallestRingOnly()); }) ||
              SameAs<KxBondOrderExpr>(a, b, known, [](const auto& e) { return e.GetOrder(); }) ||
              SameAs<KxRingElemExpr>(a, b, known,
                                     [](const auto& e) { return std::pair(e.GetAtomicNum(), e.GetInRing()); }) ||
              SameAs<KxAromRingElemExpr>(a, b, known, [](const auto& e) {
                return std::tuple(e.GetAtomicNum(), e.GetAromatic(), e.GetInRing());
              }) ||
              SameAs<KxElemMinDegreeExpr>(a, b, known,
                                          [](const auto& e) { return std::pair(e.GetAtomicNum(), e.GetMinimum()); }) ||
              SameAs<KxAromElemMinDegreeExpr>(a, b, known, [](const auto& e) {
                return std::tuple(e.GetAtomicNum(), e.GetAromatic(), e.GetMinimum());
              }) ||
              SameAs<KxRingBondOrderExpr>(a, b, known,
                                          [](const auto& e) { return std::pair(e.GetOrder(), e.GetInRing()); }) ||
              SameAs<KxAromBondOrderExpr>(a, b, known,
                                          [](const auto& e) { return std::pair(e.GetOrder(), e.GetAromatic()); }) ||
              SameAs<KxRingDefaultEdgeExpr>(a, b, known, [](const auto& e) { return e.GetInRing(); }) ||
              SameAs<KxAromRingBondOrderExpr>(a, b, known, [](const auto& e) {
                return std::tuple(e.GetOrder(), e.GetAromatic(), e.GetInRing());
              });
  return known && same;
}

}  // namespace

bool KxSameExprTree(const KxExprBase* a, const KxExprBase* b) {
  // An explicit stack of node pairs, as trees from outside input may be tall; most trees fit the
  // first few places, which need no allocation.
  using Pair = std::pair<const KxExprBase*, const KxExprBase*>;
  std::array<Pair, 16> first;
  std::vector<Pair> more;
  size_t size = 0;
  auto push = [&](const KxExprBase* x, const KxExprBase* y) {
    if (size < first.size()) first[size] = {x, y};
    else more.emplace_back(x, y);
    ++size;
  };
  auto pop = [&] {
    --size;
    if (size < first.size()) return first[size];
    const Pair top = more.back();
    more.pop_back();
    return top;
  };
  push(a, b);
  while (size != 0) {
    const auto [x, y] = pop();
    if (!x || !y) {
      if (x != y) return false;
      continue;
    }
    if (const auto* n = KxExprAs<KxAndExpr>(x)) {
      const auto* m = KxExprAs<KxAndExpr>(y);
      if (!m) return false;
      push(n->GetLeft(), m->GetLeft());
      push(n->GetRight(), m->GetRight());
    } else if (const auto* n = KxExprAs<KxOrExpr>(x)) {
      const auto* m = KxExprAs<KxOrExpr>(y);
      if (!m) return false;
      push(n->GetLeft(), m->GetLeft());
      push(n->GetRight(), m->GetRight());
    } else if (const auto* n = KxExprAs<KxNotExpr>(x)) {
      const auto* m = KxExprAs<KxNotExpr>(y);
      if (!m) return false;
      push(n->GetOperand(), m->GetOperand());
    } else if (!SameLeaf(x, y)) {
      return false;
    }
  }
  return true;
}

namespace {

// Class numbers by expression: equal trees share one; a tree that is not equal to itself (a
// node this cannot read) gets a class of its own and is marked fixed.
std::vector<int> ExprClasses(const std::vector<const KxExprBase*>& exprs, std::vector<bool>& fixed) {
  std::vector<int> classes(exprs.size(), -1);
  fixed.assign(exprs.size(), false);
  std::vector<size_t> representatives;  // the first member of each readable class
  int next = 0;
  for (size_t i = 0; i < exprs.size(); ++i) {
    if (!KxSameExprTree(exprs[i], exprs[i])) {
      fixed[i] = true;
      classes[i] = next++;
      continue;
    }
    for (const size_t r : representatives)
      if (KxSameExprTree(exprs[i], exprs[r])) {
        classes[i] = classes[r];
        break;
      }
    if (classes[i] < 0) {
      classes[i] = next++;
      representatives.push_back(i);
    }
  }
  return classes;
}

struct Graph {
  size_t n = 0;
  std::vector<int> atomClass;
  std::vector<bool> atomFixed;
  std::vector<int> bondClass;  // by pair i * n + j, -1 without bond
  std::vector<bool> bondFixed;  // by pair: the bond's own ends must stay where they are
};

// Every automorphism, at most limit + 1 of them; false when the walk took more than
// kMaxSymmetrySteps candidate images, which a pattern of many like atoms with few symmetries can
// ask for.
bool Automorphisms(const Graph& g, size_t limit, std::vector<std::vector<uint32_t>>& out) {
  size_t steps = 0;
  std::vector<uint32_t> image(g.n, 0);
  std::vector<bool> taken(g.n, false);
  std::vector<uint32_t> next(g.n + 1, 0);  // by depth: the next candidate image to try
  size_t depth = 0;
  while (out.size() <= limit) {
    if (depth == g.n) {
      out.push_back(image);
      --depth;
      taken[image[depth]] = false;
      continue;
    }
    bool placed = false;
    for (uint32_t c = next[depth]; c < g.n && !placed; ++c) {
      if (++steps > kMaxSymmetrySteps) return false;
      if (taken[c] || g.atomClass[c] != g.atomClass[depth] || (g.atomFixed[depth] && c != depth)) continue;
      bool fits = true;
      for (size_t j = 0; j < depth && fits; ++j) {
        const int here = g.bondClass[depth * g.n + j];
        fits = here == g.bondClass[c * g.n + image[j]] &&
               (here < 0 || !g.bondFixed[depth * g.n + j] || (c == depth && image[j] == j));
      }
      if (!fits) continue;
      image[depth] = c;
      taken[c] = true;
      next[depth] = c + 1;
      next[depth + 1] = 0;
      ++depth;
      placed = true;
    }
    if (placed) continue;
    if (depth == 0) return true;
    --depth;
    taken[image[depth]] = false;
  }
  return true;
}

}  // namespace

std::vector<std::pair<uint32_t, uint32_t>> KxPatternSymmetryOrder(const std::vector<KxQAtomBase*>& atoms,
                                                                 const std::vector<KxQBondBase*>& bonds) {
  std::vector<std::pair<uint32_t, uint32_t>> order;
  if (atoms.size() < 2 || atoms.size() > kMaxSymmetryAtoms) return order;
  Graph g;
  g.n = atoms.size();
  std::vector<const KxExprBase*> exprs;
  for (const KxQAtomBase* a : atoms) exprs.push_back(a->GetExpr());
  g.atomClass = ExprClasses(exprs, g.atomFixed);
  // Atoms all unlike each other admit no automorphism but the identity.
  std::vector<int> sorted = g.atomClass;
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) return order;
  exprs.clear();
  for (const KxQBondBase* b : bonds) exprs.push_back(b->GetExpr());
  std::vector<bool> fixedBonds;
  const std::vector<int> bondClasses = ExprClasses(exprs, fixedBonds);
  g.bondClass.assign(g.n * g.n, -1);
  g.bondFixed.assign(g.n * g.n, false);
  auto position = [&](const KxAtomBase* a) {
    for (size_t i = 0; i < atoms.size(); ++i)
      if (atoms[i] == a) return i;
    return atoms.size();
  };
  for (size_t k = 0; k < bonds.size(); ++k) {
    const size_t i = position(bonds[k]->GetBgn()), j = position(bonds[k]->GetEnd());
    // A bond outside the atoms, a loop or a second bond between two atoms: no symmetry is read.
    if (i == g.n || j == g.n || i == j || g.bondClass[i * g.n + j] >= 0) return order;
    g.bondClass[i * g.n + j] = g.bondClass[j * g.n + i] = bondClasses[k];
    g.bondFixed[i * g.n + j] = g.bondFixed[j * g.n + i] = fixedBonds[k];
  }
  std::vector<std::vector<uint32_t>> group;
  if (!Automorphisms(g, kMaxAutomorphisms, group) || group.size() > kMaxAutomorphisms) return order;
  // Down the chain of stabilisers, atoms in pattern order: the atom of each level must take the
  // lowest target atom of its orbit.
  for (size_t v = 0; v < g.n && group.size() > 1; ++v) {
    std::vector<bool> orbit(g.n, false);
    for (const auto& sigma : group) orbit[sigma[v]] = true;
    for (size_t u = 0; u < g.n; ++u)
      if (orbit[u] && u != v) order.emplace_back(atoms[v]->GetIdx(), atoms[u]->GetIdx());
    group.erase(std::remove_if(group.begin(), group.end(), [&](const auto& sigma) { return sigma[v] != v; }),
                group.end());
  }
  return order;
}

}  // namespace KxChem
