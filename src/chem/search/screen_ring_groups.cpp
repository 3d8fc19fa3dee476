/*
 * Counts ring fusion atoms and atoms attached to rings, and labels connected ring pieces by flood
 * fill. The attachment counts come in two stages: one function marks the atoms on n-membered
 * rings, then an "InSet" function tests each atom against those marks, so a caller with several
 * counts can mark once. KxScreenExoElements goes further, collecting the qualifying bonds in its
 * constructor and answering each count from that list. Most molecule walks look up a match target
 * view first and hand it to the visiting helpers.
 */
#include "chem/search/screen_ring_groups.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "chem/model/query_mol.h"
#include "chem/search/expr_analysis.h"
#include "chem/search/match_target.h"
#include "chem/search/screen_kept_values.h"
#include "chem/search/screen_neighbour_tests.h"
#include "chem/search/screen_ring_search.h"
#include "chem/search/screen_view_walks.h"
#include "system/iter_handle.h"

namespace KxChem {
namespace {

using KxSystem::KxIter;

// Kept under a target scope by minimum: every screen type counts these.
unsigned CountAtomsWithRingBonds(const KxMolBase& mol, unsigned minimum) {
  // The slots are reserved once, on the first call, and indexed by minimum: 3 uses first + 3 and 4
  // uses first + 4. Five slots cover 0 to 4, so a minimum of 5 or more must bypass them and count
  // directly.
  static const uint32_t first = KxScreenKeptSlots(5);
  auto count = [&] {
    const KxMatchTargetView* view = KxFindMatchTargetView(mol);
    unsigned n = 0;
    KxScreenVisitAtoms(mol, view, [&](const KxAtomBase& atom, unsigned) {
      if (atom.IsInRing() && KxScreenCountRingBonds(view, atom) >= minimum) ++n;
    });
    return n;
  };
  return minimum < 5 ? KxScreenKeptValue(mol, first + minimum, count) : count();
}

// Only a definite True counts: an atom that allows several elements, such as [O,N], fixes none and
// is left out.
bool RingAtomFixes(const KxQAtomBase& atom, int element) {
  int32_t fixed = 0;
  return KxExprAnalyzeElement(atom.GetExpr(), fixed) == KxExprTriState::True && fixed == element;
}

}  // namespace

unsigned KxScreenCountAtomsWith3RingBonds(const KxMolBase& mol) { return CountAtomsWithRingBonds(mol, 3); }

unsigned KxScreenCountAtomsWith4RingBonds(const KxMolBase& mol) { return CountAtomsWithRingBonds(mol, 4); }

unsigned KxScreenCountExoElement(const KxMolBase& mol, int element, int order, int n) {
  std::vector<bool> ringAtoms;
  // With n of 0 the marking is skipped and ringAtoms stays empty, which is harmless because the
  // set version is then told not to read it.
  if (n != 0 && !KxScreenMarkRingsOfSize(mol, n, ringAtoms)) return 0;
  return KxScreenCountExoElementInSet(mol, element, order, n, ringAtoms);
}

unsigned KxScreenQueryCountExoElement(const KxQMolBase& query, int element, int order, int n) {
  std::vector<bool> ringAtoms;
  if (n != 0 && !KxScreenMarkRingsOfSize(query, n, ringAtoms)) return 0;
  return KxScreenQueryCountExoElementInSet(query, element, order, n, ringAtoms);
}

unsigned KxScreenCountExoElementInSet(const KxMolBase& mol, int element, int order, int n,
                                      const std::vector<bool>& ringAtoms) {
  unsigned count = 0;
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a)
    if (a->GetAtomicNum() == static_cast<unsigned>(element) && KxScreenHasExoBond(mol, **a, order, n != 0, ringAtoms))
      ++count;
  return count;
}

unsigned KxScreenQueryCountExoElementInSet(const KxQMolBase& query, int element, int order, int n,
                                           const std::vector<bool>& ringAtoms) {
  unsigned count = 0;
  for (KxIter<KxQAtomBase> a(query.GetQAtoms()); a; ++a)
    if (RingAtomFixes(**a, element) && KxScreenQueryHasExoBond(query, **a, order, n != 0, ringAtoms)) ++count;
  return count;
}

KxScreenExoElements::KxScreenExoElements(const KxMolBase& mol) {
  const KxMatchTargetView* view = KxFindMatchTargetView(mol);
  // The ring bonds of each atom, by atom index, then the bonds that leave a ring (KxScreenHasExoBond).
  std::vector<uint32_t> ringBonds(mol.GetMaxAtomIdx(), 0);
  // Filled in a pass of its own because the next loop reads the count of a neighbour, which may
  // come later in atom order.
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a)
    if (a->GetIdx() < ringBonds.size()) ringBonds[a->GetIdx()] = KxScreenCountRingBonds(view, **a);
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) {
    const uint32_t idx = a->GetIdx(), element = a->GetAtomicNum();
    KxVisitNeighbours(view, **a, [&](const KxAtomBase& y) {
      const unsigned yIdx = y.GetIdx();
      // Both thresholds below are at least 2, so this drops neighbours that cannot qualify before
      // the bond is looked up.
      if (yIdx >= ringBonds.size() || ringBonds[yIdx] < 2 || !y.IsInRing()) return true;
      const KxBondBase* bond = mol.GetBond(*a, &y);
      // The neighbour must keep two ring bonds besides this one. The oxygen of cyclohexanone
      // passes with 2, as its bond is not in a ring; a bond within the six-ring needs 3 and fails,
      // while one to a naphthalene fusion atom passes.
      if (bond && ringBonds[yIdx] >= (bond->IsInRing() ? 3u : 2u))
        m_exo.push_back({idx, element, bond->GetOrder(), yIdx});
      return true;
    });
  }
}

