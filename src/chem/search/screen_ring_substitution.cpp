#include "chem/search/screen_ring_substitution.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "chem/model/bond_side.h"
#include "chem/model/chem_predicates.h"
#include "chem/model/query_mol.h"
#include "chem/perception/aromaticity.h"
#include "chem/search/expr_analysis.h"
#include "chem/search/screen_element_sets.h"
#include "chem/search/screen_query_parts.h"
#include "chem/search/screen_ring_search.h"
#include "system/iter_handle.h"
#include "system/part_predicate.h"
#include "system/predicates.h"

namespace KxChem {
namespace {

using KxSystem::KxIter;
using Labels = std::vector<unsigned>;

unsigned LabelOf(const Labels& labels, unsigned idx) { return idx < labels.size() ? labels[idx] : 0; }

struct Group {
  std::vector<const KxAtomBase*> atoms;        // in atom order
  std::vector<const KxAtomBase*> substituted;  // heavy degree not 2, in atom order
};

// The groups 1 to count, gathered in one pass over the atoms (index 0 unused).
std::vector<Group> Gather(const KxMolBase& mol, unsigned count, const Labels& atomLabels) {
  std::vector<Group> groups(count + 1);
  const KxHasHvyDegree plainRingAtom(2);
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) {
    const unsigned label = LabelOf(atomLabels, a->GetIdx());
    if (label == 0 || label > count) continue;
    groups[label].atoms.push_back(*a);
    if (!plainRingAtom(**a)) groups[label].substituted.push_back(*a);
  }
  return groups;
}

std::vector<const KxAtomBase*> ShortestPath(const KxAtomBase& a, const KxAtomBase& b,
                                            const KxUnaryPredicate<KxBondBase>& blocked) {
  std::vector<const KxAtomBase*> path;
  for (KxIter<KxAtomBase> p(KxGetShortestPath(&a, &b, blocked)); p; ++p) path.push_back(*p);
  return path;
}

// The ring distance test for one labelling; the group's bond predicate is made once and moved
// from group to group, since it copies the labels. The groups of a screen ask for the same pairs
// many times: under a ring scope on the atoms' molecule each pair's answer is found once.
class RingDistance {
 public:
  RingDistance(const Labels& bondLabels, int n, int k)
      : m_inGroup(new KxSystem::KxPartPredT<KxBondBase>(bondLabels.data(), unsigned(bondLabels.size()), 0)),
        m_outside(m_inGroup),
        m_n(n),
        m_k(k) {
    // The pair first, so that keys that differ tell it early; the labelling last. Only the pair
    // and the group change between asks, so the rest of the key is written once.
    m_key = {0, 0, 0, unsigned(m_n), unsigned(m_k)};
    m_key.insert(m_key.end(), bondLabels.begin(), bondLabels.end());
  }

  bool operator()(const KxAtomBase& a, const KxAtomBase& b, unsigned group) const {
    const KxMolBase* mol = a.GetParent();
    if (!mol) return Find(a, b, group);
    m_key[0] = a.GetIdx();
    m_key[1] = b.GetIdx();
    m_key[2] = group;
    return KxScreenRingScopeAnswer(*mol, m_key, [&] { return Find(a, b, group); });
  }

 private:
  bool Find(const KxAtomBase& a, const KxAtomBase& b, unsigned group) const {
    m_inGroup->SetPart(static_cast<int32_t>(group));
    const std::vector<const KxAtomBase*> path = ShortestPath(a, b, m_outside);
    const size_t want = static_cast<size_t>(m_k) + 1;
    if (path.size() == want) return true;
    if (path.empty() || path.size() > want || m_k < 3 || m_n < 6) return false;
    // A fused ring offers a shorter way: the positions are para when the way round avoiding it
    // has k bonds.
    KxIsMemberPtr<KxBondBase> firstPath;
    for (size_t i = 0; i + 1 < path.size(); ++i)
      if (const KxBondBase* bond = path[i]->GetBond(path[i + 1])) firstPath.Members().insert(bond);
    return ShortestPath(a, b, KxSystem::KxOr<KxBondBase>(m_outside, firstPath)).size() == want;
  }

