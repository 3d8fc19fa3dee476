// The state of a data-flow record and the steps its writer, its copy and its child packing
// share. Internal to the record: KxRecord is the interface.
//
// A field name occurs once; value bytes, children bytes and cache entries are keyed by the id
// of the field entry. A cached value that is written has been encoded into data already. Child
// records are shared, never copied, between records that copy one another.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dataflow/byte_encoder.h"
#include "dataflow/field.h"
#include "dataflow/field_state.h"
#include "dataflow/typed_meta.h"

namespace KxDataFlow {

class KxRecord;

struct KxRecordFieldEntry {
  uint32_t id = 0;
  KxFieldBase field;
  bool isNull = false;
};

// A typed value waiting to be encoded through the handler of its field's type. valueType is
// the type name of the value as stored, so that it is never handed to another type's handler.
struct KxRecordCacheEntry {
  bool written = false;
  std::shared_ptr<const void> value;
  const char* valueType = nullptr;
};

class KxRecordImpl {
public:
  // The name the field is stored under: its own, or with matchByTypeAndMeta that of the first
  // stored field (in name order) of the same type text whose meta holds all of the field's.
  std::string ResolveName(const KxFieldBase& field) const;
  const KxRecordFieldEntry* FindEntry(const KxFieldBase& field) const;
  // The stored id when the stored type name equals or ends with the field's; else -1.
  int64_t ResolveId(const KxFieldBase& field) const;
  KxFieldState ClassifyField(const KxFieldBase& field, bool compareMeta) const;
  // The resolved id when above 0, else one more than the largest stored id (1 for none).
  uint32_t AllocateId(const KxFieldBase& field) const;
  // Stores the field under its resolved name; a flag that marks one field per record is taken
  // from every other field. A field matched by type and meta onto a stored field of this id
  // only merges its meta into that field's.
  void AddFieldEntry(const KxFieldBase& field, uint32_t id, bool isNull);
  // Erases the field with its value bytes, children bytes and cache entry; its child records
  // stay. False for an empty or unknown name.
  bool RemoveField(const KxFieldBase& field);
  // Encodes the field's cached value, if any and not yet written, through the handler of the
  // field's type; a type without a handler encodes nothing. The entry is then written.
  void FlushValue(const KxFieldBase& field);
  void FlushAll();
  // Ascending ids.
  std::vector<KxFieldBase> ListFieldsById() const;

  std::map<uint32_t, KxBytes> data;
  std::map<std::string, KxRecordFieldEntry> fields;
  KxRecordMeta meta;
  std::map<uint32_t, KxBytes> childrenBytes;
  std::map<uint32_t, std::map<std::string, std::shared_ptr<KxRecord>>> childrenById;
  std::map<uint32_t, KxRecordCacheEntry> cache;
  // Complete framed items, appended to the written record as they stand.
  std::vector<KxBytes> extraItems;
};

}  // namespace KxDataFlow