unsigned KxScreenExoElements::Count(int element, int order, int n, const std::vector<bool>& ringAtoms) const {
  unsigned count = 0;
  // Counts an atom once even if several of its bonds match. Remembering only the last atom is
  // enough because the entries of one atom are adjacent in m_exo.
  uint32_t counted = UINT32_MAX;
  for (const Exo& exo : m_exo) {
    if (exo.atom == counted || exo.element != static_cast<unsigned>(element) ||
        exo.order != static_cast<unsigned>(order))
      continue;
    if (n != 0 && (exo.ringAtom >= ringAtoms.size() || !ringAtoms[exo.ringAtom])) continue;
    counted = exo.atom;
    ++count;
  }
  return count;
}

unsigned KxScreenLabelRingSystems(const KxMolBase& mol, unsigned* labels) {
  std::fill(labels, labels + mol.GetMaxAtomIdx(), 0u);
  const KxMatchTargetView* view = KxFindMatchTargetView(mol);
  unsigned count = 0;
  // An explicit stack: a ring system may span a whole polymer network.
  std::vector<const KxAtomBase*> stack;
  KxScreenVisitAtoms(mol, view, [&](const KxAtomBase& start, unsigned startIdx) {
    if (!start.IsInRing() || labels[startIdx]) return;
    // Labelled when pushed, so no atom enters the stack twice.
    labels[startIdx] = ++count;
    stack.push_back(&start);
    while (!stack.empty()) {
      const KxAtomBase* atom = stack.back();
      stack.pop_back();
      KxScreenVisitBonds(view, *atom, [&](const KxBondBase& b, const KxAtomBase& nbr) {
        if (!b.IsInRing() || labels[nbr.GetIdx()]) return;
        labels[nbr.GetIdx()] = count;
        stack.push_back(&nbr);
      });
    }
  });
  return count;
}

unsigned KxScreenLabelRingGroups(const KxMolBase& mol, int n, std::vector<unsigned>& atomLabels,
                                 std::vector<unsigned>& bondLabels) {
  atomLabels.assign(mol.GetMaxAtomIdx(), 0);
  bondLabels.assign(mol.GetMaxBondIdx(), 0);
  std::vector<bool> atomMarks, bondMarks;
  // Both label arrays are already zeroed here, so returning early leaves no labels from a previous
  // call.
  if (!KxScreenCollectRingsOfSize(mol, n, atomMarks, bondMarks)) return 0;
  const KxMatchTargetView* view = KxFindMatchTargetView(mol);
  unsigned groups = 0;
  std::vector<const KxAtomBase*> pending;
  KxScreenVisitAtoms(mol, view, [&](const KxAtomBase& start, unsigned startIdx) {
    if (!start.IsInRing() || !atomMarks[startIdx] || atomLabels[startIdx] != 0) return;
    ++groups;
    pending.assign(1, &start);
    while (!pending.empty()) {
      const KxAtomBase* atom = pending.back();
      pending.pop_back();
      // Only an atom labelled on this take is expanded: every atom is expanded once.
      if (atomLabels[atom->GetIdx()] != 0) continue;
      atomLabels[atom->GetIdx()] = groups;
      KxScreenVisitBonds(view, *atom, [&](const KxBondBase& b, const KxAtomBase& nbr) {
        // The bond mark is needed as well as the atom marks: in biphenyl the joining bond has both
        // ends on six-rings but lies on none, and following it would merge two groups into one. An
        // atom may be pushed more than once before it is labelled.
        if (bondMarks[b.GetIdx()] && atomMarks[nbr.GetIdx()] && atomLabels[nbr.GetIdx()] == 0) pending.push_back(&nbr);
      });
    }
  });
  // A ring bond joins two atoms of one group, or of none (label 0).
  KxScreenVisitAtoms(mol, view, [&](const KxAtomBase& atom, unsigned idx) {
    KxScreenVisitBonds(view, atom, [&](const KxBondBase& b, const KxAtomBase& nbr) {
      // Needs the final atom labels, hence a separate pass. It tests the ring flag and not
      // bondMarks, so a ring bond on no n-membered ring is still labelled when both its atoms
      // share a group.
      if (b.IsInRing() && atomLabels[idx] == atomLabels[nbr.GetIdx()]) bondLabels[b.GetIdx()] = atomLabels[idx];
    });
  });
  return groups;
}

}  // namespace KxChem