  KxSystem::KxPartPredT<KxBondBase>* m_inGroup;  // owned by m_outside
  KxSystem::KxNot<KxBondBase> m_outside;
  int m_n;
  int m_k;
  mutable std::vector<unsigned> m_key;
};

// Calls visit(group, s1, s2) for every pair of substituted atoms of a group (s1 first in atom
// order) at ring distance k, until it answers true; answers whether one did.
template <class Visit>
bool AnyPair(const KxMolBase& mol, int k, int n, unsigned count, const Labels& atomLabels, const Labels& bondLabels,
             Visit visit) {
  if (count == 0) return false;
  const std::vector<Group> groups = Gather(mol, count, atomLabels);
  const RingDistance atDistance(bondLabels, n, k);
  for (unsigned g = 1; g <= count; ++g) {
    const auto& s = groups[g].substituted;
    for (size_t i = 0; i < s.size(); ++i)
      for (size_t j = i + 1; j < s.size(); ++j)
        if (atDistance(*s[i], *s[j], g) && visit(groups[g], g, *s[i], *s[j])) return true;
  }
  return false;
}

// Whether some neighbour of atom passes test; in a group that is one ring, neighbours inside the
// group are passed over.
template <class Test>
bool AnyNeighbour(const KxAtomBase& atom, const Group& group, unsigned label, int n, const Labels& atomLabels,
                  Test test) {
  const bool oneRing = group.atoms.size() == static_cast<size_t>(n);
  for (KxIter<KxAtomBase> y(atom.GetAtoms()); y; ++y) {
    if (oneRing && LabelOf(atomLabels, y->GetIdx()) == label) continue;
    if (test(**y)) return true;
  }
  return false;
}

// How the molecule side and the query side read elements.
struct MoleculeElements {
  static bool Is(const KxAtomBase& atom, int element) { return atom.GetAtomicNum() == static_cast<unsigned>(element); }
  static bool Hetero(const KxAtomBase& atom) { return KxIsHetero()(atom); }
  static bool Fixed(const KxAtomBase& atom, int32_t& element) {
    element = static_cast<int32_t>(atom.GetAtomicNum());
    return true;
  }
};

struct QueryElements {
  static bool Fixed(const KxAtomBase& atom, int32_t& element) {
    element = 0;
    return KxExprAnalyzeElement(KxQueryAtomTree(atom), element) == KxExprTriState::True;
  }
  static bool Is(const KxAtomBase& atom, int element) {
    int32_t fixed;
    return Fixed(atom, fixed) && fixed == element;
  }
  static bool Hetero(const KxAtomBase& atom) {
    static const KxBitVector notHC = KxMakeElementSetNotHC();
    const KxExprBase* tree = KxQueryAtomTree(atom);
    return tree && KxExprElementInSet(tree, notHC, true) == KxExprTriState::True;
  }
};

template <class Elements>
bool HasSubstitutionElement(const KxMolBase& mol, int k, int n, int ringElement, int substituent, unsigned count,
                            const Labels& atomLabels, const Labels& bondLabels) {
  if (count == 0) return false;
  const std::vector<Group> groups = Gather(mol, count, atomLabels);
  const RingDistance atDistance(bondLabels, n, k);
  for (unsigned g = 1; g <= count; ++g) {
    std::vector<const KxAtomBase*> ringAtoms;
    for (const KxAtomBase* a : groups[g].atoms)
      if (Elements::Is(*a, ringElement)) ringAtoms.push_back(a);
    if (ringAtoms.empty()) continue;
    for (const KxAtomBase* s : groups[g].substituted)
      for (const KxAtomBase* r : ringAtoms)
        if (atDistance(*s, *r, g) && AnyNeighbour(*s, groups[g], g, n, atomLabels, [&](const KxAtomBase& y) {
              return Elements::Is(y, substituent);
            }))
          return true;
  }
  return false;
}

template <class Elements>
bool HasSubstitutionHetero(const KxMolBase& mol, int k, int n, unsigned count, const Labels& atomLabels,
                           const Labels& bondLabels) {
  return AnyPair(mol, k, n, count, atomLabels, bondLabels,
                 [&](const Group& group, unsigned g, const KxAtomBase& s1, const KxAtomBase& s2) {
                   return AnyNeighbour(s1, group, g, n, atomLabels, Elements::Hetero) &&
                          AnyNeighbour(s2, group, g, n, atomLabels, Elements::Hetero);
                 });
}

template <class Elements>
bool HasSubstituentElement(const KxMolBase& mol, int k, int n, int c, int d, unsigned count, const Labels& atomLabels,
                           const Labels& bondLabels) {
  return AnyPair(mol, k, n, count, atomLabels, bondLabels,
                 [&](const Group& group, unsigned g, const KxAtomBase& s1, const KxAtomBase& s2) {
                   return AnyNeighbour(s1, group, g, n, atomLabels, [&](const KxAtomBase& x) {
                     int32_t ex;
                     if (!Elements::Fixed(x, ex)) return false;
                     return AnyNeighbour(s2, group, g, n, atomLabels, [&](const KxAtomBase& y) {
                       int32_t ey;
                       return Elements::Fixed(y, ey) && ((ex == c && ey == d) || (ex == d && ey == c));
                     });
                   });
                 });
}

}  // namespace

