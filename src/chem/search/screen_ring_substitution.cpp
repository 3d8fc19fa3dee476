#include "chem/search/screen_ring_substitution.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "chem/model/chem_predicates.h"
#include "chem/model/query_mol.h"
#include "chem/perception/aromaticity.h"
#include "chem/search/expr_analysis.h"
#include "chem/search/match_target.h"
#include "chem/search/screen_element_sets.h"
#include "chem/search/screen_query_parts.h"
#include "chem/search/screen_view_walks.h"
#include "system/iter_handle.h"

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
  Groups(const KxMolBase& mol, const KxMatchTargetView* view, unsigned count, const Labels& atomLabels)
      : m_groups(count + 1) {
    std::vector<std::pair<unsigned, const KxAtomBase*>> labelled;  // label, atom; bit 31 of label: substituted
    labelled.reserve(mol.NumAtoms());
    std::vector<uint32_t> atomStart(count + 2, 0), substitutedStart(count + 2, 0);
    KxScreenVisitAtoms(mol, view, [&](const KxAtomBase& atom, unsigned idx) {
      const unsigned label = LabelOf(atomLabels, idx);
      if (label == 0 || label > count) return;
      const bool substituted = atom.GetHvyDegree() != 2;
      labelled.emplace_back(label | (substituted ? kSubstituted : 0u), &atom);
      ++atomStart[label + 1];
      if (substituted) ++substitutedStart[label + 1];
    });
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

// The ring distance of pairs of one labelling. A pair's ways are breadth-first walks over the
// bonds of its group, taking an atom's neighbours in the order the atom gives them, as
// KxGetShortestPath does: the way found first, whose bonds the para rule blocks, is the same
// one. The walks read a flat copy of the labelled bonds; each pair asked is walked once.
class RingDistance {
 public:
  RingDistance(const KxMolBase& mol, const KxMatchTargetView* view, const Labels& bondLabels, int n)
      : m_atoms(mol.GetMaxAtomIdx()), m_n(n), m_start(m_atoms + 1, 0), m_pred(m_atoms, kNone), m_predBond(m_atoms, 0) {
    // Only bonds with a group label can be walked; the rest are left out of the copy.
    std::vector<uint32_t> order;  // the atoms in atom order, which need not be index order
    order.reserve(m_atoms);
    m_steps.reserve(2 * size_t{mol.NumBonds()});
    const auto step = [&](unsigned from, const KxBondBase* bond, const KxAtomBase& to) {
      const unsigned label = bond ? LabelOf(bondLabels, bond->GetIdx()) : 0;
      if (label == 0 || to.GetIdx() >= m_atoms) return;
      m_steps.push_back({to.GetIdx(), bond->GetIdx(), label});
      ++m_start[from + 1];
    };
    KxScreenVisitAtoms(mol, view, [&](const KxAtomBase& atom, unsigned idx) {
      if (idx >= m_atoms) return;
      order.push_back(idx);
      if (!view) {
        for (KxIter<KxAtomBase> y(atom.GetAtoms()); y; ++y) step(idx, atom.GetBond(*y), **y);
        return;
      }
      // An arc's bond is the atom's bond to that neighbour unless an earlier arc leads there too.
      const KxMatchArc *begin, *end;
      view->Arcs(idx, begin, end);
      for (const KxMatchArc* arc = begin; arc != end; ++arc) {
        if (!arc->nbr) continue;
        const KxBondBase* bond = arc->bond;
        for (const KxMatchArc* before = begin; before != arc; ++before)
          if (before->nbr == arc->nbr) bond = atom.GetBond(arc->nbr);
        step(idx, bond, *arc->nbr);
      }
    });
    // Neighbours were gathered in atom order: place them by index.
    for (unsigned i = 0; i < m_atoms; ++i) m_start[i + 1] += m_start[i];
    if (!m_steps.empty()) {
      std::vector<Step> placed(m_steps.size());
      size_t at = 0;
      for (const uint32_t idx : order)
        for (uint32_t i = m_start[idx]; i < m_start[idx + 1]; ++i) placed[i] = m_steps[at++];
      m_steps.swap(placed);
    }
  }

  bool operator()(const KxAtomBase& a, const KxAtomBase& b, unsigned group, int k) {
    if (a.GetParent() == nullptr) return false;
    Known& known = Find(a.GetIdx(), b.GetIdx(), group);
    if (known.first < 0) known.first = int32_t(Walk(a.GetIdx(), b.GetIdx(), group, false));
    const int32_t want = k + 1;
    if (known.first == want) return true;
    if (known.first == 0 || known.first > want || k < 3 || m_n < 6) return false;
    // A fused ring offers a shorter way: the positions are para when the way round avoiding it
    // has k bonds.
    if (known.second < 0) {
      Walk(a.GetIdx(), b.GetIdx(), group, true);
      for (const uint32_t bond : m_path) m_blocked.push_back(bond);
      known.second = int32_t(Walk(a.GetIdx(), b.GetIdx(), group, false));
      m_blocked.clear();
    }
    return known.second == want;
  }

 private:
  static constexpr uint32_t kNone = UINT32_MAX;

  struct Step {
    uint32_t to, bond, label;
  };
  // Path lengths in atoms (0: no way), -1 until walked.
  struct Known {
    int32_t first = -1, second = -1;
  };
  struct Slot {
    uint32_t a = 0, b = 0, group = 0;
    bool used = false;
    Known known;
  };

  // The atoms of the way from a to b over the group's bonds that avoid m_blocked (0 when there is
  // none); with keepPath its bonds go to m_path.
  size_t Walk(uint32_t a, uint32_t b, unsigned group, bool keepPath) {
    if (a >= m_atoms) return 0;
    // Each atom is queued at most once.
    m_queue.reserve(m_atoms);
    m_queue.assign(1, a);
    m_pred[a] = a;
    size_t length = 0;
    for (size_t head = 0; head < m_queue.size() && length == 0; ++head) {
      const uint32_t s = m_queue[head];
      if (s == b) {
        length = 1;
        for (uint32_t p = s; p != a; p = m_pred[p]) ++length;
        break;
      }
      for (uint32_t i = m_start[s]; i < m_start[s + 1]; ++i) {
        const Step& step = m_steps[i];
        if (m_pred[step.to] != kNone || step.label != group || IsBlocked(step.bond)) continue;
        m_pred[step.to] = s;
        m_predBond[step.to] = step.bond;
        m_queue.push_back(step.to);
      }
    }
    if (keepPath) {
      m_path.clear();
      if (length > 0)
        for (uint32_t p = b; p != a; p = m_pred[p]) m_path.push_back(m_predBond[p]);
    }
    for (const uint32_t q : m_queue) m_pred[q] = kNone;
    return length;
  }

  bool IsBlocked(uint32_t bond) const {
    for (const uint32_t x : m_blocked)
      if (x == bond) return true;
    return false;
  }

  // The answers kept for a pair, in an open table (a power of two of slots, at most half full).
  Known& Find(uint32_t a, uint32_t b, unsigned group) {
    if (2 * (m_used + 1) > m_slots.size()) Grow();
    size_t i = Hash(a, b, group) & (m_slots.size() - 1);
    for (; m_slots[i].used; i = (i + 1) & (m_slots.size() - 1))
      if (m_slots[i].a == a && m_slots[i].b == b && m_slots[i].group == group) return m_slots[i].known;
    m_slots[i].used = true;
    m_slots[i].a = a;
    m_slots[i].b = b;
    m_slots[i].group = group;
    ++m_used;
    return m_slots[i].known;
  }
  static size_t Hash(uint32_t a, uint32_t b, unsigned group) {
    uint64_t h = (uint64_t{a} << 32 | b) * 0x9e3779b97f4a7c15ull ^ group;
    return size_t(h ^ (h >> 31));
  }
  void Grow() {
    std::vector<Slot> grown(m_slots.empty() ? 64 : 2 * m_slots.size());
    for (const Slot& slot : m_slots) {
      if (!slot.used) continue;
      size_t j = Hash(slot.a, slot.b, slot.group) & (grown.size() - 1);
      while (grown[j].used) j = (j + 1) & (grown.size() - 1);
      grown[j] = slot;
    }
    m_slots.swap(grown);
  }

  unsigned m_atoms;
  int m_n;
  std::vector<uint32_t> m_start;  // by atom index, into m_steps
  std::vector<Step> m_steps;
  std::vector<uint32_t> m_pred, m_predBond, m_queue, m_path, m_blocked;
  std::vector<Slot> m_slots;
  size_t m_used = 0;
};

// Whether some neighbour of atom passes test; in a group that is one ring, neighbours inside the
// group are passed over.
template <class Test>
bool AnyNeighbour(const KxMatchTargetView* view, const KxAtomBase& atom, const Group& group, unsigned label, int n,
                  const Labels& atomLabels, Test test) {
  const bool oneRing = group.atoms.size() == static_cast<size_t>(n);
  return !KxVisitNeighbours(view, atom, [&](const KxAtomBase& y) {
    return (oneRing && LabelOf(atomLabels, y.GetIdx()) == label) || !test(y);
  });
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


}  // namespace

struct KxScreenRingSubstitution::Impl {
  Impl(const KxMolBase& m, int size, unsigned groupCount, const Labels& atomLabelsIn, const Labels& bondLabels)
      : mol(m), n(size), count(groupCount), atomLabels(atomLabelsIn), view(KxFindMatchTargetView(m)),
        groups(m, view, count, atomLabels), atDistance(m, view, bondLabels, size) {}

  struct Pair {
    unsigned g;
    const KxAtomBase* s1;
    const KxAtomBase* s2;
  };

  // The pairs of substituted atoms of a group (s1 first in atom order) at ring distance k, group
  // by group, found on the first ask: each distance is asked by a dozen tests.
  const std::vector<Pair>& PairsAt(int k) {
    auto found = pairs.find(k);
    if (found != pairs.end()) return found->second;
    std::vector<Pair>& at = pairs[k];
    for (unsigned g = 1; g <= count; ++g) {
      const auto& s = groups[g].substituted;
      for (size_t i = 0; i < s.size(); ++i)
        for (size_t j = i + 1; j < s.size(); ++j)
          if (atDistance(*s[i], *s[j], g, k)) at.push_back({g, s[i], s[j]});
    }
    return at;
  }

  // Calls visit(group, g, s1, s2) for the pairs at ring distance k until it answers true;
  // answers whether one did.
  template <class Visit>
  bool AnyPair(int k, Visit visit) {
    for (const Pair& p : PairsAt(k))
      if (visit(groups[p.g], p.g, *p.s1, *p.s2)) return true;
    return false;
  }

  template <class Elements>
  bool HasElement(int k, int ringElement, int substituent) {
    for (unsigned g = 1; g <= count; ++g) {
      ringAtoms.clear();
      for (const KxAtomBase* a : groups[g].atoms)
        if (Elements::Is(*a, ringElement)) ringAtoms.push_back(a);
      if (ringAtoms.empty()) continue;
      const auto carries = [&](const KxAtomBase& y) { return Elements::Is(y, substituent); };
      for (const KxAtomBase* s : groups[g].substituted)
        for (const KxAtomBase* r : ringAtoms)
          if (atDistance(*s, *r, g, k) && AnyNeighbour(view, *s, groups[g], g, n, atomLabels, carries)) return true;
    }
    return false;
  }

  template <class Elements>
  bool HasHetero(int k) {
    return AnyPair(k, [&](const Group& group, unsigned g, const KxAtomBase& s1, const KxAtomBase& s2) {
      return AnyNeighbour(view, s1, group, g, n, atomLabels, Elements::Hetero) &&
             AnyNeighbour(view, s2, group, g, n, atomLabels, Elements::Hetero);
    });
  }

  template <class Elements>
  bool HasSubstituentElement(int k, int c, int d) {
    return AnyPair(k, [&](const Group& group, unsigned g, const KxAtomBase& s1, const KxAtomBase& s2) {
      return AnyNeighbour(view, s1, group, g, n, atomLabels, [&](const KxAtomBase& x) {
        int32_t ex;
        if (!Elements::Fixed(x, ex)) return false;
        return AnyNeighbour(view, s2, group, g, n, atomLabels, [&](const KxAtomBase& y) {
          int32_t ey;
          return Elements::Fixed(y, ey) && ((ex == c && ey == d) || (ex == d && ey == c));
        });
      });
    });
  }

  // The atomic numbers of atom's neighbours as AnyNeighbour passes them, bit e for e below 63
  // and bit 63 for the rest, found on the first ask: the element-pair tests ask each
  // substituted atom's neighbours for seven pairs at each distance.
  uint64_t NeighbourElements(const KxAtomBase& atom, const Group& group, unsigned g) {
    const unsigned idx = atom.GetIdx();
    if (idx >= elements.size()) elements.resize(mol.GetMaxAtomIdx() > idx ? mol.GetMaxAtomIdx() : idx + 1, kUnknown);
    if (elements[idx] == kUnknown) {
      uint64_t mask = 0;
      AnyNeighbour(view, atom, group, g, n, atomLabels, [&](const KxAtomBase& y) {
        mask |= uint64_t{1} << std::min(y.GetAtomicNum(), 63u);
        return false;
      });
      elements[idx] = mask;
    }
    return elements[idx];
  }

  // HasSubstituentElement<MoleculeElements> for c and d below 63, from the neighbours' elements.
  bool HasSubstituentElementByMask(int k, int c, int d) {
    const uint64_t bc = uint64_t{1} << c, bd = uint64_t{1} << d;
    return AnyPair(k, [&](const Group& group, unsigned g, const KxAtomBase& s1, const KxAtomBase& s2) {
      const uint64_t m1 = NeighbourElements(s1, group, g), m2 = NeighbourElements(s2, group, g);
      return ((m1 & bc) && (m2 & bd)) || ((m1 & bd) && (m2 & bc));
    });
  }

  // The grid test reads the whole molecule: asked once, for the first element-pair test.
  bool GridShaped() {
    if (grid < 0) grid = KxIsGridShapedMolecule(mol) ? 1 : 0;
    return grid == 1;
  }

  const KxMolBase& mol;
  int n;
  unsigned count;
  const Labels& atomLabels;
  const KxMatchTargetView* view;
  Groups groups;
  RingDistance atDistance;
  std::map<int, std::vector<Pair>> pairs;
  std::vector<const KxAtomBase*> ringAtoms;
  static constexpr uint64_t kUnknown = ~uint64_t{0};  // not found yet (a full mask is only found again)
  std::vector<uint64_t> elements;
  int grid = -1;
};

KxScreenRingSubstitution::KxScreenRingSubstitution(const KxMolBase& mol, int n, unsigned groups,
                                                   const std::vector<unsigned>& atomLabels,
                                                   const std::vector<unsigned>& bondLabels)
    : m_impl(new Impl(mol, n, groups, atomLabels, bondLabels)) {}

KxScreenRingSubstitution::~KxScreenRingSubstitution() = default;

unsigned KxScreenRingSubstitution::GroupCount() const { return m_impl->count; }

bool KxScreenRingSubstitution::IsAtRingDistance(const KxAtomBase& a, const KxAtomBase& b, unsigned group, int k) {
  return m_impl->atDistance(a, b, group, k);
}

unsigned KxScreenRingSubstitution::CountPairs(int k) { return static_cast<unsigned>(m_impl->PairsAt(k).size()); }

bool KxScreenRingSubstitution::HasPair(int k) { return !m_impl->PairsAt(k).empty(); }

bool KxScreenRingSubstitution::HasElement(int k, int ringElement, int substituent) {
  return m_impl->HasElement<MoleculeElements>(k, ringElement, substituent);
}

bool KxScreenRingSubstitution::QueryHasElement(int k, int ringElement, int substituent) {
  return m_impl->HasElement<QueryElements>(k, ringElement, substituent);
}

bool KxScreenRingSubstitution::HasHetero(int k) { return m_impl->HasHetero<MoleculeElements>(k); }

bool KxScreenRingSubstitution::QueryHasHetero(int k) { return m_impl->HasHetero<QueryElements>(k); }

bool KxScreenRingSubstitution::HasSubstituentElement(int k, int c, int d) {
  if (m_impl->GridShaped()) return false;
  if (c >= 0 && c < 63 && d >= 0 && d < 63) return m_impl->HasSubstituentElementByMask(k, c, d);
  return m_impl->HasSubstituentElement<MoleculeElements>(k, c, d);
}

bool KxScreenRingSubstitution::QueryHasSubstituentElement(int k, int c, int d) {
  return m_impl->HasSubstituentElement<QueryElements>(k, c, d);
}

bool KxScreenIsAtRingDistance(const KxAtomBase& a, const KxAtomBase& b, unsigned group, int n, int k,
                              const std::vector<unsigned>& bondLabels) {
  const KxMolBase* mol = a.GetParent();
  if (!mol) return false;
  const Labels noAtoms;
  return KxScreenRingSubstitution(*mol, n, 0, noAtoms, bondLabels).IsAtRingDistance(a, b, group, k);
}

unsigned KxScreenCountRingSubstitutionPairs(const KxMolBase& mol, int k, int n, unsigned groups,
                                            const std::vector<unsigned>& atomLabels,
                                            const std::vector<unsigned>& bondLabels) {
  return groups == 0 ? 0 : KxScreenRingSubstitution(mol, n, groups, atomLabels, bondLabels).CountPairs(k);
}

bool KxScreenHasRingSubstitutionPair(const KxMolBase& mol, int k, int n, unsigned groups,
                                     const std::vector<unsigned>& atomLabels, const std::vector<unsigned>& bondLabels) {
  return groups != 0 && KxScreenRingSubstitution(mol, n, groups, atomLabels, bondLabels).HasPair(k);
}

bool KxScreenHasRingSubstitutionElement(const KxMolBase& mol, int k, int n, int ringElement, int substituent,
                                        unsigned groups, const std::vector<unsigned>& atomLabels,
                                        const std::vector<unsigned>& bondLabels) {
  return groups != 0 &&
         KxScreenRingSubstitution(mol, n, groups, atomLabels, bondLabels).HasElement(k, ringElement, substituent);
}

bool KxScreenQueryHasRingSubstitutionElement(const KxQMolBase& query, int k, int n, int ringElement, int substituent,
                                             unsigned groups, const std::vector<unsigned>& atomLabels,
                                             const std::vector<unsigned>& bondLabels) {
  return groups != 0 && KxScreenRingSubstitution(query, n, groups, atomLabels, bondLabels)
                            .QueryHasElement(k, ringElement, substituent);
}

bool KxScreenHasRingSubstitutionHetero(const KxMolBase& mol, int k, int n, unsigned groups,
                                       const std::vector<unsigned>& atomLabels,
                                       const std::vector<unsigned>& bondLabels) {
  return groups != 0 && KxScreenRingSubstitution(mol, n, groups, atomLabels, bondLabels).HasHetero(k);
}

bool KxScreenQueryHasRingSubstitutionHetero(const KxQMolBase& query, int k, int n, unsigned groups,
                                            const std::vector<unsigned>& atomLabels,
                                            const std::vector<unsigned>& bondLabels) {
  return groups != 0 && KxScreenRingSubstitution(query, n, groups, atomLabels, bondLabels).QueryHasHetero(k);
}

bool KxScreenHasRingSubstituentElement(const KxMolBase& mol, int k, int n, int c, int d, unsigned groups,
                                       const std::vector<unsigned>& atomLabels,
                                       const std::vector<unsigned>& bondLabels) {
  return groups != 0 &&
         KxScreenRingSubstitution(mol, n, groups, atomLabels, bondLabels).HasSubstituentElement(k, c, d);
}

bool KxScreenQueryHasRingSubstituentElement(const KxQMolBase& query, int k, int n, int c, int d, unsigned groups,
                                            const std::vector<unsigned>& atomLabels,
                                            const std::vector<unsigned>& bondLabels) {
  return groups != 0 &&
         KxScreenRingSubstitution(query, n, groups, atomLabels, bondLabels).QueryHasSubstituentElement(k, c, d);
}

}  // namespace KxChem
