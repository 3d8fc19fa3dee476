#include "kxb/mol_tag_data_records.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <string>
#include <utility>
#include <vector>

#include "chem/cif/cif_block_data.h"
#include "kxb/conf_record_payload.h"
#include "kxb/kxb_count_read.h"
#include "kxb/kxb_length.h"
#include "kxb/kxb_payload.h"
#include "kxb/kxb_tag.h"
#include "kxb/payload_streams.h"
#include "kxb/tag_id_memo.h"
#include "kxb/write_batch.h"
#include "platform/memory_stream.h"
#include "system/base_data.h"
#include "system/base_impl.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"
#include "system/tag_data.h"
#include "system/tag_registry.h"

namespace KxSystem {

using KxChem::KxConfBase;
using KxChem::KxMCMolBase;
using KxChem::KxMolBase;

namespace {

unsigned TagDataContainer(KxTagDataKind kind) {
  switch (kind) {
    case KxTagDataKind::SD:
      return KxChem::KxGetSDDataTag();
    case KxTagDataKind::PDB:
      return KxChem::KxGetPDBDataTag();
    case KxTagDataKind::CIFBlock:
      break;
  }
  return KxChem::KxGetCIFBlockDataTag();
}

// A pair's item tag as written. A short one (nearly every name) lies in place, with room to be
// copied as a block of fixed size.
struct ItemTag {
  static constexpr size_t kInPlace = 32;
  unsigned char inPlace[kInPlace] = {};
  size_t size = 0;
  std::string longer;

