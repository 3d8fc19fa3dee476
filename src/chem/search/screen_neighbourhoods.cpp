#include "chem/search/screen_neighbourhoods.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "chem/model/query_mol.h"
#include "chem/search/expr_analysis.h"
#include "chem/search/match_target.h"
#include "chem/search/screen_element_sets.h"
#include "platform/thread_memo.h"
#include "system/iter_handle.h"

namespace KxChem {
namespace {

using KxSystem::KxIter;

// The arrays of a ball, which the thread keeps from one ball to the next. Stamps only grow, so a
// stamp an earlier walk left never passes for the current walk's.
struct BallRoom {
  std::vector<unsigned> stamps;
  unsigned stamp = 0;
  std::vector<const KxAtomBase*> layer, next;
  bool busy = false;
};

// The atoms within r bonds of a centre, found layer by layer. One ball serves every centre of
// a molecule: a stamp per atom index marks what this centre's walk has reached. Under a match
// target scope on the molecule (a screen opens one) the walk reads the flat view. A ball takes
// the thread's room unless another ball holds it.
class Ball {
 public:
  explicit Ball(const KxMolBase* mol) : m_view(mol ? KxFindMatchTargetView(*mol) : nullptr) {
    BallRoom* kept = KxPlatform::KxThreadMemo<BallRoom>::Get();
    if (!kept || kept->busy) {
      m_own = std::make_unique<BallRoom>();
      kept = m_own.get();
    }
    m_room = kept;
    m_room->busy = true;
    const size_t atoms = mol ? mol->GetMaxAtomIdx() : 0;
    if (m_room->stamps.size() < atoms) m_room->stamps.resize(atoms, 0);
    // A layer holds each atom at most once.
    m_room->layer.reserve(atoms);
    m_room->next.reserve(atoms);
  }
  Ball(const Ball&) = delete;
  Ball& operator=(const Ball&) = delete;
  ~Ball() { m_room->busy = false; }

  // Calls visit(atom, distance) on every atom of the centre's neighbourhood of radius r, once
  // each, nearer atoms first.
  template <class Visit>
  void WalkLayers(const KxAtomBase& centre, int radius, Visit visit) {
    if (++m_room->stamp == 0) {  // wrapped: old stamps could pass for new ones
      std::fill(m_room->stamps.begin(), m_room->stamps.end(), 0u);
      m_room->stamp = 1;
    }
    Reach(centre.GetIdx());
    m_room->layer.assign(1, &centre);
    for (int d = 1; d <= radius && !m_room->layer.empty(); ++d) {
      m_room->next.clear();
      for (const KxAtomBase* atom : m_room->layer) {
        if (m_view) {
          const KxMatchArc *arc, *end;
          m_view->Arcs(atom->GetIdx(), arc, end);
          for (; arc != end; ++arc)
            if (arc->nbr && Reach(arc->nbrIdx)) {
              m_room->next.push_back(arc->nbr);
              visit(*arc->nbr, d);
            }
          continue;
        }
        for (KxIter<KxAtomBase> n(atom->GetAtoms()); n; ++n)
          if (*n && Reach(n->GetIdx())) {
            m_room->next.push_back(*n);
            visit(**n, d);
          }
      }
      m_room->layer.swap(m_room->next);
    }
  }

  template <class Visit>
  void Walk(const KxAtomBase& centre, int radius, Visit visit) {
    WalkLayers(centre, radius, [&](const KxAtomBase& a, int) { visit(a); });
  }

  template <class Test>
  unsigned Count(const KxAtomBase& centre, int radius, Test test) {
    unsigned n = 0;
    Walk(centre, radius, [&](const KxAtomBase& a) { n += test(a) ? 1 : 0; });
    return n;
  }

 private:
  // Whether the atom of index idx is new to this walk; marks it.
  bool Reach(unsigned idx) {
    if (idx >= m_room->stamps.size()) m_room->stamps.resize(size_t{idx} + 1, 0);
    if (m_room->stamps[idx] == m_room->stamp) return false;
    m_room->stamps[idx] = m_room->stamp;
    return true;
  }

  std::unique_ptr<BallRoom> m_own;
  BallRoom* m_room;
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

KxScreenNonCarbonNeighbourhoods::KxScreenNonCarbonNeighbourhoods(const KxMolBase& mol, int radius)
    : m_mol(mol), m_atLeast(radius > 0 ? size_t(radius) : 0) {
  if (m_atLeast.empty()) return;
  // Histograms first: atoms by their count at each radius.
  Ball ball(&mol);
  std::vector<unsigned> counts(m_atLeast.size());
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) {
    std::fill(counts.begin(), counts.end(), 0u);
    ball.WalkLayers(**a, radius, [&](const KxAtomBase& x, int d) { counts[size_t(d - 1)] += IsNonCarbon(x) ? 1 : 0; });
    unsigned within = 0;
    for (size_t r = 0; r < counts.size(); ++r) {
      within += counts[r];
      if (m_atLeast[r].size() <= within) m_atLeast[r].resize(size_t{within} + 1, 0);
      ++m_atLeast[r][within];
    }
  }
  for (std::vector<unsigned>& atLeast : m_atLeast)
    for (size_t m = atLeast.size(); m > 1; --m) atLeast[m - 2] += atLeast[m - 1];
}

unsigned KxScreenNonCarbonNeighbourhoods::AtomsMin(int minimum, int radius) const {
  if (radius <= 0 || size_t(radius) > m_atLeast.size())
    return KxScreenCountAtomsNeighbourhoodMin(m_mol, minimum, radius);
  const std::vector<unsigned>& atLeast = m_atLeast[size_t(radius - 1)];
  if (atLeast.empty()) return 0;
  const size_t m = minimum <= 0 ? 0 : size_t(minimum);
  return m < atLeast.size() ? atLeast[m] : 0;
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
  const auto count = [&](const KxAtomBase& atom) { n += Reaches(ball.Count(atom, radius, IsRingAtom), minimum) ? 1 : 0; };
  // A view lists the element's atoms: the others are not walked past.
  const KxMatchSlot *slot, *end;
  if (const KxMatchTargetView* view = KxFindMatchTargetView(mol); view && view->ElementAtoms(element, slot, end)) {
    for (; slot != end; ++slot) count(*slot->atom);
    return n;
  }
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a)
    if (a->GetAtomicNum() == static_cast<unsigned>(element)) count(**a);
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
