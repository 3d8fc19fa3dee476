/*
 * Copies a molecule's n-membered rings into two flat arrays, then answers fragment queries by
 * comparing numbers. The constructor walks the ring list once and sets m_fromRings only after the
 * last ring, so an early return leaves it false, and Has then ignores the partly filled arrays and
 * asks the fragment search. Otherwise Has tries each stored cycle from every start in both
 * directions through Reads.
 */
#include "chem/search/screen_ring_fragments.h"

#include "chem/model/atom_bond_set.h"
#include "chem/model/mol_base.h"
#include "chem/search/match_target.h"
#include "chem/search/screen_fragment_tests.h"
#include "chem/search/screen_ring_search.h"
#include "chem/search/screen_view_walks.h"
#include "system/iter_handle.h"

namespace KxChem {
namespace {

using KxSystem::KxIter;

// Bond codes sit at the odd positions; Reads shifts a 32-bit mask by them, so a code outside 0 to
// 31 must not get that far.
bool CodesFit(const std::vector<int>& ring) {
  for (size_t i = 1; i < ring.size(); i += 2)
    if (ring[i] < 0 || ring[i] >= 32) return false;
  return true;
}

}  // namespace

KxScreenRingFragments::KxScreenRingFragments(const KxMolBase& mol, int n, const std::vector<bool>& atomSet)
    : m_mol(mol), m_atomSet(atomSet), m_n(n < 0 ? 0u : unsigned(n)) {
  if (n < KxScreenMinRingSize || n > KxScreenMaxRingSize) return;
  bool cut = false;
  KxIter<KxAtomBondSet> rings(KxScreenRingIterator(mol, n, &cut));
  if (cut) return;
  const KxMatchTargetView* view = KxFindMatchTargetView(mol);
  // Each ring atom's place round the cycle being read, by atom index (-1 off it).
  std::vector<int32_t> place(mol.GetMaxAtomIdx(), -1);
  for (; rings; ++rings) {
    const std::vector<KxAtomBase*>& atoms = rings->GetAtomVector();
    if (atoms.size() != m_n) return;
    bool inside = true;
    for (const KxAtomBase* atom : atoms) {
      const unsigned idx = atom->GetIdx();
      inside = inside && idx < atomSet.size() && atomSet[idx] && idx < place.size();
    }
    // A ring partly outside the set can't hold a match, so it is dropped before its chords could
    // force the fallback.
    if (!inside) continue;
    for (unsigned i = 0; i < m_n; ++i) place[atoms[i]->GetIdx()] = int32_t(i);
    const size_t first = m_edges.size();
    m_edges.resize(first + m_n);
    bool chord = false;
    for (unsigned i = 0; i < m_n && !chord; ++i) {
      m_elements.push_back(atoms[i]->GetAtomicNum());
      const unsigned next = (i + 1) % m_n, prev = (i + m_n - 1) % m_n;
      Edge& edge = m_edges[first + i];
      KxScreenVisitBonds(view, *atoms[i], [&](const KxBondBase& bond, const KxAtomBase& nbr) {
        const unsigned idx = nbr.GetIdx();
        const int32_t p = idx < place.size() ? place[idx] : -1;
        // The bond back to prev is recorded when prev is visited, as that atom's own edge, so each
        // bond round the cycle is stored once.
        if (p < 0 || unsigned(p) == prev || unsigned(p) == i) return;
        if (unsigned(p) != next) {
          chord = true;
          return;
        }
        if (!bond.IsInRing()) return;
        edge.ring = true;
        edge.aromatic = edge.aromatic || bond.IsAromatic();
        if (bond.GetOrder() < 32) edge.orders |= uint32_t{1} << bond.GetOrder();
      });
    }
    // Clears only this ring's entries; a leftover place would make a later ring's neighbour look
    // like a chord.
    for (const KxAtomBase* atom : atoms) place[atom->GetIdx()] = -1;
    if (chord) return;
  }
  m_fromRings = true;
}

bool KxScreenRingFragments::Has(const std::vector<int>& ring) const {
  if (!m_fromRings || ring.size() != 2 * size_t{m_n} || !CodesFit(ring))
    return KxScreenHasRingFragmentInAtomSet(m_mol, ring, m_atomSet);
  const bool allowance = KxScreenAromaticAllowance(ring);
  for (size_t at = 0; at < m_elements.size(); at += m_n)
    for (unsigned start = 0; start < m_n; ++start)
      if (Reads(&m_elements[at], &m_edges[at], start, true, ring, allowance) ||
          Reads(&m_elements[at], &m_edges[at], start, false, ring, allowance))
        return true;
  return false;
}

// Whether the cycle read from start, forward or back, is the fragment. As in the search, the
// first bond takes an aromatic bond for any non-zero code.
bool KxScreenRingFragments::Reads(const uint32_t* elements, const Edge* edges, unsigned start, bool forward,
                                  const std::vector<int>& ring, bool allowance) const {
  unsigned p = start;
  for (unsigned i = 0; i < m_n; ++i) {
    if (elements[p] != static_cast<unsigned>(ring[2 * i])) return false;
    const unsigned next = forward ? (p + 1) % m_n : (p + m_n - 1) % m_n;
    // Edge i joins atoms i and i + 1, so a backward step uses the edge of the atom it reaches:
    // with n = 6, going from 0 to 5 reads edge 5.
    const Edge& edge = edges[forward ? p : next];
    const int code = ring[2 * i + 1];
    if (!edge.ring) return false;
    // Code 0 takes any ring bond; code 2 needs bit 2 of orders, unless the bond is aromatic and
    // this is the first bond or allowance holds.
    if (code != 0 && !(edge.orders >> code & 1) && !((i == 0 || allowance) && edge.aromatic)) return false;
    p = next;
  }
  return true;
}

}  // namespace KxChem
