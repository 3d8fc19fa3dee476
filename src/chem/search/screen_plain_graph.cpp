/*
 * Turns a molecule into numbered arrays and refuses a graph whose bonds are irregular. ReadArcs
 * gathers atoms and arcs; the constructor then numbers atoms by position, pairs the two arcs of
 * each bond, and only when all of them pair up fills the members and derives labels, element
 * buckets, neighbour counts and the triangle flag. Until then it works on locals, so an early
 * return leaves an empty graph. The static label functions pack a single atom or bond in the same
 * layout without building a graph.
 */
#include "chem/search/screen_plain_graph.h"

#include <algorithm>

#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/mol_base.h"
#include "chem/search/match_target.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

struct Arc {
  const KxAtomBase* nbr;
  const KxBondBase* bond;
};

// The atoms in GetAtoms order and each one's arcs in GetBonds order, from the view of a match
// scope when one is open (it holds the same, read once).
void ReadArcs(const KxMolBase& mol, std::vector<const KxAtomBase*>& atoms, std::vector<uint32_t>& start,
              std::vector<Arc>& arcs) {
  atoms.reserve(mol.NumAtoms());
  start.reserve(size_t{mol.NumAtoms()} + 1);
  arcs.reserve(2 * size_t{mol.NumBonds()});
  start.push_back(0);
  if (const KxMatchTargetView* view = KxFindMatchTargetView(mol)) {
    for (const KxMatchSlot& slot : view->Atoms()) {
      atoms.push_back(slot.atom);
      const KxMatchArc *arc, *end;
      view->Arcs(slot.idx, arc, end);
      for (; arc != end; ++arc) arcs.push_back({arc->nbr, arc->bond});
      start.push_back(static_cast<uint32_t>(arcs.size()));
    }
    return;
  }
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) {
    atoms.push_back(*a);
    for (KxIter<KxBondBase> b(a->GetBonds()); b; ++b) arcs.push_back({b->GetNbr(*a), *b});
    start.push_back(static_cast<uint32_t>(arcs.size()));
  }
}

}  // namespace

// Packs the element and two flags into nine bits: an aromatic ring carbon gives 6 * 4 + 2 + 1 =
// 27. A negative number or one from 128 up gives 512, one past the last label, so a caller must
// test for it before indexing a table.
uint32_t KxScreenPlainGraph::AtomLabelOf(const KxAtomBase& atom) {
  const int z = atom.GetAtomicNum();
  if (z < 0 || uint32_t(z) >= kAtomLabels / 4) return kAtomLabels;
  return (uint32_t(z) << 2) | (atom.IsAromatic() ? 2u : 0u) | (atom.IsInRing() ? 1u : 0u);
}

uint32_t KxScreenPlainGraph::BondLabelOf(const KxBondBase& bond) {
  const unsigned order = bond.GetOrder();
  if (order >= kBondLabels / 4) return kBondLabels;
  return (order << 2) | (bond.IsAromatic() ? 2u : 0u) | (bond.IsInRing() ? 1u : 0u);
}

