/*
 * Implements the record on top of KxRecordImpl, which holds the fields by name and the values,
 * cached values and children by field id. Setters first make sure the field is declared, then fill
 * either the bytes or the cache and erase the other. Cached values are encoded late, by GetBytes,
 * Write or a copy. Write packs the children first, because it emits their bytes from
 * childrenBytes, not from the child records themselves.
 */
#include "dataflow/record.h"

#include <set>

#include "dataflow/builtin_field_types.h"
#include "dataflow/record_impl.h"
#include "dataflow/record_vector.h"

namespace KxDataFlow {
namespace {

// The record attribute that names a record; a copy is another record and does not keep it.
constexpr uint32_t kRecordIdAttribute = 0x01000001;

// Writes the id, the flag count and flags, then the value count and pairs. The id is a field's, or
// 0 for the record's own meta. Each pair's bytes were encoded when the value was set, so they go
// out through KxEncodeRaw.
void WriteMeta(KxBytes& out, uint32_t id, const KxMeta& meta) {
  KxEncodeInt(out, id);
  const std::vector<uint32_t>& flags = meta.GetFlags();
  KxEncodeInt(out, static_cast<uint64_t>(flags.size()));
  for (uint32_t flag : flags) KxEncodeInt(out, flag);
  const std::vector<KxMetaValue> values = meta.GetValues(0);
  KxEncodeInt(out, static_cast<uint64_t>(values.size()));
  for (const KxMetaValue& value : values) {
    KxEncodeInt(out, value.first);
    KxEncodeRaw(out, value.second);
  }
}

}  // namespace

KxRecord::KxRecord() : m_impl(std::make_unique<KxRecordImpl>()) {}

// The implementation is copied first, then changed, so other keeps its id values and its cache.
// FlushAll must run before the cache is cleared, or values held only there would be lost. A
// moved-from record has no implementation to copy.
KxRecord::KxRecord(const KxRecord& other) : m_impl(std::make_unique<KxRecordImpl>(*other.m_impl)) {
  m_impl->meta.RemoveAll(kRecordIdAttribute);
  m_impl->FlushAll();
  m_impl->cache.clear();
}

KxRecord::KxRecord(KxRecord&& other) noexcept : m_impl(std::move(other.m_impl)) {}

KxRecord& KxRecord::operator=(const KxRecord& other) {
  // The copy is complete before its implementation is moved in, so a failed copy leaves this
  // record as it was. Without the self check, assigning a record to itself would strip its id
  // values.
  if (this != &other) m_impl = KxRecord(other).m_impl;
  return *this;
}

KxRecord& KxRecord::operator=(KxRecord&& other) noexcept {
  m_impl = std::move(other.m_impl);
  return *this;
}

// Defined here because destroying the unique_ptr needs KxRecordImpl complete, and the header only
// declares it.
KxRecord::~KxRecord() = default;

uint32_t KxRecord::AddField(const KxFieldBase& field) {
  KxRecordImpl& r = *m_impl;
  if (r.ClassifyField(field, false) == KxFieldState::TypeMismatch) r.RemoveField(field);
  const uint32_t id = r.AllocateId(field);
  const KxRecordFieldEntry* held = r.FindEntry(field);
  // A removed field leaves its child records under its id; a new field does not take them over.
  if (!held) r.childrenById.erase(id);
  // Declaring a field again keeps its null mark as long as it keeps its id.
  r.AddFieldEntry(field, id, held && held->id == id && held->isNull);
  return id;
}

// A field already there keeps its stored meta and flags; only a missing one goes through AddField.
uint32_t KxRecord::EnsureField(const KxFieldBase& field) {
  const int64_t id = m_impl->ResolveId(field);
  return id > 0 ? static_cast<uint32_t>(id) : AddField(field);
}

// EnsureField has to come first: indexing fields by a name not yet declared would create a blank
// entry. Erasing the cache keeps an older typed value from standing beside the new bytes.
uint32_t KxRecord::SetBytes(const KxFieldBase& field, KxBytes bytes) {
  const uint32_t id = EnsureField(field);
  m_impl->data[id] = std::move(bytes);
  m_impl->cache.erase(id);
  m_impl->fields[m_impl->ResolveName(field)].isNull = false;
  return id;
}

uint32_t KxRecord::CacheValue(const KxFieldBase& field, std::shared_ptr<const void> value, const char* valueType) {
  const uint32_t id = EnsureField(field);
  m_impl->data.erase(id);
  m_impl->cache[id] = KxRecordCacheEntry{false, std::move(value), valueType};
  m_impl->fields[m_impl->ResolveName(field)].isNull = false;
  return id;
}

// Only the mark changes. Write puts a null in place of the value, GetBytes does not consult the
// mark, and the next setter call clears it.
uint32_t KxRecord::SetNull(const KxFieldBase& field) {
  const uint32_t id = EnsureField(field);
  m_impl->fields[m_impl->ResolveName(field)].isNull = true;
  return id;
}

// Walks the children depth first with its own stack. Children may be shared, so seen makes sure
// each record is visited once. The walk starts at this record, so a record reaches itself.
bool KxRecord::Reaches(const KxRecord* target) const {
  std::set<const KxRecord*> seen{this};
  std::vector<const KxRecord*> stack{this};
  while (!stack.empty()) {
    const KxRecord* record = stack.back();
    stack.pop_back();
    if (record == target) return true;
    for (const auto& field : record->m_impl->childrenById)
      for (const auto& child : field.second)
        if (seen.insert(child.second.get()).second) stack.push_back(child.second.get());
  }
  return false;
}

bool KxRecord::AddChild(const KxFieldBase& field, const std::string& key, std::shared_ptr<KxRecord> child) {
  // Tested before EnsureField so that a refusal does not even declare the field. If A holds B,
  // adding A under B is refused because A reaches B; such a ring of shared_ptr would never be
  // freed.
  if (!child || child->Reaches(this)) return false;
  const uint32_t id = EnsureField(field);
  m_impl->childrenById[id][key] = std::move(child);
  return true;
}

void KxRecord::AddExtraItem(const KxRecordItem& item) {
  KxBytes framed;
  // Framed now and kept as bytes, so later changes to item do not show in the written record.
  item.Write(framed, true);
  m_impl->extraItems.push_back(std::move(framed));
}

KxRecordMeta& KxRecord::GetMeta() { return m_impl->meta; }

const KxRecordMeta& KxRecord::GetMeta() const { return m_impl->meta; }

KxFieldState KxRecord::ClassifyField(const KxFieldBase& field, bool compareMeta) const {
  return m_impl->ClassifyField(field, compareMeta);
}

const KxBytes* KxRecord::GetBytes(const KxFieldBase& field) const {
  const int64_t id = m_impl->ResolveId(field);
  if (id < 0) return nullptr;
  // The stored field is passed on, not the caller's, so the value is encoded by its declared type.
  // A field without a value then has no entry in data and gives null.
  m_impl->FlushValue(m_impl->FindEntry(field)->field);
  const auto it = m_impl->data.find(static_cast<uint32_t>(id));
  return it == m_impl->data.end() ? nullptr : &it->second;
}

std::vector<KxFieldBase> KxRecord::ListFieldsById() const { return m_impl->ListFieldsById(); }

uint32_t KxRecord::AllocateId(const KxFieldBase& field) const { return m_impl->AllocateId(field); }

bool KxRecord::RemoveField(const KxFieldBase& field) { return m_impl->RemoveField(field); }

// CacheValue erased the field's bytes, so a cached value not yet encoded is gone for good after
// this.
bool KxRecord::DropCachedValue(uint32_t id) { return m_impl->cache.erase(id) > 0; }

void KxRecord::PackChildren(const KxFieldBase& field) const {
  KxRecordImpl& r = *m_impl;
  if (r.childrenById.empty()) return;
  // An empty typeName selects every field; Write relies on this by passing a default KxFieldBase.
  const std::vector<KxFieldBase> toPack =
      field.typeName.empty() ? r.ListFieldsById() : std::vector<KxFieldBase>{field};
  const KxField<std::string> keyField(kKxChildKeyFieldName);
  const KxFieldTypeHandler* text = KxGetBuiltinFieldType(keyField.typeName);
  for (const KxFieldBase& f : toPack) {
    OnPackField(f);
    const uint32_t id = static_cast<uint32_t>(r.ResolveId(f));
    std::vector<KxRecord> copies;
    const auto children = r.childrenById.find(id);
    if (children != r.childrenById.end())
      for (const auto& [key, child] : children->second) {
        // This is the shared child itself, not a copy: the key field is added to it, the child is
        // copied with it, and the key field is removed again.
        KxRecordImpl& c = *child->m_impl;
        // Tested before the key is added, since afterwards no child would be without fields.
        if (c.fields.empty()) continue;
        if (c.ClassifyField(keyField, false) == KxFieldState::TypeMismatch) c.RemoveField(keyField);
        const uint32_t keyId = c.AllocateId(keyField);
        c.data[keyId] = text->ValueToBytes(&key);
        c.AddFieldEntry(keyField, keyId, false);
        // A value cached under this id must not stand in for the key just stored.
        c.cache.erase(keyId);
        // The copy has to be taken while the key field is still there. Copying also encodes the
        // child's cached values and drops its record id values.
        copies.push_back(*child);
        c.RemoveField(keyField);
      }
    // Removes bytes of an earlier packing, so that a field whose children have gone or are all
    // skipped writes none.
    if (copies.empty())
      r.childrenBytes.erase(id);
    else
      KxWriteRecordVector(r.childrenBytes[id], copies);
  }
}

void KxRecord::Write(KxBytes& out) const {
  PackChildren(KxFieldBase());
  KxRecordImpl& r = *m_impl;

  KxRecordItem version{"version", {}};
  KxEncodeString(version.payload, "1.0");

  KxRecordItem fields{"fields", {}};
  KxRecordItem meta{"meta", {}};
  KxRecordItem data{"data", {}};
  // Meta is gathered in the same pass, so it follows the field order, with the record's own meta
  // last.
  for (const auto& [name, entry] : r.fields) {
    KxEncodeString(fields.payload, name);
    KxEncodeInt(fields.payload, entry.id);
    KxEncodeString(fields.payload, entry.field.TypeText());
    KxEncodeByte(fields.payload, entry.field.fieldFlag);
    if (!entry.field.meta.IsEmpty()) WriteMeta(meta.payload, entry.id, entry.field.meta);
  }
  if (!r.meta.IsEmpty()) WriteMeta(meta.payload, 0, r.meta);
  for (const auto& [name, entry] : r.fields) {
    r.FlushValue(entry.field);
    const auto bytes = r.data.find(entry.id);
    // A field with neither a null mark nor bytes is left out of the data item, though it stays
    // listed among the fields.
    if (!entry.isNull && bytes == r.data.end()) continue;
    KxEncodeInt(data.payload, entry.id);
    if (entry.isNull)
      KxEncodeNull(data.payload);
    else
      KxEncodeBytes(data.payload, bytes->second);
  }

  KxRecordItem children{"children", {}};
  for (const auto& [id, bytes] : r.childrenBytes) {
    KxEncodeInt(children.payload, id);
    KxEncodeBytes(children.payload, bytes);
  }

  KxRecordItem outer{"record.v1", {}};
  for (const KxRecordItem* item : {&version, &fields, &meta, &data, &children}) item->Write(outer.payload, false);
  for (const KxBytes& extra : r.extraItems) KxEncodeRaw(outer.payload, extra);
  // Cleared only here, once the payload is complete, so whatever out held before is replaced and
  // not extended.
  out.clear();
  outer.Write(out, true);
}

}  // namespace KxDataFlow
