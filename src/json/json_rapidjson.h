// The JSON library's document, value and writer under the toolkit's names. Only sources of the
// JSON and data-flow folders include this header; public headers name the types through
// json/json_types.h.
#pragma once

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

// The compact writer: no whitespace, doubles in their shortest round-trip form, NaN and the
// infinities as bare literals.
using KxJSONWriterBase = rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>,
                                           rapidjson::CrtAllocator, rapidjson::kWriteNanAndInfFlag>;

class KxJSONWriter : public KxJSONWriterBase {
 public:
  explicit KxJSONWriter(rapidjson::StringBuffer& buffer) : KxJSONWriterBase(buffer) {}

  // Writes a key or string of known length.
  bool Text(const std::string& text) { return String(text.data(), static_cast<rapidjson::SizeType>(text.size())); }
};

}  // namespace KxSystem