bool KxScreenIsAtRingDistance(const KxAtomBase& a, const KxAtomBase& b, unsigned group, int n, int k,
                              const std::vector<unsigned>& bondLabels) {
  return RingDistance(bondLabels, n, k)(a, b, group);
}

unsigned KxScreenCountRingSubstitutionPairs(const KxMolBase& mol, int k, int n, unsigned groups,
                                            const std::vector<unsigned>& atomLabels,
                                            const std::vector<unsigned>& bondLabels) {
  unsigned pairs = 0;
  AnyPair(mol, k, n, groups, atomLabels, bondLabels, [&](const Group&, unsigned, const KxAtomBase&, const KxAtomBase&) {
    ++pairs;
    return false;
  });
  return pairs;
}

bool KxScreenHasRingSubstitutionPair(const KxMolBase& mol, int k, int n, unsigned groups,
                                     const std::vector<unsigned>& atomLabels, const std::vector<unsigned>& bondLabels) {
  return AnyPair(mol, k, n, groups, atomLabels, bondLabels,
                 [](const Group&, unsigned, const KxAtomBase&, const KxAtomBase&) { return true; });
}

bool KxScreenHasRingSubstitutionElement(const KxMolBase& mol, int k, int n, int ringElement, int substituent,
                                        unsigned groups, const std::vector<unsigned>& atomLabels,
                                        const std::vector<unsigned>& bondLabels) {
  return HasSubstitutionElement<MoleculeElements>(mol, k, n, ringElement, substituent, groups, atomLabels, bondLabels);
}

bool KxScreenQueryHasRingSubstitutionElement(const KxQMolBase& query, int k, int n, int ringElement, int substituent,
                                             unsigned groups, const std::vector<unsigned>& atomLabels,
                                             const std::vector<unsigned>& bondLabels) {
  return HasSubstitutionElement<QueryElements>(query, k, n, ringElement, substituent, groups, atomLabels, bondLabels);
}

bool KxScreenHasRingSubstitutionHetero(const KxMolBase& mol, int k, int n, unsigned groups,
                                       const std::vector<unsigned>& atomLabels,
                                       const std::vector<unsigned>& bondLabels) {
  return HasSubstitutionHetero<MoleculeElements>(mol, k, n, groups, atomLabels, bondLabels);
}

bool KxScreenQueryHasRingSubstitutionHetero(const KxQMolBase& query, int k, int n, unsigned groups,
                                            const std::vector<unsigned>& atomLabels,
                                            const std::vector<unsigned>& bondLabels) {
  return HasSubstitutionHetero<QueryElements>(query, k, n, groups, atomLabels, bondLabels);
}

bool KxScreenHasRingSubstituentElement(const KxMolBase& mol, int k, int n, int c, int d, unsigned groups,
                                       const std::vector<unsigned>& atomLabels,
                                       const std::vector<unsigned>& bondLabels) {
  if (KxIsGridShapedMolecule(mol)) return false;
  return HasSubstituentElement<MoleculeElements>(mol, k, n, c, d, groups, atomLabels, bondLabels);
}

bool KxScreenQueryHasRingSubstituentElement(const KxQMolBase& query, int k, int n, int c, int d, unsigned groups,
                                            const std::vector<unsigned>& atomLabels,
                                            const std::vector<unsigned>& bondLabels) {
  return HasSubstituentElement<QueryElements>(query, k, n, c, d, groups, atomLabels, bondLabels);
}

}  // namespace KxChem
