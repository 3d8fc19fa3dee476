/*
 * Keeps a molecule's groups as shared pointers in a list stored two levels deep: the molecule has
 * a KxTagData bag under the group tag, and the bag holds the list under that same tag. Creating a
 * group checks the request, builds the object, refuses it if no usable member is left and
 * otherwise appends it. Deleting only marks a group; KxSweepGroups later drops it from the list.
 * Since a copied list entry comes out empty, molecule copies get their groups from KxCopyGroups,
 * which translates members through index maps.
 */
#include "chem/model/group_list.h"

#include "chem/model/model_tags.h"
#include "system/cache_iters.h"
#include "system/empty_iter.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"
#include "system/predicates.h"
#include "system/tag_data.h"

namespace KxChem {

namespace {

const char kNewGroup[] = "KxMolBase::NewGroup()";

// Says which members must survive for a new group to be accepted: a group asked for by atoms needs
// an atom, one asked for by bonds needs a bond.
enum class Kinds { Atoms, Bonds, Either };

// The first atom leads to the molecule that owns the atoms, which for a conformer is not the
// object passed in.
KxAtomBase* FirstAtom(const KxMolBase& mol) { return mol.GetAtom(KxSystem::KxIsTrue<KxAtomBase>()); }

// A null map and an index past its size both read as "no image", so callers may pass null for a
// map they do not have.
template <class T>
T* Mapped(T* const* map, unsigned size, unsigned index) {
  return map && index < size ? map[index] : nullptr;
}

// Tests the finished group and not the input, because the constructor drops null, deleted and
// foreign members. Two atoms, one deleted and one from another molecule, pass the callers' checks
// for an empty vector but leave nothing here. A refused group is freed by its unique_ptr.
KxGroupBase* Adopt(KxMolBase& mol, std::unique_ptr<KxGroupImpl> group, Kinds kinds) {
  const bool accepted = kinds == Kinds::Atoms   ? group->NumAtoms() != 0
                        : kinds == Kinds::Bonds ? group->NumBonds() != 0
                                                : !group->IsEmpty();
  if (!accepted) {
    KxSystem::KxWarning("%s not allowed to create an empty group!", kNewGroup);
    return nullptr;
  }
  // Taken before ownership moves to the list. The caller gets a plain pointer that it must not
  // delete.
  KxGroupBase* raw = group.get();
  KxSystem::KxSharedPtr<KxGroupBase> shared(group.release());
  if (KxGroupList* list = KxGetGroupList(mol))
    list->push_back(std::move(shared));
  else
    KxSetGroupList(mol, KxGroupList{std::move(shared)});
  return raw;
}

KxGroupBase* MakeGroup(KxMolBase& mol, unsigned type, const std::vector<KxAtomBase*>& atoms,
                       const std::vector<KxBondBase*>& bonds, Kinds kinds) {
  KxAtomBase* first = FirstAtom(mol);
  if (!first) {
    KxSystem::KxWarning("%s not allowed to create an group for an empty molecule!", kNewGroup);
    return nullptr;
  }
  // The parent is the atoms' owner and not &mol; with a conformer, &mol would make the constructor
  // drop every member as foreign.
  return Adopt(mol, std::make_unique<KxGroupImpl>(first->GetParent(), static_cast<int>(type), atoms, bonds),
               kinds);
}

}  // namespace

}  // namespace KxChem

namespace KxSystem {

template <>
KxBaseData* KxBaseDataT<KxChem::KxGroupList>::CreateCopy() const {
  return new KxBaseDataT<KxChem::KxGroupList>(GetTag(), KxChem::KxGroupList());
}

}  // namespace KxSystem

