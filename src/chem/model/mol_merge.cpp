/*
 * Appends a copy of one molecule to another. Generic data, energy and title are merged first, then
 * atoms, coordinates and bonds are copied, and groups are rebuilt on the new members. The index
 * maps filled during the copying connect these steps: a source index leads to its new atom or
 * bond, or to null. Sizes and member lists are taken from the source before the target grows,
 * since both may be the same molecule. A registered style merge runs at the end with the finished
 * atom map.
 */
#include "chem/model/mol_merge.h"

#include <algorithm>
#include <string>
#include <vector>

#include "chem/model/group_list.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"
#include "system/tag_data.h"
#include "system/tag_registry.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

// Null until a merge is registered, and KxAddMols then skips the style step. Access is not locked,
// so register before other threads merge.
KxStyleMergeFxn& StyleMerge() {
  static KxStyleMergeFxn merge = nullptr;
  return merge;
}

}  // namespace

KxStyleMergeFxn KxRegisterStyleMerge(KxStyleMergeFxn merge) {
  const KxStyleMergeFxn previous = StyleMerge();
  StyleMerge() = merge;
  return previous;
}

bool KxAddMols(KxMolBase& dst, const KxMolBase& src, const char* titleSeparator, KxAtomBase** atomMap,
               KxBondBase** bondMap) {
  // Read before atoms are added: when src is dst the maxima may grow, while the maps keep this
  // size.
  const unsigned maxAtom = src.GetMaxAtomIdx();
  const unsigned maxBond = src.GetMaxBondIdx();
  std::vector<KxAtomBase*> ownAtomMap;
  if (!atomMap) {
    ownAtomMap.resize(maxAtom);
    atomMap = ownAtomMap.data();
  }
  std::vector<KxBondBase*> ownBondMap;
  if (!bondMap) {
    ownBondMap.resize(maxBond);
    bondMap = ownBondMap.data();
  }
  // Null marks an index without a live source member, and the checks on bonds and groups below
  // depend on it. It also clears whatever the caller's arrays held.
  std::fill(atomMap, atomMap + maxAtom, nullptr);
  std::fill(bondMap, bondMap + maxBond, nullptr);

  // Groups are rebuilt on the new atoms below, and display styles merged after them.
  KxTagData data;
  // A scratch copy lets the group and style entries be dropped without changing src.
  static_cast<KxBase&>(data) = src;
  data.DeleteData(KxGetGroupTagId());
  static const unsigned styleTag = KxSystem::KxGetTag("KxStyleList2");
  data.DeleteData(styleTag);
  dst.MergeData(data);

  dst.SetEnergy(dst.GetEnergy() + src.GetEnergy());
  // Both titles are copied before SetTitle, which matters when they are the same title: "M" added
  // to itself gives "M_M".
  const std::string dstTitle = dst.GetTitle(), srcTitle = src.GetTitle();
  if (titleSeparator && (!dstTitle.empty() || !srcTitle.empty()))
    dst.SetTitle(dstTitle + titleSeparator + srcTitle);

  // Keeps a perception bit if both molecules have it: 1 and 4 in dst with 4 and 8 in src leave 4.
  // The bits must be gathered before the reset, and they are set again once atoms and bonds are in
  // place.
  unsigned shared = 0;
  for (unsigned bit = 0; bit < 32; ++bit)
    if (dst.IsPerceived(1u << bit) && src.IsPerceived(1u << bit)) shared |= 1u << bit;
  dst.ResetPerceived();

  // Snapshots, so that a molecule can be added to itself.
  std::vector<KxAtomBase*> atoms;
  for (KxIter<KxAtomBase> a(src.GetAtoms()); a; ++a) atoms.push_back(*a);
  std::vector<KxBondBase*> bonds;
  for (KxIter<KxBondBase> b(src.GetBonds()); b; ++b) bonds.push_back(*b);

  for (KxAtomBase* a : atoms) {
    KxAtomBase* copy = dst.NewAtom(a->GetAtomicNum());
    copy->Copy(*a);
    atomMap[a->GetIdx()] = copy;
  }
  for (KxAtomBase* a : atoms) {
    // An atom for which no coordinates are written lands at the origin.
    float xyz[3] = {0.0f, 0.0f, 0.0f};
    src.GetAtomCoords(a, xyz);
    dst.SetAtomCoords(atomMap[a->GetIdx()], xyz);
  }
  for (KxBondBase* b : bonds) {
    // Made without ends, which are attached in the loop below to control the bond order at each
    // atom.
    KxBondBase* copy = dst.NewBond(nullptr, nullptr, 0);
    bondMap[b->GetIdx()] = copy;
    copy->Copy(*b);
  }
  // Ends are set from each atom's side, so every new atom lists its bonds in its source's order.
  for (KxAtomBase* a : atoms) {
    KxAtomBase* mapped = atomMap[a->GetIdx()];
    for (KxIter<KxBondBase> b(a->GetBonds()); b; ++b) {
      const unsigned bi = (*b)->GetIdx();
      KxBondBase* m = bi < maxBond ? bondMap[bi] : nullptr;
      if (!m) continue;
      // A bond is met once from each of its atoms. For a bond from atom 0 to atom 1, the visit at
      // 0 sets the begin and the visit at 1 sets the end.
      if (!m->GetBgn() && (*b)->GetBgn() == a)
        m->SetBgn(mapped);
      else if (!m->GetEnd() && (*b)->GetEnd() == a)
        m->SetEnd(mapped);
    }
  }

  if (shared) dst.SetPerceived(shared, true);
  // A dimension already set in dst wins, so adding a 2D molecule to a 3D one leaves 3.
  if (dst.GetDimension() == 0) dst.SetDimension(src.GetDimension());

  const KxMolBase* owner = KxGetGroupParent(src);
  for (KxIter<KxGroupBase> g(src.GetGroups()); g; ++g) {
    if ((*g)->GetParent() != owner) {
      KxSystem::KxWarning("%s dropped a group that belongs to another molecule", "KxAddMols()");
      continue;
    }
    std::vector<KxAtomBase*> groupAtoms;
    for (KxIter<KxAtomBase> a((*g)->GetAtoms()); a; ++a) {
      const unsigned ai = (*a)->GetIdx();
      // Members without a new counterpart are left out, and the group is made from the rest.
      if (ai < maxAtom && atomMap[ai]) groupAtoms.push_back(atomMap[ai]);
    }
    std::vector<KxBondBase*> groupBonds;
    for (KxIter<KxBondBase> b((*g)->GetBonds()); b; ++b) {
      const unsigned bi = (*b)->GetIdx();
      if (bi < maxBond && bondMap[bi]) groupBonds.push_back(bondMap[bi]);
    }
    // A group with no mapped member is not created.
    if (groupAtoms.empty() && groupBonds.empty()) continue;
    if (KxGroupBase* group = dst.NewGroup(static_cast<unsigned>((*g)->GetGroupType()), groupAtoms, groupBonds))
      static_cast<KxBase&>(*group) = static_cast<const KxBase&>(**g);
  }

  if (KxStyleMergeFxn merge = StyleMerge()) merge(dst, src, atomMap, maxAtom);
  return true;
}

bool KxAddMols(KxMolBase& dst, const KxMolBase& src, KxAtomBase** atomMap, KxBondBase** bondMap) {
  return KxAddMols(dst, src, "_", atomMap, bondMap);
}

}  // namespace KxChem
