// JSONString: a JSON text kept as generic data where the reader could not map it to a value;
// the generic-data writer puts it back verbatim, so such values survive a read and a write.
#pragma once

#include <string>
#include <utility>

#include "system/type_id.h"

namespace KxSystem {

class JSONString {
  KX_TYPE_TEXT(JSONString, "KxSystem::JSONString");

 public:
  JSONString() = default;
  explicit JSONString(std::string text) : m_text(std::move(text)) {}

  // The text is written as it is, unchecked: it must be one JSON value.
  const std::string& GetText() const { return m_text; }
  void SetText(std::string text) { m_text = std::move(text); }

  bool operator==(const JSONString& other) const { return m_text == other.m_text; }

 private:
  std::string m_text;
};

}  // namespace KxSystem
