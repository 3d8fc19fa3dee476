// The JSON library's document, value and writer under the toolkit's names. Only sources of the
// JSON and data-flow folders include this header; public headers name the types through
// json/json_types.h.
#pragma once

#include <cmath>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "json/json_types.h"

namespace KxSystem {

// A value of a document parsed by KxParseJSONDocument. Never constructed: values of the
// document are viewed as this type (it adds nothing), so public functions can take them.
class KxJSONValue : public rapidjson::Value {
 public:
  KxJSONValue() = delete;
};
static_assert(sizeof(KxJSONValue) == sizeof(rapidjson::Value));

inline const KxJSONValue& KxAsJSONValue(const rapidjson::Value& value) {
  return static_cast<const KxJSONValue&>(value);
}

using KxJSONDocument = rapidjson::Document;

// The compact writer: no whitespace, doubles in their shortest round-trip form.
using KxJSONWriterBase = rapidjson::Writer<rapidjson::StringBuffer>;

class KxJSONWriter : public KxJSONWriterBase {
 public:
  explicit KxJSONWriter(rapidjson::StringBuffer& buffer) : KxJSONWriterBase(buffer) {}

  // NaN and the infinities have no JSON form (RFC 8259): such a number is written as null.
  // Writers whose readers would not take null there refuse the value before it gets here.
  bool Double(double d) { return std::isfinite(d) ? KxJSONWriterBase::Double(d) : Null(); }

  // Writes a key or string of known length.
  bool Text(const std::string& text) { return String(text.data(), static_cast<rapidjson::SizeType>(text.size())); }
};

// A JSON array of the values, each written by write(writer, value), which returns false when it
// refused its value and wrote nothing; then the whole array is written as null instead, as a
// value no reader could take back whole (readers of generic data pass null over).
template <class Values, class Write>
void KxWriteJSONArrayOrNull(KxJSONWriter& writer, const Values& values, Write write) {
  rapidjson::StringBuffer buffer;
  KxJSONWriter array(buffer);
  array.StartArray();
  for (const auto& value : values)
    if (!write(array, value)) {
      writer.Null();
      return;
    }
  array.EndArray();
  writer.RawValue(buffer.GetString(), buffer.GetSize(), rapidjson::kArrayType);
}

}  // namespace KxSystem