KxScreenPlainGraph::KxScreenPlainGraph(const KxMolBase& mol) {
  std::vector<const KxAtomBase*> atoms;
  std::vector<uint32_t> start;
  std::vector<Arc> arcs;
  ReadArcs(mol, atoms, start, arcs);
  const uint32_t n = static_cast<uint32_t>(atoms.size());
  // The searches and tests treat an atom beyond GetMaxAtomIdx as unusable.
  std::vector<uint32_t> number(mol.GetMaxAtomIdx(), ~0u);
  for (uint32_t u = 0; u < n; ++u) {
    const unsigned idx = atoms[u]->GetIdx();
    if (idx >= number.size() || number[idx] != ~0u) return;
    number[idx] = u;
  }
  std::vector<uint32_t> nbrs(arcs.size()), arcBonds(arcs.size()), seenBy(n, ~0u);
  uint32_t bonds = 0, matched = 0;
  std::vector<uint32_t> orders;
  std::vector<std::pair<uint32_t, uint32_t>> ends;
  std::vector<uint8_t> flags;
  orders.reserve(arcs.size() / 2);
  ends.reserve(arcs.size() / 2);
  flags.reserve(arcs.size() / 2);
  for (uint32_t u = 0; u < n; ++u)
    for (uint32_t i = start[u]; i < start[u + 1]; ++i) {
      const KxAtomBase* nbr = arcs[i].nbr;
      if (!nbr || nbr == atoms[u] || nbr->GetIdx() >= number.size()) return;
      const uint32_t v = number[nbr->GetIdx()];
      // A second bond to the same neighbour, or a neighbour outside the molecule.
      if (v == ~0u || atoms[v] != nbr || seenBy[v] == u) return;
      // Marking with u itself means the array needs no clearing between atoms: a mark left by an
      // earlier atom never equals the current u.
      seenBy[v] = u;
      nbrs[i] = v;
      // Atoms are visited in number order, so a bond gets its number at its lower end, and v's
      // neighbours are already filled in when the higher end looks for it.
      if (v > u) {
        arcBonds[i] = bonds++;
        ends.push_back({u, v});
        const KxBondBase& bond = *arcs[i].bond;
        orders.push_back(bond.GetOrder());
        flags.push_back(uint8_t((bond.IsAromatic() ? kAromaticBond : 0) | (bond.IsInRing() ? kRingBond : 0)));
        continue;
      }
      // The lower end numbered the bond; it must hold the same bond towards u.
      uint32_t j = start[v];
      while (j < start[v + 1] && nbrs[j] != u) ++j;
      if (j == start[v + 1] || arcs[j].bond != arcs[i].bond) return;
      arcBonds[i] = arcBonds[j];
      ++matched;
    }
  // A bond listed only by its lower end was numbered but never matched. Repeated neighbours were
  // refused above, so equal totals mean each bond has exactly two arcs.
  if (matched != bonds) return;
  m_plain = true;
  m_bonds = bonds;
  m_bondOrders = std::move(orders);
  m_bondEnds = std::move(ends);
  m_bondFlags = std::move(flags);
  m_elements.resize(n);
  m_atoms = atoms;
  m_atomIdx.resize(n);
  m_atomRing.resize(n);
  m_hvyDegrees.resize(n);
  m_elementStart.assign(kIndexedElements + 1, 0);
  for (uint32_t u = 0; u < n; ++u) {
    m_elements[u] = atoms[u]->GetAtomicNum();
    m_atomIdx[u] = atoms[u]->GetIdx();
    m_atomRing[u] = atoms[u]->IsInRing() ? 1 : 0;
    m_hvyDegrees[u] = atoms[u]->GetHvyDegree();
    if (m_elements[u] < kIndexedElements) {
      // Counts go one slot up so that the running sum below turns them into offsets: two carbons
      // and one oxygen put 2 in slot 7 and 1 in slot 9, and slots 6 to 9 then become 0, 2, 2, 3.
      ++m_elementStart[m_elements[u] + 1];
      m_elementBits[m_elements[u] / 64] |= uint64_t(1) << (m_elements[u] % 64);
    }
  }
  for (uint32_t z = 1; z <= kIndexedElements; ++z) m_elementStart[z] += m_elementStart[z - 1];
  m_labelsFit = true;
  m_atomLabels.resize(n);
  for (uint32_t u = 0; u < n; ++u) {
    m_labelsFit = m_labelsFit && m_elements[u] < kAtomLabels / 4;
    m_atomLabels[u] = (m_elements[u] << 2) | (atoms[u]->IsAromatic() ? 2u : 0u) | m_atomRing[u];
    // A label too large for the table is still stored but gets no presence bit, which would fall
    // outside the words.
    if (m_atomLabels[u] < kAtomLabels) m_presentLabels[m_atomLabels[u] >> 6] |= uint64_t(1) << (m_atomLabels[u] & 63);
  }
  m_bondLabels.resize(bonds);
  for (uint32_t b = 0; b < bonds; ++b) {
    m_labelsFit = m_labelsFit && m_bondOrders[b] < kBondLabels / 4;
    m_bondLabels[b] = (m_bondOrders[b] << 2) | (BondAromatic(b) ? 2u : 0u) | (BondInRing(b) ? 1u : 0u);
  }
  m_nbrCounts.assign(n, 0);
  for (uint32_t u = 0; u < n; ++u)
    for (uint32_t i = start[u]; i < start[u + 1]; ++i)
      m_nbrCounts[u] = KxScreenAddElementCount(m_nbrCounts[u], m_elements[nbrs[i]]);
  m_byElement.resize(m_elementStart[kIndexedElements]);
  // A copy that advances as buckets fill, so m_elementStart keeps each bucket's beginning;
  // ascending u leaves each bucket in number order.
  std::vector<uint32_t> fill(m_elementStart.begin(), m_elementStart.end() - 1);
  for (uint32_t u = 0; u < n; ++u)
    if (m_elements[u] < kIndexedElements) m_byElement[fill[m_elements[u]]++] = u;
  m_arcStart = std::move(start);
  m_nbrs = std::move(nbrs);
  m_arcBonds = std::move(arcBonds);
  // A triangle u < v < w: mark u's neighbours, then look for a marked neighbour of a higher one.
  std::fill(seenBy.begin(), seenBy.end(), ~0u);
  // The marks had to be reset because those of the pairing pass are atom numbers too and could
  // pass for neighbours of u.
  for (uint32_t u = 0; u < n && !m_triangle; ++u) {
    for (const uint32_t* v = NbrsBegin(u); v != NbrsEnd(u); ++v) seenBy[*v] = u;
    for (const uint32_t* v = NbrsBegin(u); v != NbrsEnd(u) && !m_triangle; ++v)
      if (*v > u)
        for (const uint32_t* w = NbrsBegin(*v); w != NbrsEnd(*v); ++w)
          if (*w > *v && seenBy[*w] == u) m_triangle = true;
  }
}

// Stopping at 7 keeps the top bit of each field clear, which KxScreenElementCountsCover needs so
// that its subtraction does not borrow across fields. An oxygen adds 1 << 8, so 0x201 becomes
// 0x301.
uint32_t KxScreenAddElementCount(uint32_t counts, uint32_t z) {
  int field = -1;
  switch (z) {
    case 6: field = 0; break;
    case 7: field = 1; break;
    case 8: field = 2; break;
    case 16: field = 3; break;
    case 9: field = 4; break;
    case 15: field = 5; break;
    case 17: field = 6; break;
    case 35: field = 7; break;
    default: return counts;
  }
  const uint32_t shift = 4 * uint32_t(field);
  return ((counts >> shift) & 7u) == 7u ? counts : counts + (1u << shift);
}

// An element below the bound with no atoms still returns true, with begin equal to end. On false
// neither pointer is written.
bool KxScreenPlainGraph::ElementAtoms(uint32_t z, const uint32_t*& begin, const uint32_t*& end) const {
  if (z >= kIndexedElements || m_elementStart.empty()) return false;
  begin = m_byElement.data() + m_elementStart[z];
  end = m_byElement.data() + m_elementStart[z + 1];
  return true;
}

}  // namespace KxChem