namespace KxChem {

unsigned KxGetGroupTagId() {
  static const unsigned tag = KxSystem::KxGetTag(KxGetGroupTagName());
  return tag;
}

const char* KxGetGroupTagName() { return "KxGroup"; }

const char* KxGetGroupPODTagName() { return "KxGroupPOD"; }

// Returns the list from the first bag that has one. A molecule can carry several bags under the
// tag, and those without a list are passed over. Null means that no list is stored, which differs
// from an empty list.
KxGroupList* KxGetGroupList(const KxBase& mol) {
  const unsigned tag = KxGetGroupTagId();
  const KxSystem::KxBaseImpl* impl = mol.GetImpl();
  if (!impl) return nullptr;
  for (KxBaseData* entry : impl->GetEntries()) {
    if (entry->GetTag() != tag) continue;
    KxTagData* bag = KxSystem::KxDataValue<KxTagData>(entry, false);
    if (bag && bag->HasData(tag)) return bag->GetDataPtr<KxGroupList>(tag);
  }
  return nullptr;
}

namespace {

// Keeps the order of the entries, which KxSetGroupList relies on when it treats positions in this
// vector as bag positions.
std::vector<KxTagData*> GroupBags(const KxBase& mol) {
  const unsigned tag = KxGetGroupTagId();
  std::vector<KxTagData*> bags;
  if (const KxSystem::KxBaseImpl* impl = mol.GetImpl())
    for (KxBaseData* entry : impl->GetEntries())
      if (entry->GetTag() == tag)
        if (KxTagData* bag = KxSystem::KxDataValue<KxTagData>(entry, false)) bags.push_back(bag);
  return bags;
}

}  // namespace

bool KxSetGroupList(KxBase& mol, const KxGroupList& groups) {
  // The list is assigned in place, never copied through its holder (which drops the groups).
  // Bags that the replace-or-add rule would merge afterwards are merged first: the merge
  // copies only the old list, which is replaced anyway.
  const unsigned tag = KxGetGroupTagId();
  std::vector<KxTagData*> bags = GroupBags(mol);
  // A value equal to the number of bags means that no bag holds a list yet.
  std::size_t holder = bags.size();
  for (std::size_t i = 0; i < bags.size() && holder == bags.size(); ++i)
    if (bags[i]->HasData(tag)) holder = i;
  // A list in bag 0 or 1 is replaced in place. Merging comes first when the list sits in bag 2 or
  // later, or when there is no list and at least two bags: with three empty bags holder is 3, so
  // the size test decides and they are merged.
  const bool merge = holder < bags.size() ? holder >= 2 : bags.size() >= 2;
  if (merge) {
    KxMergeTagData(mol, tag);
    // Collected again because the merge changes the molecule's entries and the old pointers may no
    // longer be valid.
    bags = GroupBags(mol);
    holder = 0;
  }
  if (bags.empty()) {
    mol.AddData<KxTagData>(tag, KxTagData());
    // Collected again to reach the bag stored in the molecule, not the temporary that was passed
    // in.
    bags = GroupBags(mol);
  }
  // With one bag and no list, holder is 1 and the last bag is taken. After a fresh bag was added,
  // holder is 0 and names that bag.
  KxTagData* bag = holder < bags.size() ? bags[holder] : bags.back();
  return bag->SetData<KxGroupList>(tag, groups);
}

// The same tag is passed twice because it names both the bag and the list inside it.
bool KxDeleteGroupList(KxBase& mol) { return KxDeleteTagDataPair(mol, KxGetGroupTagId(), KxGetGroupTagId()); }

KxMolBase* KxGetGroupParent(const KxMolBase& mol) {
  const KxAtomBase* first = FirstAtom(mol);
  return first ? first->GetParent() : nullptr;
}

// The maps, where given, must have at least as many entries as src's maximum atom and bond index.
// The new list is complete before dst is touched, and it replaces all groups dst had.
bool KxCopyGroups(KxMolBase& dst, const KxMolBase& src, KxAtomBase* const* atomMap,
                  KxBondBase* const* bondMap) {
  const KxMolBase* owner = KxGetGroupParent(src);
  const unsigned maxAtom = src.GetMaxAtomIdx();
  const unsigned maxBond = src.GetMaxBondIdx();
  KxGroupList rebuilt;
  for (KxSystem::KxIter<KxGroupBase> g(src.GetGroups()); g; ++g) {
    if ((*g)->GetParent() != owner) {
      // Its members are another molecule's: the maps cannot translate them.
      KxSystem::KxWarning("%s dropped a group that belongs to another molecule", "KxCopyGroups()");
      continue;
    }
    std::vector<KxAtomBase*> atoms;
    std::vector<KxBondBase*> bonds;
    for (KxSystem::KxIter<KxAtomBase> a((*g)->GetAtoms()); a; ++a)
      if (KxAtomBase* m = Mapped(atomMap, maxAtom, (*a)->GetIdx())) atoms.push_back(m);
    for (KxSystem::KxIter<KxBondBase> b((*g)->GetBonds()); b; ++b) {
      KxBondBase* m = Mapped(bondMap, maxBond, (*b)->GetIdx());
      // A bond needs images of both its ends as well as its own. If atom 0 has none, the bond
      // between atoms 0 and 1 is dropped even when bondMap has an entry for it.
      if (m && Mapped(atomMap, maxAtom, (*b)->GetBgnIdx()) && Mapped(atomMap, maxAtom, (*b)->GetEndIdx()))
        bonds.push_back(m);
    }
    if (atoms.empty() && bonds.empty()) continue;
    // Read from a mapped member and not from &dst, so that the constructor's ownership test
    // accepts the members even if another object owns them.
    KxMolBase* parent = !atoms.empty() ? atoms.front()->GetParent() : bonds.front()->GetParent();
    auto* group = new KxGroupImpl(parent, (*g)->GetGroupType(), atoms, bonds);
    // Copies only the group's generic data, such as labels; parent, type and members stay as just
    // built.
    static_cast<KxBase&>(*group) = static_cast<const KxBase&>(**g);
    rebuilt.emplace_back(group);
  }
  // With nothing rebuilt the list is removed, not stored empty, so KxGetGroupList gives null
  // afterwards.
  if (rebuilt.empty())
    KxDeleteGroupList(dst);
  else
    KxSetGroupList(dst, rebuilt);
  return true;
}

unsigned KxCountGroups(const KxMolBase& mol, const KxUnaryPredicate<KxGroupBase>& pred) {
  unsigned n = 0;
  for (KxSystem::KxIter<KxGroupBase> g(mol.GetGroups(pred)); g; ++g) ++n;
  return n;
}

bool KxSweepGroups(KxMolBase& mol) {
  const KxGroupList* list = KxGetGroupList(mol);
  if (!list) return true;
  KxGroupList kept;
  for (const auto& g : *list) {
    // A dead group is skipped before sweeping and loses the list's reference, so plain pointers to
    // it must not be used after this call unless someone else shares it.
    if (!g || g->IsDeleted()) continue;
    g->Sweep();
    kept.push_back(g);
  }
  // The kept list shares the groups, so they survive the removal of the old list and plain
  // pointers to them stay valid.
  KxDeleteGroupList(mol);
  if (!kept.empty()) KxSetGroupList(mol, kept);
  return true;
}

// Can be smaller than the list, which keeps deleted groups until the next sweep.
unsigned KxMolNumGroups(const KxMolBase& mol) {
  const KxGroupList* list = KxGetGroupList(mol);
  unsigned n = 0;
  if (list)
    for (const auto& g : *list)
      if (g && !g->IsDeleted()) ++n;
  return n;
}

KxGroupBase* KxMolNewGroup(KxMolBase& mol, unsigned type, const std::vector<KxAtomBase*>& atoms) {
  if (atoms.empty()) {
    KxSystem::KxWarning("%s not allowed to create an empty group!", kNewGroup);
    return nullptr;
  }
  return MakeGroup(mol, type, atoms, {}, Kinds::Atoms);
}

KxGroupBase* KxMolNewGroup(KxMolBase& mol, unsigned type, const std::vector<KxAtomBase*>& atoms,
                           const std::vector<KxBondBase*>& bonds) {
  if (atoms.empty() && bonds.empty()) {
    KxSystem::KxWarning("%s not allowed to create an empty group!", kNewGroup);
    return nullptr;
  }
  return MakeGroup(mol, type, atoms, bonds, Kinds::Either);
}

KxGroupBase* KxMolNewGroup(KxMolBase& mol, unsigned type, const std::vector<KxBondBase*>& bonds) {
  if (bonds.empty()) {
    KxSystem::KxWarning("%s not allowed to create an empty group!", kNewGroup);
    return nullptr;
  }
  return MakeGroup(mol, type, {}, bonds, Kinds::Bonds);
}

// The molecule is checked before the set, so an empty set given to an empty molecule gets the
// warning about the molecule. The vector forms check their input first.
KxGroupBase* KxMolNewGroup(KxMolBase& mol, unsigned type, const KxAtomBondSet& set) {
  KxAtomBase* first = FirstAtom(mol);
  if (!first) {
    KxSystem::KxWarning("%s not allowed to create an group for an empty molecule!", kNewGroup);
    return nullptr;
  }
  if (set.IsEmpty()) {
    KxSystem::KxWarning("%s not allowed to create an group from empty KxAtomBondSet object!", kNewGroup);
    return nullptr;
  }
  // A set from another molecule is refused as a whole, whereas the vector forms drop foreign
  // members one by one.
  if (set.GetParent() != first->GetParent()) {
    KxSystem::KxWarning(
        "%s the given molecule is not the same as the molecule of the atoms and bonds stored in the "
        "KxAtomBondSet object!",
        kNewGroup);
    return nullptr;
  }
  return Adopt(mol,
               std::make_unique<KxGroupImpl>(first->GetParent(), static_cast<int>(type), set.GetAtomVector(),
                                             set.GetBondVector()),
               Kinds::Either);
}

bool KxMolDeleteGroup(KxMolBase& mol, KxGroupBase* group) {
  // Also makes a second deletion of the same group return false.
  if (!group || group->IsDeleted()) return false;
  KxAtomBase* first = FirstAtom(mol);
  if (!first || group->GetParent() != first->GetParent()) return false;
  // The group stays in the list with its mark, so pointers to it remain usable until KxSweepGroups
  // runs.
  return group->SetData<bool>(KxTagDeleted, true);
}

KxGroupBase* KxMolGetGroup(const KxMolBase& mol, const KxUnaryPredicate<KxGroupBase>& pred) {
  KxSystem::KxIter<KxGroupBase> g(mol.GetGroups(pred));
  return g ? *g : nullptr;
}

KxIterBase<KxGroupBase>* KxMolGetGroups(const KxMolBase& mol, const KxUnaryPredicate<KxGroupBase>& pred) {
  const KxGroupList* list = KxGetGroupList(mol);
  // An empty iterator instead of null lets callers loop without a test.
  if (!list) return new KxSystem::KxEmptyIter<KxGroupBase>();
  std::vector<KxGroupBase*> snapshot;
  // The snapshot holds plain pointers: groups added or marked later do not change it, but it keeps
  // no group alive, so do not sweep while walking it.
  for (const auto& g : *list)
    if (g && !g->IsDeleted() && pred(*g)) snapshot.push_back(g.get());
  return new KxSystem::KxVectorPtrCacheIter<KxGroupBase>(std::move(snapshot));
}

KxIterBase<KxGroupBase>* KxMolGetGroups(const KxMolBase& mol) {
  return KxMolGetGroups(mol, KxSystem::KxIsTrue<KxGroupBase>());
}

}  // namespace KxChem
