#include "chem/cif/mmcif_residues.h"

#include <algorithm>

#include "chem/model/mol_base.h"
#include "chem/perception/residue_atom.h"
#include "system/iter_handle.h"

namespace KxChem {

std::vector<KxResidueAtoms> KxGroupAtomsByResidue(const KxMolBase& mol) {
  std::vector<std::pair<const KxResidue*, const KxAtomBase*>> atoms;
  atoms.reserve(mol.NumAtoms());
  for (KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) atoms.emplace_back(&KxAtomGetResidue(**it), *it);
  // KxResidueLess is no strict weak order where fragment numbers mix signs: a stable merge
  // sort and a linear pass over neighbours stay defined there. Elsewhere atoms already in
  // residue order, as read, are so in every pair of neighbours, and the sort keeps them.
  std::vector<size_t> order(atoms.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  bool positive = false, other = false, inOrder = true;
  for (size_t i = 0; i < atoms.size(); ++i) {
    (atoms[i].first->GetFragmentNumber() > 0 ? positive : other) = true;
    if (inOrder && i > 0 && atoms[i].first != atoms[i - 1].first &&
        KxResidueLess(*atoms[i].first, *atoms[i - 1].first))
      inOrder = false;
  }
  if (!inOrder || (positive && other))
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return KxResidueLess(*atoms[a].first, *atoms[b].first); });
  std::vector<KxResidueAtoms> groups;
  std::vector<size_t> firstAtom;
  for (size_t k = 0; k < order.size(); ++k) {
    const size_t i = order[k];
    if (k == 0 || !KxSameResidue(groups.back().record, *atoms[i].first)) {
      groups.push_back({*atoms[i].first, {}});
      firstAtom.push_back(i);
    }
    groups.back().atoms.push_back(atoms[i].second);
  }
  // Within a group the stable sort kept atom order; the groups go by their first atoms.
  std::vector<size_t> byFirst(groups.size());
  for (size_t g = 0; g < byFirst.size(); ++g) byFirst[g] = g;
  if (!std::is_sorted(firstAtom.begin(), firstAtom.end()))
    std::sort(byFirst.begin(), byFirst.end(), [&](size_t a, size_t b) { return firstAtom[a] < firstAtom[b]; });
  std::vector<KxResidueAtoms> out;
  out.reserve(groups.size());
  for (size_t g : byFirst) out.push_back(std::move(groups[g]));
  return out;
}

std::vector<KxResidueAtoms> KxResidueRuns(const KxMolBase& mol) {
  std::vector<KxResidueAtoms> runs;
  for (KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    const KxResidue& r = KxAtomGetResidue(**it);
    if (runs.empty() || !KxSameResidue(runs.back().record, r)) runs.push_back({r, {}});
    runs.back().atoms.push_back(*it);
  }
  return runs;
}

}  // namespace KxChem
