// The field-type handler classes: KxFieldType<T> for one value of type T, KxVectorFieldType<T>
// for a sequence of T (its value is KxVectorOfT<T>). Name and kind come from the value's traits;
// every conversion is empty unless the type specialises it: "String", "Blob", "Record" and
// "RecordVec" turn their values into bytes, and none of the built-in types has JSON.
#pragma once

#include <string>

#include "dataflow/field_type_handler.h"
#include "dataflow/field_value_traits.h"

namespace KxDataFlow {

template <class T>
class KxFieldType : public KxFieldTypeHandler {
public:
  using ValueType = T;
  std::string BytesToJSON(const KxBytes&) const override { return {}; }
  KxBytes JSONToBytes(const std::string&) const override { return {}; }
  KxBytes ValueToBytes(const void*) const override { return {}; }
  std::string GetName() const override { return KxFieldValueTraits<T>::kName; }
  bool IsObjectType() const override { return KxFieldValueTraits<T>::kObject; }
  bool IsPrimitiveType() const override { return KxFieldValueTraits<T>::kPrimitive; }
};

// A link is handled as a JSON object under its own name.
template <>
class KxFieldType<KxLinkObject> : public KxFieldType<KxJSONObject> {
public:
  using ValueType = KxLinkObject;
  std::string GetName() const override { return KxFieldValueTraits<KxLinkObject>::kName; }
};

template <class T>
class KxVectorFieldType : public KxFieldTypeHandler {
public:
  using ValueType = KxVectorOfT<T>;
  std::string BytesToJSON(const KxBytes&) const override { return {}; }
  KxBytes JSONToBytes(const std::string&) const override { return {}; }
  KxBytes ValueToBytes(const void*) const override { return {}; }
  std::string GetName() const override { return KxFieldValueTraits<ValueType>::kName; }
  bool IsObjectType() const override { return KxFieldValueTraits<ValueType>::kObject; }
  bool IsPrimitiveType() const override { return KxFieldValueTraits<ValueType>::kPrimitive; }
};

// The string's bytes, without terminator.
template <>
KxBytes KxFieldType<std::string>::ValueToBytes(const void* value) const;
// A copy of the bytes.
template <>
KxBytes KxFieldType<KxBytes>::ValueToBytes(const void* value) const;
// The record's record.v1 bytes (KxRecord::Write).
template <>
KxBytes KxFieldType<KxRecord>::ValueToBytes(const void* value) const;
// The element count, then per element the null marker or its record.v1 bytes.
template <>
KxBytes KxVectorFieldType<KxRecord>::ValueToBytes(const void* value) const;

}  // namespace KxDataFlow
