// A data-flow field: the name of a value in a record, its type name and its meta. KxField<T>
// takes its type name from the value type T (KxField<int64_t> is an "Int" field,
// KxField<std::vector<std::string>> a "StringVec" field).
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "dataflow/field_value_traits.h"
#include "dataflow/typed_meta.h"

namespace KxDataFlow {

class KxFieldBase {
public:
  KxFieldBase() = default;
  KxFieldBase(std::string name, KxFieldMeta meta, uint8_t auxFlag = 0, uint8_t fieldFlag = 0);
  KxFieldBase(const KxFieldBase&) = default;
  KxFieldBase& operator=(const KxFieldBase&) = default;
  virtual ~KxFieldBase() = default;

  // typePrefix, ":", typeName; the type name alone when there is no prefix.
  std::string TypeText() const;
  std::string GetName() const { return name; }
  KxFieldMeta GetMeta() const { return meta; }

  std::string typeName;
  // An optional qualifier of the type, written before it in the type text.
  std::string typePrefix;
  // Find the field in a record by its type text and meta instead of by its name.
  bool matchByTypeAndMeta = false;
  std::string name;
  // Written as the field's flag byte.
  uint8_t fieldFlag = 0;
  uint8_t auxFlag = 0;
  KxFieldMeta meta;
};

template <class T>
class KxField : public KxFieldBase {
public:
  using ValueType = T;
  explicit KxField(std::string name, KxFieldMeta meta = KxFieldMeta(), uint8_t auxFlag = 0, uint8_t fieldFlag = 0)
      : KxFieldBase(std::move(name), std::move(meta), auxFlag, fieldFlag) {
    typeName = KxFieldValueTraits<T>::kName;
  }
};

}  // namespace KxDataFlow
