#include "chem/search/screen_neighbourhoods.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "chem/model/query_mol.h"
#include "chem/search/expr_analysis.h"
#include "chem/search/match_target.h"
#include "chem/search/screen_element_sets.h"
#include "system/iter_handle.h"

namespace KxChem {
namespace {

using KxSystem::KxIter;

// The atoms within r bonds of a centre, found layer by layer. One ball serves every centre of
// a molecule: a stamp per atom index marks what this centre's walk has reached. Under a match
// target scope on the molecule (a screen opens one) the walk reads the flat view.
class Ball {
 public:
  explicit Ball(const KxMolBase* mol)
      : m_stamps(mol ? mol->GetMaxAtomIdx() : 0, 0), m_view(mol ? KxFindMatchTargetView(*mol) : nullptr) {}

  // Calls visit on every atom of the centre's neighbourhood of radius r, once each.
  template <class Visit>
  void Walk(const KxAtomBase& centre, int radius, Visit visit) {
    if (++m_stamp == 0) {  // wrapped: old stamps could pass for new ones
      std::fill(m_stamps.begin(), m_stamps.end(), 0u);
      m_stamp = 1;
    }
    Reach(centre);
    m_layer.assign(1, &centre);
    for (int d = 0; d < radius && !m_layer.empty(); ++d) {
      m_next.clear();
      for (const KxAtomBase* atom : m_layer)
        KxVisitNeighbours(m_view, *atom, [&](const KxAtomBase& n) {
          if (Reach(n)) {
            m_next.push_back(&n);
            visit(n);
          }
          return true;
        });
      m_layer.swap(m_next);
    }
  }

  template <class Test>
  unsigned Count(const KxAtomBase& centre, int radius, Test test) {
    unsigned n = 0;
    Walk(centre, radius, [&](const KxAtomBase& a) { n += test(a) ? 1 : 0; });
    return n;
  }

 private:
  // Whether the atom is new to this walk; marks it.
  bool Reach(const KxAtomBase& atom) {
    const unsigned idx = atom.GetIdx();
    if (idx >= m_stamps.size()) m_stamps.resize(idx + 1, 0);
    if (m_stamps[idx] == m_stamp) return false;
    m_stamps[idx] = m_stamp;
    return true;
  }

  std::vector<unsigned> m_stamps;
  unsigned m_stamp = 0;
  std::vector<const KxAtomBase*> m_layer, m_next;
  const KxMatchTargetView* m_view;
};

bool IsNonCarbon(const KxAtomBase& atom) { return atom.GetAtomicNum() != 6; }

bool IsQueryNonCarbon(const KxAtomBase& atom) {
  if (!atom.IsA(KxQAtomBase::KxClassId)) return false;
  const KxExprBase* expr = static_cast<const KxQAtomBase&>(atom).GetExpr();
  int32_t z = 0;
  if (KxExprAnalyzeElement(expr, z) == KxExprTriState::True && z != 6) return true;
  if (KxExprAnalyzeHalogen(expr) == KxExprTriState::True) return true;
  static const KxBitVector notHC = KxMakeElementSetNotHC();
  return KxExprElementInSet(expr, notHC, true) == KxExprTriState::True;
}

bool IsRingAtom(const KxAtomBase& atom) { return atom.IsInRing(); }

bool QueryAtomFixes(const KxQAtomBase& atom, int element) {
  int32_t z = 0;
  return KxExprAnalyzeElement(atom.GetExpr(), z) == KxExprTriState::True && z == element;
}

bool Reaches(unsigned count, int minimum) { return minimum <= 0 || count >= static_cast<unsigned>(minimum); }

}  // namespace

unsigned KxScreenAtomsWithinRadius(std::set<const KxAtomBase*>& result, const KxAtomBase& atom, int radius,
                                   const KxUnaryPredicate<KxAtomBase>& pred) {
  result.clear();
  Ball(atom.GetParent()).Walk(atom, radius, [&](const KxAtomBase& a) {
    if (pred(a)) result.insert(&a);
  });
  return static_cast<unsigned>(result.size());
}

unsigned KxScreenNonCarbonNeighbourCount(const KxAtomBase& atom, int radius) {
  return Ball(atom.GetParent()).Count(atom, radius, IsNonCarbon);
}

unsigned KxScreenQueryNonCarbonNeighbourCount(const KxQAtomBase& atom, int radius) {
  return Ball(atom.GetParent()).Count(atom, radius, IsQueryNonCarbon);
}

unsigned KxScreenCountAtomsNeighbourhoodMin(const KxMolBase& mol, int minimum, int radius) {
  Ball ball(&mol);
  unsigned n = 0;
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a)
    if (Reaches(ball.Count(**a, radius, IsNonCarbon), minimum)) ++n;
  return n;
}

unsigned KxScreenQueryCountAtomsNeighbourhoodMin(const KxQMolBase& query, int minimum, int radius) {
  Ball ball(&query);
  unsigned n = 0;
  for (KxIter<KxQAtomBase> a(query.GetQAtoms()); a; ++a)
    if (Reaches(ball.Count(**a, radius, IsQueryNonCarbon), minimum)) ++n;
  return n;
}

unsigned KxScreenCountRingElementNeighbourhood(const KxMolBase& mol, int element, int minimum, int radius) {
  Ball ball(&mol);
  unsigned n = 0;
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a)
    if (a->GetAtomicNum() == static_cast<unsigned>(element) && Reaches(ball.Count(**a, radius, IsRingAtom), minimum))
      ++n;
  return n;
}

unsigned KxScreenQueryCountRingElementNeighbourhood(const KxQMolBase& query, int element, int minimum, int radius) {
  Ball ball(&query);
  unsigned n = 0;
  for (KxIter<KxQAtomBase> a(query.GetQAtoms()); a; ++a)
    if (QueryAtomFixes(**a, element) && Reaches(ball.Count(**a, radius, IsRingAtom), minimum)) ++n;
  return n;
}

unsigned KxScreenCountAtomsWithNeighbourhood(std::map<unsigned, int>& histogram, const KxMolBase& mol, int radius,
                                             const KxUnaryPredicate<KxAtomBase>& pred) {
  histogram.clear();
  Ball ball(&mol);
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a)
    ++histogram[ball.Count(**a, radius, [&](const KxAtomBase& x) { return pred(x); })];
  return static_cast<unsigned>(histogram.size());
}

}  // namespace KxChem
