// Ring fragments (screen_fragment_tests.h) of one size, asked of a molecule's n-membered rings
// as the ring search keeps them (KxScreenRingIterator) instead of searching once per fragment.
//
// A ring fragment of n atoms lies inside an atom set exactly when one of the molecule's n-cycles
// has every atom in the set and, over its ring bonds, reads as the fragment from one of its atoms
// in one direction. The kept list holds each cycle's atom set once, in one cycle order. That
// covers every cycle when no cycle inside the set has a chord (a bond between two of its atoms
// that are not neighbours round it): only a chord lets a second cycle run over the same atoms.
// Where the list was cut, such a chord exists, or a fragment is not one of n atoms with codes 0
// to 31, the fragment search answers (KxScreenHasRingFragmentInAtomSet) instead.
//
// mol and atomSet must stay unchanged and outlive the object; it only reads them, so several
// threads may each use their own.
#pragma once

#include <cstdint>
#include <vector>

namespace KxChem {

class KxMolBase;

class KxScreenRingFragments {
 public:
  KxScreenRingFragments(const KxMolBase& mol, int n, const std::vector<bool>& atomSet);

  // Whether the kept rings answer fragments of n atoms themselves.
  bool FromRings() const { return m_fromRings; }
  // KxScreenHasRingFragmentInAtomSet(mol, ring, atomSet).
  bool Has(const std::vector<int>& ring) const;

 private:
  // The ring bonds joining two neighbours round a cycle: bit c of orders for each order c below
  // 32, and whether there is one at all and an aromatic one.
  struct Edge {
    uint32_t orders = 0;
    bool ring = false;
    bool aromatic = false;
  };

  bool Reads(const uint32_t* elements, const Edge* edges, unsigned start, bool forward, const std::vector<int>& ring,
             bool allowance) const;

  const KxMolBase& m_mol;
  const std::vector<bool>& m_atomSet;
  unsigned m_n;
  bool m_fromRings = false;
  // n entries per cycle inside the set, in its cycle order; edge i joins atoms i and i + 1 mod n.
  std::vector<uint32_t> m_elements;
  std::vector<Edge> m_edges;
};

}  // namespace KxChem
