// A data-flow record: named, typed fields with one value each, meta on every field and on the
// record, and child records attached to fields under keys; written whole as "record.v1".
//
// A value is held either as bytes or as a shared typed value that is encoded through the
// handler of its field's type when the record is written, copied or asked for the bytes. Child
// records are shared, never copied, between records that copy one another. A record has no lock:
// a record and the child records it shares are used by one thread at a time, writing and
// reading included, since both encode cached values and rebuild the children's bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dataflow/byte_encoder.h"
#include "dataflow/field.h"
#include "dataflow/field_state.h"
#include "dataflow/record_item.h"
#include "dataflow/typed_meta.h"

namespace KxDataFlow {

class KxRecordImpl;

// The text field that carries each child's key while the children are written; a field of this
// name that a child holds is replaced by the key and then removed from the child.
constexpr char kKxChildKeyFieldName[] = "__kx__key";

class KxRecord {
public:
  KxRecord();
  // The copy holds the same fields, values and meta, less the record meta's "Flags.ID" values
  // (0x01000001), with every cached value encoded into bytes; it shares the child records.
  KxRecord(const KxRecord& other);
  // The source may then only be destroyed or assigned to.
  KxRecord(KxRecord&& other) noexcept;
  KxRecord& operator=(const KxRecord& other);
  KxRecord& operator=(KxRecord&& other) noexcept;
  virtual ~KxRecord();

  // Declares the field, or re-declares it with the given meta and flags; a field of another type
  // under its name is replaced, with its value. A flag that marks one field per record ("Flags.ID",
  // "Hints.Chem.PrimaryMol") moves to this field. Returns the field's id.
  uint32_t AddField(const KxFieldBase& field);
  // The setters declare the field when it is not there and clear its null mark; each returns
  // the field's id. Bytes replace any cached value.
  uint32_t SetBytes(const KxFieldBase& field, KxBytes bytes);
  // A null value leaves the field in the state NullValue without anything to write.
  template <class T>
  uint32_t SetValue(const KxField<T>& field, std::shared_ptr<const typename KxField<T>::ValueType> value) {
    return CacheValue(field, std::move(value), KxFieldValueTraits<T>::kName);
  }
  template <class T>
  uint32_t SetValue(const KxField<T>& field, typename KxField<T>::ValueType value) {
    return SetValue(field, std::make_shared<const T>(std::move(value)));
  }
  // The mark wins over value bytes the field holds, which stay.
  uint32_t SetNull(const KxFieldBase& field);
  // Attaches child under key to the field (declared when absent), replacing a child of that key.
  // False, with nothing changed, for a null child or one that holds this record among its own
  // children at any depth.
  bool AddChild(const KxFieldBase& field, const std::string& key, std::shared_ptr<KxRecord> child);
  // Appended to the written record after its own items.
  void AddExtraItem(const KxRecordItem& item);

  KxRecordMeta& GetMeta();
  const KxRecordMeta& GetMeta() const;

  KxFieldState ClassifyField(const KxFieldBase& field, bool compareMeta = false) const;
  // The field's value bytes, its cached value encoded first; null when it has none. Valid until
  // the record next changes.
  const KxBytes* GetBytes(const KxFieldBase& field) const;
  // Copies of all fields by ascending id.
  std::vector<KxFieldBase> ListFieldsById() const;

  // out receives exactly one "record.v1" item. The children are packed first.
  void Write(KxBytes& out) const;
  // The field's id when it is stored with a matching type, else one more than the largest id.
  uint32_t AllocateId(const KxFieldBase& field) const;
  bool RemoveField(const KxFieldBase& field);
  bool DropCachedValue(uint32_t id);
  // Rebuilds the children bytes of the field, or of every field when its typeName is empty, as
  // the record vector of copies of its children (with their keys), skipping children without
  // fields.
  void PackChildren(const KxFieldBase& field) const;

protected:
  // Called with each field that PackChildren packs.
  virtual void OnPackField(KxFieldBase field) const {}

private:
  uint32_t EnsureField(const KxFieldBase& field);
  uint32_t CacheValue(const KxFieldBase& field, std::shared_ptr<const void> value, const char* valueType);
  bool Reaches(const KxRecord* target) const;

  std::unique_ptr<KxRecordImpl> m_impl;
};

}  // namespace KxDataFlow
