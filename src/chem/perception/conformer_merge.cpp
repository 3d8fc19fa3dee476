/*
 * Turns a stream of records into one molecule with conformers, without ever judging two records
 * alike. The first record with atoms is copied whole into the target and then stripped of its
 * title and most generic data; later ones only add a conformer. What must survive the stripping is
 * copied out beforehand and put back afterwards.
 */
#include "chem/perception/conformer_merge.h"

#include "chem/model/group_list.h"
#include "chem/model/mcmol_base.h"

#include <memory>

namespace KxChem {

namespace {

// The last entry of the tag, or null.
const KxSystem::KxBaseData* LastEntry(const KxMolBase& mol, unsigned tag) {
  const KxSystem::KxBaseImpl* impl = mol.GetImpl();
  if (!impl) return nullptr;
  const KxSystem::KxBaseData* last = nullptr;
  for (const KxSystem::KxBaseData* entry : impl->GetEntries())
    if (entry && entry->GetTag() == tag) last = entry;
  return last;
}

}  // namespace

bool KxDefaultConfTest::CompareMols(const KxMCMolBase&, const KxMolBase&) { return false; }

bool KxDefaultConfTest::IsGrouping() const { return false; }

KxConfTestBase* KxDefaultConfTest::CreateCopy() const { return new KxDefaultConfTest(); }

bool KxDefaultConfTest::CombineMols(KxMCMolBase& target, const KxMolBase& mol) {
  if (!mol.HasAtoms()) return false;
  // This branch returns before the title and data steps, so those of the first record stay.
  if (target.HasAtoms()) {
    target.NewConf(&mol);
    return true;
  }
  if (static_cast<const KxMolBase*>(&target) != &mol) target.Copy(mol);
  target.SetTitle("");

  // LastEntry points into the target's own entries, so copies are taken before ClearData.
  std::unique_ptr<KxSystem::KxBaseData> parity;
  if (const KxSystem::KxBaseData* e = LastEntry(target, KxGetMDLParityTag()))
    parity.reset(e->CreateCopy());
  // A copied group entry starts empty (its groups belong to one molecule), so the list of
  // the target's own groups is kept by value instead.
  const unsigned groupTag = KxGetGroupTagId();
  std::unique_ptr<KxGroupList> groups;
  std::unique_ptr<KxSystem::KxBaseData> otherGroupData;
  if (const KxSystem::KxBaseData* e = LastEntry(target, groupTag)) {
    // The type check guards the cast; other data under this tag is cloned generically.
    if (e->GetType() == KxSystem::KxTypeId<KxGroupList>())
      groups.reset(new KxGroupList(
          static_cast<const KxSystem::KxBaseDataT<KxGroupList>*>(e)->GetValue()));
    else
      otherGroupData.reset(e->CreateCopy());
  }
  target.ClearData();
  // Parity goes back before the groups, which fixes the entry order.
  if (parity) target.AddData(*parity);
  if (groups) target.AddData<KxGroupList>(groupTag, *groups);
  if (otherGroupData) target.AddData(*otherGroupData);
  return true;
}

}  // namespace KxChem
