/*
 * Sorts stereocentres by whether an enhanced-stereo group holds them, and can gather the rest into
 * one new group. The query first fills a set from the existing groups, then walks the atoms and
 * picks the centres missing from it; the group maker runs the query and builds from its second
 * result.
 */
#include "chem/formats/mdl/mdl_stereo_groups.h"

#include "chem/model/atom_bond_set.h"
#include "chem/model/group_base.h"
#include "chem/model/group_predicates.h"
#include "chem/model/mdl_stereo_data.h"
#include "chem/model/model_tags.h"
#include "chem/model/mol_base.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

bool IsStereoCenter(const KxAtomBase& atom) {
  if (!atom.HasStereoSpecified(KxStereoTetra)) return false;
  std::vector<KxAtomBase*> nbrs;
  for (KxIter<KxAtomBase> it(atom.GetAtoms()); it; ++it) nbrs.push_back(*it);
  return atom.GetStereo(nbrs, KxStereoTetra) != 0;
}

}  // namespace

bool KxGetMDLUngroupedStereoCenters(const KxMolBase& mol, KxAtomBondSet& grouped, std::vector<KxAtomBase*>& ungrouped) {
  grouped.ClearAtomsBonds();
  ungrouped.clear();
  // An atom that could not be added but is present came in earlier, which is how an overlap is
  // told from another failure to add.
  for (KxIter<KxGroupBase> g(mol.GetGroups(KxIsMDLStereoGroup())); g; ++g)
    for (KxIter<KxAtomBase> a(g->GetAtoms()); a; ++a)
      if (!grouped.AddAtom(*a) && grouped.HasAtom(*a))
        KxSystem::KxWarning("Overlapping stereo collection basis found: %s", mol.GetTitle());
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it)
    if (IsStereoCenter(**it) && !grouped.HasAtom(*it)) ungrouped.push_back(*it);
  return grouped.NumAtoms() > 0 || !ungrouped.empty();
}

bool KxCreateMDLStereoGroup(KxMolBase& mol) {
  KxAtomBondSet grouped;
  std::vector<KxAtomBase*> ungrouped;
  KxGetMDLUngroupedStereoCenters(mol, grouped, ungrouped);
  // The query's own result does not help here: it is also true when groups exist but nothing is
  // left outside them.
  if (ungrouped.empty()) return false;
  const unsigned type = KxGetMDLChiralFlag(mol) ? 1 : 3;
  if (mol.NewGroup(type, ungrouped)) return true;
  KxSystem::KxWarning("Cannot create stereo group!");
  return false;
}

}  // namespace KxChem
