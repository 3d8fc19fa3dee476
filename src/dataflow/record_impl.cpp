/*
 * Holds the state changes behind a record: a field is resolved to a stored name, the name to an
 * entry, and the entry's id to value bytes, children bytes and a cached value. Lookup,
 * classification and id allocation read through that chain, while adding, removing and flushing
 * change the maps it leads to. A typed value stays in the cache until a flush encodes it into
 * data, so a reader of data alone has to flush first.
 */
#include "dataflow/record_impl.h"

#include <algorithm>

#include "dataflow/builtin_field_types.h"
#include "dataflow/meta_rules.h"

namespace KxDataFlow {
namespace {

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// Falls back to the field's own name when no stored field matches, so the result may name nothing
// stored. Contains is asked on the wanted meta and given the stored one, which may hold more.
std::string KxRecordImpl::ResolveName(const KxFieldBase& field) const {
  if (!field.matchByTypeAndMeta) return field.name;
  const std::string typeText = field.TypeText();
  for (const auto& [name, entry] : fields)
    if (entry.field.TypeText() == typeText && field.meta.Contains(entry.field.meta)) return entry.field.name;
  return field.name;
}

const KxRecordFieldEntry* KxRecordImpl::FindEntry(const KxFieldBase& field) const {
  const auto it = fields.find(ResolveName(field));
  return it == fields.end() ? nullptr : &it->second;
}

int64_t KxRecordImpl::ResolveId(const KxFieldBase& field) const {
  const KxRecordFieldEntry* entry = FindEntry(field);
  // The suffix test runs one way: asking for "Mol" finds a stored "Chem.Mol", but asking for
  // "Chem.Mol" gets -1 from a stored "Mol".
  if (!entry || !EndsWith(entry->field.typeName, field.typeName)) return -1;
  return entry->id;
}

KxFieldState KxRecordImpl::ClassifyField(const KxFieldBase& field, bool compareMeta) const {
  const KxRecordFieldEntry* entry = FindEntry(field);
  if (!entry) return KxFieldState::NoField;
  if (!EndsWith(entry->field.typeName, field.typeName)) return KxFieldState::TypeMismatch;
  if ((compareMeta || field.matchByTypeAndMeta) && !field.meta.Contains(entry->field.meta))
    return KxFieldState::MetaMismatch;
  // The null mark is tested before data and cache, so it wins over bytes still held under the id.
  if (entry->isNull) return KxFieldState::NullValue;
  if (data.count(entry->id)) return KxFieldState::HasValue;
  const auto cached = cache.find(entry->id);
  if (cached != cache.end()) return cached->second.value ? KxFieldState::HasValue : KxFieldState::NullValue;
  return KxFieldState::NoValue;
}

uint32_t KxRecordImpl::AllocateId(const KxFieldBase& field) const {
  const int64_t resolved = ResolveId(field);
  if (resolved > 0) return static_cast<uint32_t>(resolved);
  uint32_t largest = 0;
  // Gaps left by removed fields are not filled: with ids 3 and 7 stored, the next is 8.
  for (const auto& entry : fields) largest = std::max(largest, entry.second.id);
  return largest + 1;
}

void KxRecordImpl::AddFieldEntry(const KxFieldBase& field, uint32_t id, bool isNull) {
  if (field.matchByTypeAndMeta)
    for (auto& entry : fields)
      if (entry.second.id == id) {
        entry.second.field.meta.Merge(field.meta);
        return;
      }
  for (uint32_t flag : field.meta.GetFlags()) {
    const uint32_t mask = KxRecordFlagMask(flag);
    if (mask == 0) continue;
    for (auto& entry : fields) {
      std::vector<uint32_t> held = entry.second.field.meta.GetFlags();
      // Goes over a copy of the flags, since RemoveFlag changes the set they came from.
      for (uint32_t f : held)
        if ((f & mask) == (flag & mask)) entry.second.field.meta.RemoveFlag(f);
    }
  }
  KxRecordFieldEntry& entry = fields[ResolveName(field)];
  entry.id = id;
  entry.field = field;
  entry.isNull = isNull;
}

bool KxRecordImpl::RemoveField(const KxFieldBase& field) {
  const std::string name = ResolveName(field);
  const auto it = fields.find(name);
  if (name.empty() || it == fields.end()) return false;
  // Read before the erase, which ends the life of the entry.
  const uint32_t id = it->second.id;
  data.erase(id);
  childrenBytes.erase(id);
  cache.erase(id);
  fields.erase(it);
  return true;
}

void KxRecordImpl::FlushValue(const KxFieldBase& field) {
  const int64_t id = ResolveId(field);
  if (id < 0) return;
  const auto it = cache.find(static_cast<uint32_t>(id));
  if (it == cache.end() || it->second.written || !it->second.value) return;
  // Marked written before encoding and held here: a record value that holds this record again
  // then writes it without this value instead of recursing without end.
  it->second.written = true;
  const std::shared_ptr<const void> value = it->second.value;
  const char* valueType = it->second.valueType;
  const KxFieldTypeHandler* handler = KxFindFieldType(field.typeName);
  if (handler && valueType && handler->GetName() == valueType) {
    // Encoding finishes before data is touched, so a nested write of this record meets no
    // half-made entry for the id.
    KxBytes bytes = handler->ValueToBytes(value.get());
    data[static_cast<uint32_t>(id)] = std::move(bytes);
  }
}

void KxRecordImpl::FlushAll() {
  for (const auto& entry : fields) FlushValue(entry.second.field);
}

std::vector<KxFieldBase> KxRecordImpl::ListFieldsById() const {
  std::vector<const KxRecordFieldEntry*> entries;
  for (const auto& entry : fields) entries.push_back(&entry.second);
  // The map runs in name order, hence the sort by id.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const KxRecordFieldEntry* a, const KxRecordFieldEntry* b) { return a->id < b->id; });
  std::vector<KxFieldBase> out;
  for (const KxRecordFieldEntry* entry : entries) out.push_back(entry->field);
  return out;
}

}  // namespace KxDataFlow
