// A molecule's atoms and bonds read once into flat arrays, for the screen's own walks over one
// molecule (its graph shape, its pattern walks, its fragment tests) without an iterator per step.
//
// Atoms are numbered 0..n-1 in GetAtoms order; each keeps its pointer, index, atomic number, ring
// flag and heavy degree, and its arcs in GetBonds order, an arc being the neighbour's number and
// the bond's number (bonds numbered 0..m-1 in the order their lower-numbered atoms list them); each
// bond keeps its order, aromatic flag and ring flag. All are read once through the molecule's own
// accessors, and the atom's element, aromatic and ring flags and the bond's order, aromatic and
// ring flags are also packed into one label each (AtomLabel, BondLabel). Only a graph of plain
// bonds is read: one with a bond to itself, without an atom at either end, seen from one end only,
// or beside another bond on the same two atoms, or with an atom index not below GetMaxAtomIdx, is
// not plain, and then holds nothing.
//
// Threads: read-only once made.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace KxChem {

class KxAtomBase;
class KxBondBase;
class KxMolBase;

class KxScreenPlainGraph {
 public:
  KxScreenPlainGraph() = default;
  explicit KxScreenPlainGraph(const KxMolBase& mol);

  bool IsPlain() const { return m_plain; }
  uint32_t NumAtoms() const { return static_cast<uint32_t>(m_elements.size()); }
  uint32_t NumBonds() const { return m_bonds; }
  // Whether three atoms are bonded pairwise.
  bool HasTriangle() const { return m_triangle; }
  uint32_t Element(uint32_t atom) const { return m_elements[atom]; }
  // The molecule's atom, valid while the molecule is.
  const KxAtomBase* Atom(uint32_t atom) const { return m_atoms[atom]; }
  uint32_t Idx(uint32_t atom) const { return m_atomIdx[atom]; }
  bool AtomInRing(uint32_t atom) const { return m_atomRing[atom] != 0; }
  uint32_t HvyDegree(uint32_t atom) const { return m_hvyDegrees[atom]; }
  uint32_t Degree(uint32_t atom) const { return m_arcStart[atom + 1] - m_arcStart[atom]; }
  const uint32_t* NbrsBegin(uint32_t atom) const { return m_nbrs.data() + m_arcStart[atom]; }
  const uint32_t* NbrsEnd(uint32_t atom) const { return m_nbrs.data() + m_arcStart[atom + 1]; }
  // The bond number of each arc, beside NbrsBegin.
  const uint32_t* ArcBondsBegin(uint32_t atom) const { return m_arcBonds.data() + m_arcStart[atom]; }
  // The bond's two atoms, the lower-numbered first.
  const std::pair<uint32_t, uint32_t>& BondEnds(uint32_t bond) const { return m_bondEnds[bond]; }
  uint32_t BondOrder(uint32_t bond) const { return m_bondOrders[bond]; }
  bool BondAromatic(uint32_t bond) const { return (m_bondFlags[bond] & kAromaticBond) != 0; }
  bool BondInRing(uint32_t bond) const { return (m_bondFlags[bond] & kRingBond) != 0; }
  // The atoms of element z in number order, for z below kIndexedElements; false above it and on
  // a graph that is not plain. NumElementAtoms, on a plain graph, counts them (all atoms above).
  static constexpr uint32_t kIndexedElements = 128;
  bool ElementAtoms(uint32_t z, const uint32_t*& begin, const uint32_t*& end) const;
  uint32_t NumElementAtoms(uint32_t z) const {
    return z < kIndexedElements ? m_elementStart[z + 1] - m_elementStart[z] : NumAtoms();
  }
  // Whether, on a plain graph, some atom has each element below kIndexedElements whose bit is set
  // (bit z % 64 of word z / 64).
  bool HasElements(const uint64_t (&elements)[2]) const {
    return (elements[0] & ~m_elementBits[0]) == 0 && (elements[1] & ~m_elementBits[1]) == 0;
  }

  // An atom's label, 4 z + 2 aromatic + in ring, and a bond's, 4 order + 2 aromatic + in ring,
  // each below its bound when LabelsFit (every element below 128 and every order below 8).
  static constexpr uint32_t kAtomLabels = 512, kBondLabels = 32;
  bool LabelsFit() const { return m_labelsFit; }
  // The label of an atom or bond of any molecule, read through its accessors: kAtomLabels
  // (kBondLabels) when it fits no table.
  static uint32_t AtomLabelOf(const KxAtomBase& atom);
  static uint32_t BondLabelOf(const KxBondBase& bond);
  uint32_t AtomLabel(uint32_t atom) const { return m_atomLabels[atom]; }
  uint32_t BondLabel(uint32_t bond) const { return m_bondLabels[bond]; }
  // Whether some atom's label is in a table of kAtomLabels bits (words of 64).
  bool HasAtomLabelIn(const uint64_t* table) const {
    for (uint32_t w = 0; w < kAtomLabels / 64; ++w)
      if (table[w] & m_presentLabels[w]) return true;
    return false;
  }

  // An atom's neighbours of the tracked elements C, N, O, S, F, P, Cl and Br, counted in the
  // 4-bit fields of a word in that order, each count capped at 7 (KxScreenAddElementCount).
  uint32_t NbrElementCounts(uint32_t atom) const { return m_nbrCounts[atom]; }

 private:
  static constexpr uint8_t kAromaticBond = 1, kRingBond = 2;

  bool m_plain = false;
  bool m_triangle = false;
  bool m_labelsFit = false;
  uint32_t m_bonds = 0;
  std::vector<uint32_t> m_elements;
  std::vector<const KxAtomBase*> m_atoms;
  std::vector<uint32_t> m_atomIdx;
  std::vector<uint8_t> m_atomRing;
  std::vector<uint32_t> m_hvyDegrees;
  std::vector<std::pair<uint32_t, uint32_t>> m_bondEnds;
  std::vector<uint32_t> m_bondOrders;
  std::vector<uint8_t> m_bondFlags;
  std::vector<uint32_t> m_arcStart;  // n + 1 offsets into the arcs
  std::vector<uint32_t> m_nbrs;
  std::vector<uint32_t> m_arcBonds;
  std::vector<uint32_t> m_elementStart;  // kIndexedElements + 1 offsets into m_byElement
  uint64_t m_elementBits[2] = {};
  std::vector<uint32_t> m_byElement;
  std::vector<uint32_t> m_nbrCounts;
  std::vector<uint32_t> m_atomLabels;
  // The atom labels present, a bit each (those that fit).
  uint64_t m_presentLabels[kAtomLabels / 64] = {};
  std::vector<uint32_t> m_bondLabels;
};

// counts with one more of element z (unchanged for an element not tracked, or a count at 7).
uint32_t KxScreenAddElementCount(uint32_t counts, uint32_t z);
// Whether every count of have is at least the same element's count in need.
inline bool KxScreenElementCountsCover(uint32_t have, uint32_t need) {
  // Each field's top bit, set in have, survives the subtraction exactly when have's count is not
  // below need's (both at most 7).
  return (((have | 0x88888888u) - need) & 0x88888888u) == 0x88888888u;
}

}  // namespace KxChem
