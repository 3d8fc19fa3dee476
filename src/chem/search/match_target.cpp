/*
 * Flattens a molecule once into arrays, so that searches read atoms, bonds and test words without
 * iterators. The constructor's passes build on one another: the atom list feeds the element table,
 * then the arcs and words by atom index. Scopes link finished views into a per-thread list,
 * innermost first, which the lookup walks comparing molecule addresses.
 */
#include "chem/search/match_target.h"

#include <algorithm>

#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/mol_base.h"
#include "chem/perception/aromaticity.h"
#include "chem/search/match_words.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

// Atomic numbers below this are indexed; a molecule with a larger one indexes none.
constexpr uint32_t kIndexedElements = 128;

}  // namespace

KxMatchTargetView::KxMatchTargetView(const KxMolBase& mol) : m_mol(mol) {
  unsigned slots = mol.GetMaxAtomIdx();
  bool indexed = true;
  // Each atom once and each bond from both ends, as the molecule counts them.
  m_atoms.reserve(mol.NumAtoms());
  m_arcs.reserve(2 * size_t{mol.NumBonds()});
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) {
    m_atoms.push_back({*a, a->GetIdx()});
    slots = std::max(slots, a->GetIdx() + 1);
    indexed = indexed && a->GetAtomicNum() < kIndexedElements;
  }
  if (indexed) {
    m_elementStart.assign(kIndexedElements + 1, 0);
    // A stable counting sort, so each element keeps the atom order. Counts go one place up and the
    // running sum makes them starts: elements 6, 6, 8 put 2 at entry 7 and 1 at entry 9, giving
    // starts 0 for 6, 2 for 7 and 8, and 3 for 9.
    for (const KxMatchSlot& a : m_atoms) ++m_elementStart[a.atom->GetAtomicNum() + 1];
    for (uint32_t z = 1; z <= kIndexedElements; ++z) m_elementStart[z] += m_elementStart[z - 1];
    // The fill advances a copy, since m_elementStart must keep the starts.
    std::vector<uint32_t> fill(m_elementStart.begin(), m_elementStart.end() - 1);
    m_byElement.resize(m_atoms.size());
    for (const KxMatchSlot& a : m_atoms) m_byElement[fill[a.atom->GetAtomicNum()]++] = a;
  }
  m_arcRanges.assign(slots, {0, 0});
  m_atomWords.assign(slots, 0);
  for (const KxMatchSlot& a : m_atoms) {
    ArcRange& range = m_arcRanges[a.idx];
    // Offsets stay valid if m_arcs reallocates while growing.
    range.begin = static_cast<uint32_t>(m_arcs.size());
    unsigned ringBonds = 0;
    for (KxIter<KxBondBase> b(a.atom->GetBonds()); b; ++b) {
      KxAtomBase* nbr = b->GetNbr(a.atom);
      m_arcs.push_back({*b, nbr, nbr ? nbr->GetIdx() : ~0u, nbr ? nbr->GetAtomicNum() : 0, KxBondWord(**b)});
      ringBonds += b->IsInRing();
    }
    range.end = static_cast<uint32_t>(m_arcs.size());
    m_atomWords[a.idx] = KxAtomWord(*a.atom, ringBonds);
  }
  m_gridShaped = KxIsGridShapedMolecule(mol);
}

bool KxMatchTargetView::ElementAtoms(int32_t z, const KxMatchSlot*& begin, const KxMatchSlot*& end) const {
  // False leaves begin and end untouched; an indexed element without atoms answers true with an
  // empty range.
  if (m_elementStart.empty() || z < 0 || uint32_t(z) >= kIndexedElements) return false;
  begin = m_byElement.data() + m_elementStart[size_t(z)];
  end = m_byElement.data() + m_elementStart[size_t(z) + 1];
  return true;
}

struct KxMatchTargetScope::Link {
  KxMatchTargetView view;
  Link* outer;
};

namespace {

thread_local KxMatchTargetScope::Link* t_innermostView = nullptr;

}  // namespace

KxMatchTargetScope::KxMatchTargetScope(const KxMolBase& mol) : m_link(new Link{KxMatchTargetView(mol), t_innermostView}) {
  t_innermostView = m_link.get();
}

// Runs before m_link frees the view. Scopes must close in reverse order of opening, or the list
// head goes wrong.
KxMatchTargetScope::~KxMatchTargetScope() { t_innermostView = m_link->outer; }

const KxMatchTargetView* KxFindMatchTargetView(const KxMolBase& mol) {
  for (const KxMatchTargetScope::Link* l = t_innermostView; l; l = l->outer)
    if (&l->view.GetMol() == &mol) return &l->view;
  return nullptr;
}

}  // namespace KxChem
