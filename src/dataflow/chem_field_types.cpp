/*
 * Implements the conversions between value, bytes and JSON for single chemistry values and for
 * vectors of optional ones. The templates hold the logic, KxChemElement supplies the codec and the
 * constants in which molecules and grids differ, and the specializations at the end only forward.
 * Vector writers put the element count first and then exactly one entry per element, a null marker
 * or a length-prefixed string; the vector reader relies on that order.
 */
#include "dataflow/chem_field_types.h"

#include <algorithm>
#include <optional>

#include "chem/model/mol_handles.h"
#include "dataflow/byte_decoder.h"
#include "dataflow/chem_element.h"
#include "grid/scalar_grid.h"
#include "grid/skew_grid.h"
#include "json/json_document.h"
#include "json/json_getters.h"
#include "json/json_rapidjson.h"

namespace KxDataFlow {
namespace {

// The cast is unchecked: value must point to a T, and null is not allowed.
template <class T>
KxBytes SingleValueBytes(const void* value) {
  return KxChemElement<T>::ToBytes(*static_cast<const T*>(value), false);
}

// The result of the read is ignored on purpose: after a failure the JSON shows whatever the value
// then holds, and empty bytes show a default value.
template <class T>
std::string SingleBytesToJSON(const KxBytes& data) {
  T value;
  if (!data.empty()) KxChemElement<T>::FromBytes(value, data);
  return KxChemElement<T>::ToJSON(value);
}

// Goes through a real value, so the bytes come from the same writer as in SingleValueBytes.
template <class T>
KxBytes SingleJSONToBytes(const std::string& json) {
  T value;
  if (!KxChemElement<T>::FromJSON(value, json.c_str())) return {};
  return KxChemElement<T>::ToBytes(value, false);
}

template <class T>
void AppendElement(KxBytes& out, const T& element) {
  const KxBytes bytes = KxChemElement<T>::ToBytes(element, true);
  // A zero-length string would not do here: for molecules it reads back as an empty molecule,
  // while the marker reads back as null.
  if (bytes.empty())
    KxEncodeNull(out);
  else
    KxEncodeBytes(out, bytes);
}

// Here value must point to a KxVectorOfT<T>. Two grids with an absent one between them give 03,
// the first item, 80, the second item.
template <class T>
KxBytes VectorValueBytes(const void* value) {
  const KxVectorOfT<T>& elements = *static_cast<const KxVectorOfT<T>*>(value);
  KxBytes out;
  KxEncodeInt(out, static_cast<uint64_t>(elements.size()));
  for (const std::optional<T>& element : elements) {
    if (element)
      AppendElement(out, *element);
    else
      KxEncodeNull(out);
  }
  return out;
}

// Each element is decoded and written in turn, so only one is held at a time.
template <class T>
std::string VectorBytesToJSON(const KxBytes& data) {
  using Element = KxChemElement<T>;
  if (data.empty()) return Element::kUndecodedVectorJSON;
  KxByteCursor cursor(data);
  // Every entry takes at least a byte, so a larger count is corrupt: it is cut rather than
  // allowed to make a sequence of absent elements as long as the count says.
  const int64_t count = std::max<int64_t>(KxDecodeIntUnchecked(cursor), 0);
  // Remaining is taken after the count code was consumed. The clamp to 0 above must come before
  // the cast: a count of -1 would otherwise turn into 2^64 - 1 and be cut to the bytes left
  // instead of to none.
  const uint64_t entries = std::min<uint64_t>(static_cast<uint64_t>(count), cursor.Remaining());
  std::string json = "[";
  for (uint64_t i = 0; i < entries; ++i) {
    if (i > 0) json += ',';
    bool error = false;
    const KxBytes bytes = KxDecodeBytes(cursor, error);
    // The null marker arrives here too, as it is a malformed length code. The loop goes on behind
    // the consumed code, so the array keeps its length: in 02 05 41 the length 5 exceeds the one
    // byte left, then 0x41 finds none, giving [null,null].
    if (error) {
      json += "null";
      continue;
    }
    T value;
    if (!Element::FromBytes(value, bytes)) {
      if (!Element::kUnreadIsPresent) {
        json += "null";
        continue;
      }
      // Replaces what the failed read left, so no half-read molecule gets into the JSON. The bytes
      // 01 00 therefore give one empty molecule, but null for a grid.
      value = T();
    }
    // A value the JSON writer refuses (a number in it that is not finite) is absent, as one
    // whose bytes do not decode: an empty text would leave the array unreadable.
    const std::string text = Element::ToJSON(value);
    json += text.empty() ? "null" : text;
  }
  json += ']';
  return json;
}

template <class T>
KxBytes VectorJSONToBytes(const std::string& json) {
  using Element = KxChemElement<T>;
  // Must outlive the loop below, since the array is a pointer into this document.
  KxSystem::KxJSONDocument document;
  if (!KxSystem::KxParseJSONDocument(document, json.c_str())) return {};
  const KxSystem::KxJSONResult<const KxSystem::KxJSONValue*> array =
      KxSystem::KxJSONGetArray(KxSystem::KxAsJSONValue(document), "value", true);
  if (array.error || !array.value) return {};
  KxBytes out;
  // The count is written before the elements are read, so each pass of the loop has to append
  // exactly one entry, whether the element reads or not.
  KxEncodeInt(out, static_cast<uint64_t>(array.value->Size()));
  for (const rapidjson::Value& item : array.value->GetArray()) {
    if (Element::kNullIsAbsent && item.IsNull()) {
      KxEncodeNull(out);
      continue;
    }
    T value;
    // The result is ignored so that an unreadable element still keeps its place. The temporary
    // text lives until the call returns, which keeps the pointer valid.
    Element::FromJSON(value, KxSystem::KxJSONValueToText(KxSystem::KxAsJSONValue(item)).c_str());
    AppendElement(out, value);
  }
  return out;
}

}  // namespace

// clang-format off
template <> KxBytes KxFieldType<KxMol>::ValueToBytes(const void* value) const { return SingleValueBytes<KxMol>(value); }
template <> KxBytes KxFieldType<KxScalarGrid>::ValueToBytes(const void* value) const { return SingleValueBytes<KxScalarGrid>(value); }
template <> KxBytes KxFieldType<KxSkewGrid>::ValueToBytes(const void* value) const { return SingleValueBytes<KxSkewGrid>(value); }

// These can give an empty text when the JSON writer refuses the value, such as a grid holding NaN;
// the vector form writes null for it instead.
template <> std::string KxFieldType<KxMol>::BytesToJSON(const KxBytes& data) const { return SingleBytesToJSON<KxMol>(data); }
template <> std::string KxFieldType<KxScalarGrid>::BytesToJSON(const KxBytes& data) const { return SingleBytesToJSON<KxScalarGrid>(data); }
template <> std::string KxFieldType<KxSkewGrid>::BytesToJSON(const KxBytes& data) const { return SingleBytesToJSON<KxSkewGrid>(data); }

template <> KxBytes KxFieldType<KxMol>::JSONToBytes(const std::string& json) const { return SingleJSONToBytes<KxMol>(json); }
template <> KxBytes KxFieldType<KxScalarGrid>::JSONToBytes(const std::string& json) const { return SingleJSONToBytes<KxScalarGrid>(json); }
template <> KxBytes KxFieldType<KxSkewGrid>::JSONToBytes(const std::string& json) const { return SingleJSONToBytes<KxSkewGrid>(json); }

// The signature matches the single form, but the pointer is read as a vector of optionals; passing
// a bare element here is undefined.
template <> KxBytes KxVectorFieldType<KxMol>::ValueToBytes(const void* value) const { return VectorValueBytes<KxMol>(value); }
template <> KxBytes KxVectorFieldType<KxScalarGrid>::ValueToBytes(const void* value) const { return VectorValueBytes<KxScalarGrid>(value); }
template <> KxBytes KxVectorFieldType<KxSkewGrid>::ValueToBytes(const void* value) const { return VectorValueBytes<KxSkewGrid>(value); }

template <> std::string KxVectorFieldType<KxMol>::BytesToJSON(const KxBytes& data) const { return VectorBytesToJSON<KxMol>(data); }
template <> std::string KxVectorFieldType<KxScalarGrid>::BytesToJSON(const KxBytes& data) const { return VectorBytesToJSON<KxScalarGrid>(data); }
template <> std::string KxVectorFieldType<KxSkewGrid>::BytesToJSON(const KxBytes& data) const { return VectorBytesToJSON<KxSkewGrid>(data); }

// Takes an object with the array under "value", so the text from BytesToJSON has to be wrapped
// before it can be read back.
template <> KxBytes KxVectorFieldType<KxMol>::JSONToBytes(const std::string& json) const { return VectorJSONToBytes<KxMol>(json); }
template <> KxBytes KxVectorFieldType<KxScalarGrid>::JSONToBytes(const std::string& json) const { return VectorJSONToBytes<KxScalarGrid>(json); }
template <> KxBytes KxVectorFieldType<KxSkewGrid>::JSONToBytes(const std::string& json) const { return VectorJSONToBytes<KxSkewGrid>(json); }
// clang-format on

}  // namespace KxDataFlow
