// The type name and kind of each value type a field can hold, and the sequence type of each
// element type that has a vector form. A further value type (the chemistry types) adds its own
// specialisations beside its handlers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dataflow/byte_encoder.h"
#include "dataflow/field_values.h"

namespace KxDataFlow {

class KxRecord;

// kName: the field type's name; kObject and kPrimitive: its IsObjectType and IsPrimitiveType.
template <class V>
struct KxFieldValueTraits;

// The value of a vector field of T: a plain sequence for the primitive types, a sequence of
// optional elements (an absent element kept as such) for the object types.
template <class T>
struct KxVectorOf {
  using type = std::vector<T>;
};
template <>
struct KxVectorOf<KxRecord> {
  using type = std::vector<std::optional<KxRecord>>;
};
template <class T>
using KxVectorOfT = typename KxVectorOf<T>::type;

struct KxPrimitiveTraits {
  static constexpr bool kObject = false;
  static constexpr bool kPrimitive = true;
};
struct KxPlainTraits {
  static constexpr bool kObject = false;
  static constexpr bool kPrimitive = false;
};

// clang-format off
template <> struct KxFieldValueTraits<int64_t> : KxPrimitiveTraits { static constexpr const char* kName = "Int"; };
template <> struct KxFieldValueTraits<double> : KxPrimitiveTraits { static constexpr const char* kName = "Float"; };
template <> struct KxFieldValueTraits<std::string> : KxPrimitiveTraits { static constexpr const char* kName = "String"; };
template <> struct KxFieldValueTraits<KxBytes> : KxPrimitiveTraits { static constexpr const char* kName = "Blob"; };
template <> struct KxFieldValueTraits<bool> : KxPrimitiveTraits { static constexpr const char* kName = "Bool"; };
template <> struct KxFieldValueTraits<KxVectorOfT<int64_t>> : KxPrimitiveTraits { static constexpr const char* kName = "IntVec"; };
template <> struct KxFieldValueTraits<KxVectorOfT<double>> : KxPrimitiveTraits { static constexpr const char* kName = "FloatVec"; };
template <> struct KxFieldValueTraits<KxVectorOfT<std::string>> : KxPrimitiveTraits { static constexpr const char* kName = "StringVec"; };
template <> struct KxFieldValueTraits<KxVectorOfT<KxBytes>> : KxPrimitiveTraits { static constexpr const char* kName = "BlobVec"; };
template <> struct KxFieldValueTraits<KxVectorOfT<bool>> : KxPrimitiveTraits { static constexpr const char* kName = "BoolVec"; };
template <> struct KxFieldValueTraits<KxRange> : KxPlainTraits { static constexpr const char* kName = "Range"; };
template <> struct KxFieldValueTraits<KxJSONObject> : KxPlainTraits { static constexpr const char* kName = "JSONObject"; };
template <> struct KxFieldValueTraits<KxLinkObject> : KxPlainTraits { static constexpr const char* kName = "Link"; };
template <> struct KxFieldValueTraits<KxRecord> { static constexpr const char* kName = "Record"; static constexpr bool kObject = true, kPrimitive = false; };
template <> struct KxFieldValueTraits<KxVectorOfT<KxRecord>> : KxPlainTraits { static constexpr const char* kName = "RecordVec"; };
// clang-format on

}  // namespace KxDataFlow
