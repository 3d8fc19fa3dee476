// The group list of a molecule: storage under the "KxGroup" tag, the molecule's group
// operations, and the rebuilding of groups on a copy through atom and bond maps.
#pragma once

#include <memory>
#include <vector>

#include "chem/model/group_base.h"

namespace KxSystem {

template <class T>
using KxSharedPtr = std::shared_ptr<T>;

template <class T>
struct KxTypeSpelling<std::shared_ptr<T>, void> {
  static constexpr std::uint64_t Hash(std::uint64_t h) {
    return KxFnv1a64(">", KxTypeSpelling<T>::Hash(KxFnv1a64("class KxSystem::KxSharedPtr<", h)));
  }
};

}  // namespace KxSystem

namespace KxChem {

using KxGroupList = std::vector<KxSystem::KxSharedPtr<KxGroupBase>>;

}  // namespace KxChem

namespace KxSystem {

// A copy of a molecule's generic data would share the group objects, whose members are the
// source's atoms and bonds, and they would dangle once the source is gone. So a copied entry
// holds an empty list: the molecule copies rebuild the groups with KxCopyGroups.
template <>
KxBaseData* KxBaseDataT<KxChem::KxGroupList>::CreateCopy() const;

}  // namespace KxSystem

namespace KxChem {

unsigned KxGetGroupTagId();
const char* KxGetGroupTagName();     // "KxGroup"
const char* KxGetGroupPODTagName();  // "KxGroupPOD"

// The molecule's group list, or null when it has none.
KxGroupList* KxGetGroupList(const KxBase& mol);
// Replaces (or stores) the molecule's group list.
bool KxSetGroupList(KxBase& mol, const KxGroupList& groups);
bool KxDeleteGroupList(KxBase& mol);

// The molecule that mol's groups belong to: the parent of its first atom (the owning molecule
// for a conformer), or null for a molecule without atoms.
KxMolBase* KxGetGroupParent(const KxMolBase& mol);

// Rebuilds dst's groups from src's through maps indexed by src atom and bond index (entries
// are dst members or null); groups that map to nothing are dropped, and so, with a warning, are
// groups of another molecule that a plain copy of generic data left in src's list.
bool KxCopyGroups(KxMolBase& dst, const KxMolBase& src, KxAtomBase* const* atomMap,
                  KxBondBase* const* bondMap);

unsigned KxCountGroups(const KxMolBase& mol, const KxUnaryPredicate<KxGroupBase>& pred);

// Drops deleted groups and the deleted members of the others. Must run while the molecule's
// deleted atoms and bonds still exist.
bool KxSweepGroups(KxMolBase& mol);

// The interface defaults behind KxMolBase's NumGroups, NewGroup, DeleteGroup, GetGroup and
// GetGroups; callers use those members. Refusals warn and give null or false.
unsigned KxMolNumGroups(const KxMolBase& mol);
KxGroupBase* KxMolNewGroup(KxMolBase& mol, unsigned type, const std::vector<KxAtomBase*>& atoms);
KxGroupBase* KxMolNewGroup(KxMolBase& mol, unsigned type, const std::vector<KxAtomBase*>& atoms,
                           const std::vector<KxBondBase*>& bonds);
KxGroupBase* KxMolNewGroup(KxMolBase& mol, unsigned type, const std::vector<KxBondBase*>& bonds);
KxGroupBase* KxMolNewGroup(KxMolBase& mol, unsigned type, const KxAtomBondSet& set);
bool KxMolDeleteGroup(KxMolBase& mol, KxGroupBase* group);
KxGroupBase* KxMolGetGroup(const KxMolBase& mol, const KxUnaryPredicate<KxGroupBase>& pred);
// Iterators over a snapshot of the undeleted groups in list order; the caller owns them.
KxIterBase<KxGroupBase>* KxMolGetGroups(const KxMolBase& mol, const KxUnaryPredicate<KxGroupBase>& pred);
KxIterBase<KxGroupBase>* KxMolGetGroups(const KxMolBase& mol);

}  // namespace KxChem
