#include "chem/search/screen_ring_substitution.h"

#include <cstdint>
#include <memory>
#include <utility>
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

// Atoms of one group: a range of an array that all groups of a gathering share.
struct AtomRange {
  const KxAtomBase* const* first = nullptr;
  const KxAtomBase* const* last = nullptr;
  size_t size() const { return size_t(last - first); }
  const KxAtomBase* const* begin() const { return first; }
  const KxAtomBase* const* end() const { return last; }
  const KxAtomBase* operator[](size_t i) const { return first[i]; }
};

struct Group {
  AtomRange atoms;        // in atom order
  AtomRange substituted;  // heavy degree not 2, in atom order
};

// The groups 1 to count, gathered in one pass over the atoms (index 0 unused) and laid out
// group after group in two arrays, so that a gathering allocates the same few blocks however
// many atoms its groups hold.
class Groups {
 public:
  Groups(const KxMolBase& mol, unsigned count, const Labels& atomLabels) : m_groups(count + 1) {
    const KxHasHvyDegree plainRingAtom(2);
    std::vector<std::pair<unsigned, const KxAtomBase*>> labelled;  // label, atom; bit 31 of label: substituted
    labelled.reserve(mol.NumAtoms());
    std::vector<uint32_t> atomStart(count + 2, 0), substitutedStart(count + 2, 0);
    for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) {
      const unsigned label = LabelOf(atomLabels, a->GetIdx());
      if (label == 0 || label > count) continue;
      const bool substituted = !plainRingAtom(**a);
      labelled.emplace_back(label | (substituted ? kSubstituted : 0u), *a);
      ++atomStart[label + 1];
      if (substituted) ++substitutedStart[label + 1];
    }
    for (unsigned g = 1; g <= count; ++g) {
      atomStart[g + 1] += atomStart[g];
      substitutedStart[g + 1] += substitutedStart[g];
    }
    m_atoms.resize(labelled.size());
    m_substituted.resize(substitutedStart[count + 1]);
    std::vector<uint32_t> atomFill(atomStart), substitutedFill(substitutedStart);
    for (const auto& [tagged, atom] : labelled) {
      const unsigned label = tagged & ~kSubstituted;
      m_atoms[atomFill[label]++] = atom;
      if (tagged & kSubstituted) m_substituted[substitutedFill[label]++] = atom;
    }
    for (unsigned g = 1; g <= count; ++g) {
      m_groups[g].atoms = {m_atoms.data() + atomStart[g], m_atoms.data() + atomStart[g + 1]};
      m_groups[g].substituted = {m_substituted.data() + substitutedStart[g],
                                 m_substituted.data() + substitutedStart[g + 1]};
    }
  }
  Groups(const Groups&) = delete;
  Groups& operator=(const Groups&) = delete;

  const Group& operator[](unsigned g) const { return m_groups[g]; }

 private:
  static constexpr unsigned kSubstituted = 1u << 31;

  std::vector<const KxAtomBase*> m_atoms, m_substituted;
  std::vector<Group> m_groups;
};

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
    // One reference captured, so that the std::function keeps it in place instead of allocating.
    const struct {
      const RingDistance* self;
      const KxAtomBase *a, *b;
      unsigned group;
    } ask{this, &a, &b, group};
    return KxScreenRingScopeAnswer(*mol, m_key, [&ask] { return ask.self->Find(*ask.a, *ask.b, ask.group); });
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
  const Groups groups(mol, count, atomLabels);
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
  const Groups groups(mol, count, atomLabels);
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
