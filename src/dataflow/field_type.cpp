/*
 * Turns text, blob, record and record-vector values into bytes by specialising ValueToBytes, which
 * gives empty bytes in the general templates. Each body casts the untyped pointer to its handler's
 * value type without a check, so a mismatched pointer is undefined behaviour.
 */
#include "dataflow/field_type.h"

#include "dataflow/record.h"
#include "dataflow/record_vector.h"

namespace KxDataFlow {

template <>
KxBytes KxFieldType<std::string>::ValueToBytes(const void* value) const {
  const std::string& text = *static_cast<const std::string*>(value);
  return KxBytes(text.begin(), text.end());
}

template <>
KxBytes KxFieldType<KxBytes>::ValueToBytes(const void* value) const {
  return *static_cast<const KxBytes*>(value);
}

template <>
KxBytes KxFieldType<KxRecord>::ValueToBytes(const void* value) const {
  KxBytes bytes;
  static_cast<const KxRecord*>(value)->Write(bytes);
  return bytes;
}

template <>
KxBytes KxVectorFieldType<KxRecord>::ValueToBytes(const void* value) const {
  KxBytes bytes;
  KxWriteOptionalRecordVector(bytes, *static_cast<const KxVectorOfT<KxRecord>*>(value));
  return bytes;
}

}  // namespace KxDataFlow
