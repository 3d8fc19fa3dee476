/*
 * Stores named texts on an object in bags, which are themselves entries of the object under a
 * container tag. Several bags under one tag act as one sequence: a lookup takes the first bag that
 * has the name, while a new pair goes into the last one. Setting or deleting a pair may fold the
 * bags into one through MergeBags, which replaces the stored bags. The SD and PDB functions at the
 * end pick the container tag and, where a name is given, turn it into a tag id.
 */
#include "system/tag_data.h"

#include <utility>
#include <vector>

#include "system/cache_iters.h"
#include "system/empty_iter.h"
#include "system/tag_registry.h"

namespace KxChem {

using KxSystem::KxDataValue;
using KxSystem::KxGetTag;

namespace {

// The bags under the container tag, in entry order; a foreign entry there is warned about.
std::vector<KxTagData*> Bags(const KxBase& obj, unsigned containerTag) {
  // The pointers refer to bags that the object holds, not to copies. They must not be used once
  // the container has been deleted or merged.
  std::vector<KxTagData*> bags;
  const KxSystem::KxBaseImpl* impl = obj.GetImpl();
  if (!impl) return bags;
  for (KxBaseData* entry : impl->GetEntries()) {
    if (entry->GetTag() != containerTag) continue;
    if (KxTagData* bag = KxDataValue<KxTagData>(entry, false))
      bags.push_back(bag);
    else
      KxSystem::KxWarnDataTypeMismatch();
  }
  return bags;
}

// The last of Bags(obj, containerTag), warning as Bags does.
KxTagData* LastBag(const KxBase& obj, unsigned containerTag) {
  // Walks the entries without building a vector, since adding a pair needs just the last bag.
  KxTagData* last = nullptr;
  const KxSystem::KxBaseImpl* impl = obj.GetImpl();
  if (!impl) return last;
  for (KxBaseData* entry : impl->GetEntries()) {
    if (entry->GetTag() != containerTag) continue;
    if (KxTagData* bag = KxDataValue<KxTagData>(entry, false))
      last = bag;
    else
      KxSystem::KxWarnDataTypeMismatch();
  }
  return last;
}

// A bag can be stored and yet hold nothing, for example after its last pair was deleted, so
// finding a bag does not prove that there are pairs.
bool HasPairs(const KxTagData& bag) { return bag.GetImpl() && !bag.GetImpl()->GetEntries().empty(); }

// The value takes the place of the bag's first pair of the name, or of a new last pair; false
// (warned) when that entry holds something other than text.
bool MoveIntoBag(KxTagData& bag, unsigned nameTag, std::string&& value) {
  // A missing pair is first added with an empty text, so that new and existing pairs then take the
  // same path and the value is moved into the stored string.
  if (!bag.HasData(nameTag)) bag.AddData<std::string>(nameTag, std::string());
  std::string* held = bag.GetDataPtr<std::string>(nameTag);
  // The value has not been moved from at this point, and the entry of the other type stays as it
  // was.
  if (!held) return false;
  *held = std::move(value);
  return true;
}

// The bag is stored empty and filled where it lies: a value (a whole CIF block's text) is
// moved in, not copied into the bag and again with it.
void StoreNewBag(KxBase& obj, unsigned containerTag, unsigned nameTag, std::string&& value) {
  obj.AddData<KxTagData>(containerTag, KxTagData());
  // Relies on AddData having put the new bag at the end of the entries; the pointer from back()
  // would otherwise lead to some other entry.
  MoveIntoBag(*KxDataValue<KxTagData>(obj.GetImpl()->GetEntries().back(), false), nameTag, std::move(value));
}

// Copies the pairs of all bags into one new bag stored after the object's other data.
bool MergeBags(KxBase& obj, unsigned containerTag) {
  // The pairs are copied out before DeleteData drops the bags they come from. If DeleteData
  // returns false, no merged bag is added and the caller gets false.
  KxTagData merged;
  for (KxTagData* bag : Bags(obj, containerTag)) merged.MergeData(*bag);
  if (!obj.DeleteData(containerTag)) return false;
  obj.AddData<KxTagData>(containerTag, merged);
  return true;
}

}  // namespace

unsigned KxGetSDDataTag() {
  static const unsigned tag = KxGetTag("SDTagData");
  return tag;
}

unsigned KxGetPDBDataTag() {
  static const unsigned tag = KxGetTag("PDBTagData");
  return tag;
}

unsigned KxGetCIFBlockDataTag() {
  static const unsigned tag = KxGetTag("CIFBlockTagData");
  return tag;
}

bool KxAddTagDataPair(KxBase& obj, unsigned nameTag, const std::string& value, unsigned containerTag) {
  // Existing pairs of the name are not looked for, so adding a name twice leaves the first value
  // in place; KxSetTagDataPair is the one that replaces.
  if (KxTagData* bag = LastBag(obj, containerTag))
    bag->AddData<std::string>(nameTag, value);
  else
    StoreNewBag(obj, containerTag, nameTag, std::string(value));
  return true;
}

// The result can refer to the text inside a bag, so a caller that goes on to change or merge the
// container should copy it first. When no bag has the name, the result is the default string.
const std::string& KxGetTagDataPair(const KxBase& obj, unsigned nameTag, unsigned containerTag) {
  for (KxTagData* bag : Bags(obj, containerTag))
    if (bag->HasData(nameTag)) return bag->GetData<std::string>(nameTag);
  return KxSystem::KxDefaultDataValue<std::string>();
}

bool KxSetTagDataPair(KxBase& obj, unsigned nameTag, const std::string& value, unsigned containerTag) {
  // The explicit copy is a temporary and so selects the overload that moves; passing value itself
  // would make this function call itself without end.
  return KxSetTagDataPair(obj, nameTag, std::string(value), containerTag);
}

bool KxSetTagDataPair(KxBase& obj, unsigned nameTag, std::string&& value, unsigned containerTag) {
  std::vector<KxTagData*> bags = Bags(obj, containerTag);
  // The first bag with the name decides, and passed is the number of bags before it. A name found
  // in the first or second bag leaves the bags as they are; one found in the third (passed is 2)
  // has them merged.
  for (std::size_t passed = 0; passed < bags.size(); ++passed) {
    if (!bags[passed]->HasData(nameTag)) continue;
    // Has to come before the merge, which invalidates the pointers in bags. The merged bag then
    // includes the new value.
    const bool ok = MoveIntoBag(*bags[passed], nameTag, std::move(value));
    if (passed >= 2) MergeBags(obj, containerTag);
    return ok;
  }
  // No bag has the name: the pair goes into a new bag or to the end of the last one, and two or
  // more bags are then merged.
  bool ok = true;
  if (bags.empty())
    StoreNewBag(obj, containerTag, nameTag, std::move(value));
  else
    ok = MoveIntoBag(*bags.back(), nameTag, std::move(value));
  if (bags.size() >= 2) MergeBags(obj, containerTag);
  return ok;
}

bool KxDeleteTagDataPair(KxBase& obj, unsigned nameTag, unsigned containerTag) {
  std::vector<KxTagData*> bags = Bags(obj, containerTag);
  bool removed = false;
  // The |= does not short-circuit, so the pair is deleted from all bags and not just from the
  // first that has it. Stopping early would let a later bag's value show through.
  for (KxTagData* bag : bags) removed |= bag->DeleteData(nameTag);
  // Merges even when nothing was removed. Only the size of the vector is used here, and its
  // pointers are stale afterwards.
  if (bags.size() >= 2) MergeBags(obj, containerTag);
  return removed;
}

bool KxDeleteTagDataPairs(KxBase& obj, unsigned containerTag) { return obj.DeleteData(containerTag); }

bool KxCopyTagDataPairs(KxBase& dst, const KxBase& src, unsigned containerTag) {
  // Copying an object onto itself would merge its last bag into itself while reading it.
  if (&dst == &src) return false;
  std::vector<KxTagData*> from = Bags(src, containerTag);
  bool anyPairs = false;
  for (KxTagData* bag : from) anyPairs |= HasPairs(*bag);
  // Nothing to copy counts as success, and dst is not given an empty bag.
  if (!anyPairs) return true;
  std::vector<KxTagData*> to = Bags(dst, containerTag);
  if (to.empty()) {
    dst.AddData<KxTagData>(containerTag, KxTagData());
    // Collected again because the first search ran before the bag was added; back() on the empty
    // vector would be undefined.
    to = Bags(dst, containerTag);
  }
  for (KxTagData* bag : from) to.back()->MergeData(*bag);
  return true;
}

// The bag still belongs to obj. With several bags this is the last, the one that KxAddTagDataPair
// adds to, so it need not hold all the pairs.
KxTagData* KxGetTagData(const KxBase& obj, unsigned containerTag) {
  std::vector<KxTagData*> bags = Bags(obj, containerTag);
  return bags.empty() ? nullptr : bags.back();
}

KxIterBase<KxBaseData>* KxGetTagDataIter(const KxBase& obj, unsigned containerTag) {
  KxIterBase<KxBaseData>* iter = nullptr;
  for (KxTagData* bag : Bags(obj, containerTag)) {
    KxIterBase<KxBaseData>* part = bag->GetDataIter();
    iter = iter ? iter->Concat(part) : part;
  }
  // Without bags the caller gets an empty iterator and not null, so it can loop over and delete
  // the result without a test.
  return iter ? iter : new KxSystem::KxEmptyIter<KxBaseData>();
}

KxIterBase<KxSDDataPair>* KxGetTagDataPairs(const KxBase& obj, unsigned containerTag) {
  std::vector<KxSDDataPair> pairs;
  for (KxTagData* bag : Bags(obj, containerTag)) {
    // A bag without an implementation object has no entry list to walk.
    if (!bag->GetImpl()) continue;
    // Entries that hold something other than text are left out, while KxGetTagDataIter passes on
    // the entries of a bag whatever their type.
    for (KxBaseData* entry : bag->GetImpl()->GetEntries())
      if (const std::string* text = KxDataValue<std::string>(entry, false))
        pairs.push_back({KxSystem::KxGetTagName(entry->GetTag()), *text});
  }
  return new KxSystem::KxVectorCacheIter<KxSDDataPair>(std::move(pairs));
}

// Looks for entries and not just for bags, so a container whose bags are all empty gives false.
bool KxHasTagDataPairs(const KxBase& obj, unsigned containerTag) {
  for (KxTagData* bag : Bags(obj, containerTag))
    if (HasPairs(*bag)) return true;
  return false;
}

bool KxHasTagDataPair(const KxBase& obj, unsigned nameTag, unsigned containerTag) {
  for (KxTagData* bag : Bags(obj, containerTag))
    if (bag->HasData(nameTag)) return true;
  return false;
}

// Gives false when the container could not be deleted, in which case no merged bag is stored.
bool KxMergeTagData(KxBase& obj, unsigned containerTag) { return MergeBags(obj, containerTag); }

// Keeps earlier items of the same name, unlike KxSetSDData, which overwrites the first one found.
bool KxAddSDData(KxBase& obj, const std::string& name, const std::string& value) {
  return KxAddTagDataPair(obj, KxGetTag(name), value, KxGetSDDataTag());
}

bool KxSetSDData(KxBase& obj, const std::string& name, const std::string& value) {
  return KxSetTagDataPair(obj, KxGetTag(name), value, KxGetSDDataTag());
}

bool KxClearSDData(KxBase& obj) { return KxDeleteTagDataPairs(obj, KxGetSDDataTag()); }

KxIterBase<KxBaseData>* KxGetSDDataIter(const KxBase& obj) { return KxGetTagDataIter(obj, KxGetSDDataTag()); }

KxIterBase<KxSDDataPair>* KxGetSDDataPairs(const KxBase& obj) { return KxGetTagDataPairs(obj, KxGetSDDataTag()); }

bool KxHasSDData(const KxBase& obj) { return KxHasTagDataPairs(obj, KxGetSDDataTag()); }

bool KxAddPDBData(KxBase& obj, const std::string& record, const std::string& text) {
  return KxAddTagDataPair(obj, KxGetTag(record), text, KxGetPDBDataTag());
}

bool KxClearPDBData(KxBase& obj) { return KxDeleteTagDataPairs(obj, KxGetPDBDataTag()); }

// Adds src's records to those that dst already has; call KxClearPDBData on dst first to replace
// them.
bool KxCopyPDBData(KxBase& dst, const KxBase& src) { return KxCopyTagDataPairs(dst, src, KxGetPDBDataTag()); }

KxIterBase<KxBaseData>* KxGetPDBDataIter(const KxBase& obj) { return KxGetTagDataIter(obj, KxGetPDBDataTag()); }

KxIterBase<KxSDDataPair>* KxGetPDBDataPairs(const KxBase& obj) { return KxGetTagDataPairs(obj, KxGetPDBDataTag()); }

bool KxHasPDBData(const KxBase& obj) { return KxHasTagDataPairs(obj, KxGetPDBDataTag()); }

}  // namespace KxChem
