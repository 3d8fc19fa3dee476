// Walks over a molecule's atoms and an atom's bonds for the screen counts, read from a match
// target view (match_target.h) when there is one and from the molecule's iterators otherwise,
// in the same orders either way.
#pragma once

#include "chem/model/bond_base.h"
#include "chem/model/mol_base.h"
#include "chem/search/match_target.h"
#include "system/iter_handle.h"

namespace KxChem {

// Calls visit(atom, index) for the atoms of mol in GetAtoms order; view is a view of mol or null.
template <class Visit>
void KxScreenVisitAtoms(const KxMolBase& mol, const KxMatchTargetView* view, Visit visit) {
  if (view) {
    for (const KxMatchSlot& slot : view->Atoms()) visit(*slot.atom, slot.idx);
    return;
  }
  for (KxSystem::KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) visit(**a, a->GetIdx());
}

// Calls visit(bond, neighbour) for the bonds of atom in GetBonds order that lead to an atom.
template <class Visit>
void KxScreenVisitBonds(const KxMatchTargetView* view, const KxAtomBase& atom, Visit visit) {
  if (view) {
    const KxMatchArc *arc, *end;
    view->Arcs(atom.GetIdx(), arc, end);
    for (; arc != end; ++arc)
      if (arc->nbr) visit(*arc->bond, *arc->nbr);
    return;
  }
  for (KxSystem::KxIter<KxBondBase> b(atom.GetBonds()); b; ++b)
    if (const KxAtomBase* nbr = b->GetNbr(&atom)) visit(**b, *nbr);
}

// The ring bonds of atom, whether or not they lead to an atom; view is a view of atom's
// molecule or null.
inline unsigned KxScreenCountRingBonds(const KxMatchTargetView* view, const KxAtomBase& atom) {
  unsigned n = 0;
  if (view) {
    const KxMatchArc *arc, *end;
    view->Arcs(atom.GetIdx(), arc, end);
    for (; arc != end; ++arc)
      if (arc->bond->IsInRing()) ++n;
    return n;
  }
  for (KxSystem::KxIter<KxBondBase> b(atom.GetBonds()); b; ++b)
    if (b->IsInRing()) ++n;
  return n;
}

}  // namespace KxChem