  const unsigned char* data() const {
    return size <= kInPlace ? inPlace : reinterpret_cast<const unsigned char*>(longer.data());
  }
};

// Works out the item tag of the tag's name into kept; false when the name cannot be an item's:
// none, or too long for a tag (warned about when warn is set). Apart from the memo's lookup, so
// that the lookup stays small where it is called.
[[gnu::noinline]] bool MakeItemTag(unsigned tag, bool warn, KxTagIdMemo<ItemTag>& tags, const ItemTag*& made) {
  const char* name = KxGetTagName(tag);
  const size_t length = name ? std::strlen(name) : 0;
  if (length == 0) return false;
  if (length >= kKXBTagNameSize) {
    if (warn) KxWarning("unable to write tag data to KxBinary file -- name too long: %.64s...", name);
    return false;
  }
  unsigned char bytes[kKXBTagBytesMax];
  const size_t n = KXBEncodeTag(name, length, bytes);
  ItemTag& kept = tags.Keep(tag);
  kept.size = n;
  if (n <= ItemTag::kInPlace)
    std::memcpy(kept.inPlace, bytes, n);
  else
    kept.longer.assign(reinterpret_cast<const char*>(bytes), n);
  made = &kept;
  return true;
}

// A pair's item tag by tag id: the molecules of a file repeat the same names, and the name
// lookup, its length, the test for a compact code and the encoding each showed in every item
// written. Null when the name cannot be an item's.
const ItemTag* ItemTagOf(KxTagIdMemo<ItemTag>& tags, unsigned tag, bool warn) {
  if (const ItemTag* kept = tags.Find(tag)) return kept;
  const ItemTag* made = nullptr;
  return MakeItemTag(tag, warn, tags, made) ? made : nullptr;
}

// One item to write: its tag (kept in the memo) and the pair's value.
struct Item {
  const ItemTag* tag;
  const std::string* value;
};

struct ItemMemo {
  KxTagIdMemo<ItemTag> tags;
  // The items of the object last gathered.
  std::vector<Item> items;
};

// Gathers into memo.items every pair of the kind that can be written as an item, and gives the
// bytes they take. One walk serves the record's size and its writing; the bags are walked where
// they lie, as the general pair iterator cost an allocation per bag and two virtual calls per
// pair.
std::uint64_t GatherItems(ItemMemo& memo, const KxBase& object, KxTagDataKind kind, bool warn) {
  memo.items.clear();
  const KxBaseImpl* impl = object.GetImpl();
  if (!impl) return 0;
  const unsigned container = TagDataContainer(kind);
  std::uint64_t size = 0;
  for (KxBaseData* held : impl->GetEntries()) {
    if (held->GetTag() != container) continue;
    const KxChem::KxTagData* bag = KxDataValue<KxChem::KxTagData>(held, false);
    if (!bag) {
      KxWarnDataTypeMismatch();
      continue;
    }
    if (!bag->GetImpl()) continue;
    for (KxBaseData* entry : bag->GetImpl()->GetEntries()) {
      const std::string* value = KxDataValue<std::string>(entry, false);
      if (!value) continue;
      const ItemTag* tag = ItemTagOf(memo.tags, entry->GetTag(), warn);
      if (!tag) continue;
      memo.items.push_back({tag, value});
      size += tag->size + KXBDataLengthSize(static_cast<std::uint64_t>(value->size())) + value->size();
    }
  }
  return size;
}

// Items gathered into writes of a few kilobytes: an item is mostly a few small pieces.
using ItemBatch = KxKXBWriteBatch<4096>;

// The item's tag and length; a short tag is copied as a block of fixed size, which needs no
// call.
void PutHead(ItemBatch& batch, const ItemTag& tag, std::uint64_t length) {
  if (tag.size > ItemTag::kInPlace) {
    batch.Put(tag.data(), tag.size);
    return batch.Length(length);
  }
  unsigned char* at = batch.Room(ItemTag::kInPlace + kKXBLengthBytesMax);
  std::memcpy(at, tag.inPlace, ItemTag::kInPlace);
  batch.Commit(tag.size + KXBEncodeDataLength(length, at + tag.size));
}

bool PutItems(KxPlatform::kxostream& out, const std::vector<Item>& items) {
  ItemBatch batch(out);
  for (const Item& item : items) {
    PutHead(batch, *item.tag, static_cast<std::uint64_t>(item.value->size()));
    batch.Put(item.value->data(), item.value->size());
  }
  return batch.Finish();
}

// The thread's memo, or own once the thread's objects are gone.
ItemMemo& ItemMemoOf(std::optional<ItemMemo>& own) {
  if (ItemMemo* thread = KxPlatform::KxThreadMemo<ItemMemo>::Get()) return *thread;
  return own.emplace();
}

// The record's tag and length; false, with nothing written, for a payload no record length
// holds.
bool WriteTagDataHead(KxPlatform::kxostream& out, const char* recordTag, std::uint64_t payloadSize) {
  if (payloadSize > UINT32_MAX) {
    KxWarning("unable to write %s to KxBinary file -- %llu bytes do not fit one record", recordTag,
              static_cast<unsigned long long>(payloadSize));
    return false;
  }
  const bool ok = KXBWriteTag(out, recordTag);
  return KXBWriteDataLength(out, static_cast<unsigned>(payloadSize)) && ok;
}

bool WriteConfTagData(KxPlatform::kxostream& out, const KxMCMolBase& mol, KxTagDataKind kind, const char* recordTag) {
  if (mol.NumConfs() == 0) return true;
  std::optional<ItemMemo> own;
  ItemMemo& memo = ItemMemoOf(own);
  bool ok = true;
  unsigned position = 0;
  for (KxIter<KxConfBase> conf(mol.GetConfs()); conf; ++conf, ++position) {
    const std::uint64_t items = GatherItems(memo, **conf, kind, true);
    if (items == 0) continue;
    if (!WriteTagDataHead(out, recordTag, items + KXBDataLengthSize(position))) return false;
    ok = KXBWriteDataLength(out, position) && ok;
    ok = PutItems(out, memo.items) && ok;
  }
  return ok;
}

KXBReturn ReadMolTagData(KxPlatform::kxistream& in, KxBase& target, size_t length, KxTagDataKind kind) {
  if (length == 0) return KXBSuccess;
  KxKXBPayload payload;
  if (!payload.Read(in, length)) return KXBIncorrectSize;
  KxKXBInputLoan loan(payload.data(), payload.size());
  return KxReadTagDataItems(loan.stream(), target, kind);
}

KXBReturn ReadConfTagData(KxPlatform::kxistream& in, KxMCMolBase& mol, size_t length, KxTagDataKind kind) {
  if (length == 0) return KXBSuccess;
  KxConfRecordPayload payload;
  const KXBReturn status = payload.Open(in, mol, length);
  return status == KXBSuccess ? KxReadTagDataItems(payload.Body(), payload.Conf(), kind) : status;
}

// The names of the items read last on this thread, by position, with their tag ids: the records
// of a file carry the same names in the same order, and a name keeps its id once it has one.
struct ItemNames {
  std::vector<std::pair<std::string, unsigned>> byPosition;
};

constexpr size_t kRememberedItemNames = 64;

unsigned ItemNameTag(ItemNames* names, const char* name, size_t position) {
  if (!names || position >= kRememberedItemNames) return KxGetTag(name);
  std::vector<std::pair<std::string, unsigned>>& at = names->byPosition;
  if (position < at.size() && at[position].second != 0 && at[position].first == name) return at[position].second;
  const unsigned id = KxGetTag(name);
  // No id (a full registry) is not kept: each lookup warns of it.
  if (id == 0) return id;
  if (position >= at.size()) at.resize(position + 1);
  at[position].first.assign(name);
  at[position].second = id;
  return id;
}

// The next length bytes of in as text; false when fewer are left.
bool ReadTagDataValue(KxPlatform::kxistream& in, std::uint64_t length, std::string& value) {
  if (const unsigned char* lent = KxKXBLoanedBytes(in, length)) {
    value.assign(reinterpret_cast<const char*>(lent), static_cast<size_t>(length));
    return true;
  }
  std::vector<unsigned char> bytes;
  if (!KxReadKXBBytes(in, length, bytes)) return false;
  value.assign(bytes.begin(), bytes.end());
  return true;
}

}  // namespace

bool KxWriteTagDataItems(KxPlatform::kxostream& out, const KxBase& object, KxTagDataKind kind, const char* recordTag) {
  std::optional<ItemMemo> own;
  ItemMemo& memo = ItemMemoOf(own);
  const bool framed = recordTag && *recordTag;
  // Sized first, so that the items go straight to out after the record's head: gathering the
  // payload apart and copying it over cost more than the walk that sizes it.
  const std::uint64_t size = GatherItems(memo, object, kind, framed);
  if (framed && size == 0) return true;
  if (framed && !WriteTagDataHead(out, recordTag, size)) return false;
  return PutItems(out, memo.items);
}

KXBReturn KxReadTagDataItems(KxPlatform::kxistream& in, KxBase& target, KxTagDataKind kind) {
  const unsigned container = TagDataContainer(kind);
  char name[kKXBTagNameSize];
  std::string value;
  // CIF items are gathered and appended once, also when a later item fails: appending each
  // to the stored text would copy the text so far once per item.
  std::string block;
  bool anyBlockItem = false;
  // The bag the first pair went to takes the others: nothing else changes the target's data
  // meanwhile, so looking the bag up again for every pair would find the same one.
  KxChem::KxTagData* bag = nullptr;
  ItemNames* names = KxPlatform::KxThreadMemo<ItemNames>::Get();
  size_t position = 0;
  KXBReturn status = KXBSuccess;
  for (; status == KXBSuccess && in.peek() >= 0; ++position) {
    std::uint64_t length;
    if (!KXBReadTag(in, name) || !name[0]) {
      status = KXBReadTagFailed;
    } else if (!KXBReadCount(in, UINT32_MAX, length)) {
      // A refused length would otherwise read on as an empty value, taking the value's bytes
      // for the next item.
      status = KXBIncorrectSize;
    } else if (kind == KxTagDataKind::CIFBlock) {
      anyBlockItem = true;
      if (length != 0 && !ReadTagDataValue(in, length, value))
        status = KXBIncorrectSize;
      else if (length != 0 && block.empty())
        block.swap(value);
      else if (length != 0)
        block += value;
    } else {
      value.clear();
      if (length != 0 && !ReadTagDataValue(in, length, value))
        status = KXBIncorrectSize;
      else if (bag)
        bag->AddData<std::string>(ItemNameTag(names, name, position), value);
      else if (KxChem::KxAddTagDataPair(target, ItemNameTag(names, name, position), value, container))
        bag = KxChem::KxGetTagData(target, container);
    }
  }
  if (anyBlockItem) KxChem::KxAppendCIFBlockData(target, std::move(block));
  return status;
}

KXBReturn KxMolSDDataReadFxn::Read(KxPlatform::kxistream& in, KxMolBase& mol, size_t length,
                                   const KxBinaryIOHandler&) const {
  return ReadMolTagData(in, mol, length, KxTagDataKind::SD);
}

KXBReturn KxMolPDBDataReadFxn::Read(KxPlatform::kxistream& in, KxMolBase& mol, size_t length,
                                    const KxBinaryIOHandler&) const {
  return ReadMolTagData(in, mol, length, KxTagDataKind::PDB);
}

KXBReturn KxMolCIFBlockReadFxn::Read(KxPlatform::kxistream& in, KxMolBase& mol, size_t length,
                                     const KxBinaryIOHandler&) const {
  return ReadMolTagData(in, mol, length, KxTagDataKind::CIFBlock);
}

bool KxMolSDDataWriteFxn::Write(KxPlatform::kxostream& out, const KxMolBase& mol, const KxBinaryIOHandler&) const {
  return KxWriteTagDataItems(out, mol, KxTagDataKind::SD, GetTag());
}

bool KxMolPDBDataWriteFxn::Write(KxPlatform::kxostream& out, const KxMolBase& mol, const KxBinaryIOHandler&) const {
  return KxWriteTagDataItems(out, mol, KxTagDataKind::PDB, GetTag());
}

bool KxMolCIFBlockWriteFxn::Write(KxPlatform::kxostream& out, const KxMolBase& mol, const KxBinaryIOHandler&) const {
  return KxWriteTagDataItems(out, mol, KxTagDataKind::CIFBlock, GetTag());
}

KXBReturn KxMCMolConfSDDataReadFxn::Read(KxPlatform::kxistream& in, KxMCMolBase& mol, size_t length,
                                         const KxBinaryIOHandler&) const {
  return ReadConfTagData(in, mol, length, KxTagDataKind::SD);
}

KXBReturn KxMCMolConfPDBDataReadFxn::Read(KxPlatform::kxistream& in, KxMCMolBase& mol, size_t length,
                                          const KxBinaryIOHandler&) const {
  return ReadConfTagData(in, mol, length, KxTagDataKind::PDB);
}

KXBReturn KxMCMolConfCIFBlockReadFxn::Read(KxPlatform::kxistream& in, KxMCMolBase& mol, size_t length,
                                           const KxBinaryIOHandler&) const {
  return ReadConfTagData(in, mol, length, KxTagDataKind::CIFBlock);
}

bool KxMCMolConfSDDataWriteFxn::Write(KxPlatform::kxostream& out, const KxMCMolBase& mol,
                                      const KxBinaryIOHandler&) const {
  return WriteConfTagData(out, mol, KxTagDataKind::SD, GetTag());
}

bool KxMCMolConfPDBDataWriteFxn::Write(KxPlatform::kxostream& out, const KxMCMolBase& mol,
                                       const KxBinaryIOHandler&) const {
  return WriteConfTagData(out, mol, KxTagDataKind::PDB, GetTag());
}

bool KxMCMolConfCIFBlockWriteFxn::Write(KxPlatform::kxostream& out, const KxMCMolBase& mol,
                                        const KxBinaryIOHandler&) const {
  return WriteConfTagData(out, mol, KxTagDataKind::CIFBlock, GetTag());
}

}  // namespace KxSystem
