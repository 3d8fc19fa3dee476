/*
 * Both labelling functions flood-fill outward from each atom that still has label 0, so the
 * caller's array doubles as the visited mark and must be zeroed first. The count rises once per
 * fill and is the label written, which makes numbers start at 1 without gaps. The string helper is
 * independent of them.
 */
#include "chem/perception/components.h"

#include <algorithm>
#include <vector>

#include "chem/model/mol_base.h"
#include "system/iter_handle.h"
#include "system/tag_registry.h"

namespace KxChem {

using KxSystem::KxIter;

unsigned KxLabelComponents(const KxMolBase& mol, unsigned* labels) {
  std::fill(labels, labels + mol.GetMaxAtomIdx(), 0u);
  unsigned count = 0;
  std::vector<KxAtomBase*> stack;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    if (labels[(*it)->GetIdx()]) continue;
    ++count;
    stack.push_back(*it);
    while (!stack.empty()) {
      KxAtomBase* atom = stack.back();
      stack.pop_back();
      // Labels are set on popping, so an atom can be stacked twice: in a triangle both other atoms
      // push the third.
      if (labels[atom->GetIdx()]) continue;
      labels[atom->GetIdx()] = count;
      for (KxIter<KxAtomBase> nb(atom->GetAtoms()); nb; ++nb)
        if (!labels[(*nb)->GetIdx()]) stack.push_back(*nb);
    }
  }
  return count;
}

unsigned KxLabelRingSystems(const KxMolBase& mol, unsigned* labels) {
  std::fill(labels, labels + mol.GetMaxAtomIdx(), 0u);
  unsigned count = 0;
  std::vector<KxAtomBase*> stack;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    if (!(*it)->IsInRing() || labels[(*it)->GetIdx()]) continue;
    ++count;
    // An explicit stack: a ring system may span a whole polymer network.
    labels[(*it)->GetIdx()] = count;
    stack.push_back(*it);
    while (!stack.empty()) {
      KxAtomBase* atom = stack.back();
      stack.pop_back();
      for (KxIter<KxBondBase> b(atom->GetBonds()); b; ++b) {
        // Two rings joined by a chain bond stay apart: biphenyl gives 2 systems.
        if (!(*b)->IsInRing()) continue;
        KxAtomBase* nbr = (*b)->GetNbr(atom);
        if (labels[nbr->GetIdx()]) continue;
        labels[nbr->GetIdx()] = count;
        stack.push_back(nbr);
      }
    }
  }
  return count;
}

bool KxSetDataString(KxSystem::KxBase& obj, const char* name, std::string value) {
  return obj.SetData<std::string>(KxSystem::KxGetTag(name), value);
}

}  // namespace KxChem
