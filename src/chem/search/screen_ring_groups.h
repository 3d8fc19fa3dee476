// How atoms sit on rings, for the screens: ring atoms shared by several rings (fusion and
// bridgehead atoms), atoms of an element attached to a ring by a bond of an order, and the
// connected groups that the n-membered rings of a structure form, which the ring substitution
// tests walk.
//
// The fusion counts and the group labelling run on a molecule or on a query's own graph alike
// (the query's ring flags as its preparation perceived them); the attachment counts have query
// twins that count only atoms whose tree fixes the element and bonds whose tree fixes the order.
// None of them uses the cycle searches, so none is ever cut.
#pragma once

#include <cstdint>
#include <vector>

namespace KxChem {

class KxMolBase;
class KxQMolBase;

// Ring atoms with at least three (four) ring bonds.
unsigned KxScreenCountAtomsWith3RingBonds(const KxMolBase& mol);
unsigned KxScreenCountAtomsWith4RingBonds(const KxMolBase& mol);

// Atoms of element e joined by a bond of the order to a ring atom that keeps at least two ring
// bonds besides that bond (KxScreenHasExoBond). With n not 0 the ring atom must lie on an
// n-membered ring: 0 without marking anything else when there is none.
unsigned KxScreenCountExoElement(const KxMolBase& mol, int element, int order, int n);
unsigned KxScreenQueryCountExoElement(const KxQMolBase& query, int element, int order, int n);
// The same with the atoms of the n-membered rings supplied (by atom index; read only when n is
// not 0), as the callers mark them once for several counts.
unsigned KxScreenCountExoElementInSet(const KxMolBase& mol, int element, int order, int n,
                                      const std::vector<bool>& ringAtoms);
unsigned KxScreenQueryCountExoElementInSet(const KxQMolBase& query, int element, int order, int n,
                                           const std::vector<bool>& ringAtoms);

// The two molecule counts above for any element, order and atoms, from mol's exocyclic bonds
// gathered once. mol must stay unchanged and outlive it.
class KxScreenExoElements {
 public:
  explicit KxScreenExoElements(const KxMolBase& mol);
  // KxScreenCountExoElementInSet(mol, element, order, n, ringAtoms).
  unsigned Count(int element, int order, int n, const std::vector<bool>& ringAtoms) const;

 private:
  // An atom, its atomic number, and the order of a bond that leaves a ring through ringAtom.
  struct Exo {
    uint32_t atom, element, order, ringAtom;
  };
  std::vector<Exo> m_exo;  // atom after atom in atom order
};

// KxLabelRingSystems(mol, labels), reading the flat view of a match target scope on mol where
// there is one: the same labels, as the view gives atoms and bonds in the molecule's orders.
unsigned KxScreenLabelRingSystems(const KxMolBase& mol, unsigned* labels);

// Numbers the ring groups of size n, the connected pieces that the atoms and bonds marked by
// KxScreenCollectRingsOfSize form, 1-based in order of discovery, and returns their number.
// atomLabels (by atom index, GetMaxAtomIdx entries) get the group of each atom, 0 outside
// groups; bondLabels (by bond index, GetMaxBondIdx entries) the group of each ring bond whose
// two atoms share a group, else 0. Both are zeroed first. Two fused six-rings form one group,
// two six-rings joined by a chain two. The walk keeps its own stack.
unsigned KxScreenLabelRingGroups(const KxMolBase& mol, int n, std::vector<unsigned>& atomLabels,
                                 std::vector<unsigned>& bondLabels);

}  // namespace KxChem
