// How the rings of one size are substituted, for the MDL screen: the ring distance of two atoms
// of a ring group (1 ortho, 2 meta, 3 para), the count of substituted pairs at a distance, and
// whether such pairs carry given elements or heteroatoms, each element test with a query twin.
//
// Every test reads the ring groups that KxScreenLabelRingGroups wrote for the same structure and
// ring size just before: groups the number of groups, atomLabels and bondLabels its labels; no
// group gives 0 or false at once. A substituted atom of a group is one whose heavy degree is not
// 2: a substituted position or a fusion or bridgehead atom. When a group is one ring (as many
// atoms as n), neighbours inside the group are not looked at as substituents.
//
// The pair count and the pair test run on a molecule or a query's own graph alike. The query
// twins read elements from the trees: an element test needs the tree to fix the element, the
// hetero test to accept only elements other than hydrogen and carbon (recursive patterns looked
// into). Each pair costs a breadth-first search over its group's bonds (two for the para rule),
// so the tests are quadratic in the substituted atoms of a group.
//
// A screen asks a dozen of these tests of one labelling: KxScreenRingSubstitution gathers the
// groups and the walkable bonds once and keeps every pair's ring distance for all of them. The
// free functions answer the same, each through a KxScreenRingSubstitution of its own.
#pragma once

#include <memory>
#include <vector>

namespace KxChem {

class KxAtomBase;
class KxMolBase;
class KxQMolBase;

// Whether a and b of group `group` are k bonds apart on its bonds: the shortest path between
// them has k bonds or, for k >= 3 in rings of 6 or more, it is shorter and the shortest way that
// avoids its bonds has k (positions para across a fused ring).
bool KxScreenIsAtRingDistance(const KxAtomBase& a, const KxAtomBase& b, unsigned group, int n, int k,
                              const std::vector<unsigned>& bondLabels);

// Pairs of substituted atoms of one group at ring distance k, summed over the groups.
unsigned KxScreenCountRingSubstitutionPairs(const KxMolBase& mol, int k, int n, unsigned groups,
                                            const std::vector<unsigned>& atomLabels,
                                            const std::vector<unsigned>& bondLabels);
bool KxScreenHasRingSubstitutionPair(const KxMolBase& mol, int k, int n, unsigned groups,
                                     const std::vector<unsigned>& atomLabels, const std::vector<unsigned>& bondLabels);

// A group atom of element ringElement and a substituted group atom k apart, the latter with a
// neighbour of element substituent.
bool KxScreenHasRingSubstitutionElement(const KxMolBase& mol, int k, int n, int ringElement, int substituent,
                                        unsigned groups, const std::vector<unsigned>& atomLabels,
                                        const std::vector<unsigned>& bondLabels);
bool KxScreenQueryHasRingSubstitutionElement(const KxQMolBase& query, int k, int n, int ringElement, int substituent,
                                             unsigned groups, const std::vector<unsigned>& atomLabels,
                                             const std::vector<unsigned>& bondLabels);

// Two substituted atoms k apart, each with a heteroatom neighbour.
bool KxScreenHasRingSubstitutionHetero(const KxMolBase& mol, int k, int n, unsigned groups,
                                       const std::vector<unsigned>& atomLabels,
                                       const std::vector<unsigned>& bondLabels);
bool KxScreenQueryHasRingSubstitutionHetero(const KxQMolBase& query, int k, int n, unsigned groups,
                                            const std::vector<unsigned>& atomLabels,
                                            const std::vector<unsigned>& bondLabels);

// Two substituted atoms k apart with neighbours of elements c and d, one each, either way round.
// Always false for a grid-shaped molecule (KxIsGridShapedMolecule); the twin has no grid test.
bool KxScreenHasRingSubstituentElement(const KxMolBase& mol, int k, int n, int c, int d, unsigned groups,
                                       const std::vector<unsigned>& atomLabels,
                                       const std::vector<unsigned>& bondLabels);
bool KxScreenQueryHasRingSubstituentElement(const KxQMolBase& query, int k, int n, int c, int d, unsigned groups,
                                            const std::vector<unsigned>& atomLabels,
                                            const std::vector<unsigned>& bondLabels);

// The tests above for one labelling of mol's ring groups of size n. mol and the labels must
// stay unchanged and outlive it. Not for several threads at once: it keeps what it finds.
class KxScreenRingSubstitution {
 public:
  KxScreenRingSubstitution(const KxMolBase& mol, int n, unsigned groups, const std::vector<unsigned>& atomLabels,
                           const std::vector<unsigned>& bondLabels);
  ~KxScreenRingSubstitution();
  KxScreenRingSubstitution(const KxScreenRingSubstitution&) = delete;
  KxScreenRingSubstitution& operator=(const KxScreenRingSubstitution&) = delete;

  unsigned GroupCount() const;
  bool IsAtRingDistance(const KxAtomBase& a, const KxAtomBase& b, unsigned group, int k);
  unsigned CountPairs(int k);
  bool HasPair(int k);
  // The element tests; the Query forms read the trees, as the query twins above.
  bool HasElement(int k, int ringElement, int substituent);
  bool QueryHasElement(int k, int ringElement, int substituent);
  bool HasHetero(int k);
  bool QueryHasHetero(int k);
  bool HasSubstituentElement(int k, int c, int d);
  bool QueryHasSubstituentElement(int k, int c, int d);

  struct Impl;

 private:
  std::unique_ptr<Impl> m_impl;
};

}  // namespace KxChem
