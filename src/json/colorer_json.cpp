// A colorer as a JSON object of styles JSON.
#include <cctype>
#include <cmath>
#include <string>
#include <utility>

#include "json/colorer.h"
#include "json/json_getters.h"
#include "json/json_rapidjson.h"
#include "json/json_text.h"
#include "json/style_keywords.h"
#include "system/error_handler.h"

namespace KxChem {
namespace {

using KxSystem::KxColor;
using KxSystem::KxJSONValue;
using KxSystem::KxJSONWriter;

// {"valuetype":..,"value":..,"color":..}; writeValue writes the value.
template <class WriteValue>
void WriteColorEntry(KxJSONWriter& writer, const char* valueType, WriteValue writeValue, const KxColor& color) {
  writer.StartObject();
  writer.Key("valuetype");
  writer.String(valueType);
  writer.Key("value");
  // The "value" key is already out, so writeValue has to write exactly one JSON value to keep the
  // object well formed.
  writeValue();
  writer.Key("color");
  writer.Text(color.ToHex(true));
  writer.EndObject();
}

// The default colour's own check, before the colour text's: "#" and five digits fail here,
// while a misshapen text of the right length passes and leaves opaque white.
bool IsColorTextLength(const std::string& text) {
  // Seven to eleven characters are "#" and six to ten digits. The loop starts at 1 and leaves the
  // first character unchecked, so "x123456" passes here and is left to SetText.
  if (text.size() < 7 || text.size() > 11) return false;
  for (size_t i = 1; i < text.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

// A text that SetText refuses gives a warning and the colour the KxColor started with, not a
// failure the caller can see.
KxColor ColorFromText(const std::string& text) {
  KxColor color;
  color.SetText(text);
  return color;
}

// One "colormap" entry into colorer; false when a member is missing or mistyped.
bool ReadColorEntry(const KxJSONValue& entry, KxColorer& colorer) {
  const auto valueType = KxSystem::KxJSONGetString(entry, "valuetype", true);
  if (valueType.error) return false;
  // "color" is needed even for an entry that is dropped later. It skips IsColorTextLength, so
  // unlike "defaultcolor" its length does not fail the read.
  const auto colorText = KxSystem::KxJSONGetString(entry, "color", true);
  if (colorText.error) return false;
  const KxColor color = ColorFromText(colorText.value);
  if (valueType.value == "double") {
    const auto value = KxSystem::KxJSONGetDouble(entry, "value", true);
    if (value.error) return false;
    colorer.AddColor(value.value, color);
  } else if (valueType.value == "integer") {
    const auto value = KxSystem::KxJSONGetUnsigned(entry, "value", true);
    if (value.error) return false;
    // Undoes the cast in WriteJSON: 4294967293 becomes -3. A literal -3 in the JSON has already
    // failed in the unsigned getter.
    colorer.AddColor(static_cast<int>(value.value), color);
  } else if (valueType.value == "string") {
    const auto value = KxSystem::KxJSONGetString(entry, "value", true);
    if (value.error) return false;
    colorer.AddColor(value.value, color);
  }
  // Also reached for an unknown value type, whose "value" is never looked at, and for an entry
  // that AddColor refused.
  return true;
}

}  // namespace

void KxColorer::WriteJSON(KxJSONWriter& writer) const {
  writer.StartObject();
  writer.Key("colorscheme");
  const char* name = KxStyleKeywords::Get().SchemeName(m_scheme);
  // "Unknown" is no keyword, so such a colorer reads back as "element" with a warning.
  writer.String(name ? name : "Unknown");
  if (m_scheme == KxColorScheme::GenericData) {
    writer.Key("propertytag");
    writer.Text(m_propertyTag);
  }
  writer.Key("defaultcolor");
  writer.Text(m_defaultColor.ToHex(true));
  // A value that is not finite has no JSON form, and the reader takes nothing but a number
  // there: its entry is left out.
  bool doubles = false;
  // A pass ahead of the writing, because the "colormap" key may go out only if some entry follows
  // it. The warnings are given here, once per entry, and not in the second pass.
  if (m_valueTypes & KxColorValueType::Double)
    for (const auto& entry : m_doubleColors) {
      if (std::isfinite(entry.first))
        doubles = true;
      else
        KxSystem::KxWarning("JSON: colormap value %s is not finite and is not written",
                            KxSystem::KxJSONNonFiniteText(entry.first));
    }
  const bool ints = (m_valueTypes & KxColorValueType::Integer) && !m_intColors.empty();
  const bool strings = (m_valueTypes & KxColorValueType::String) && !m_stringColors.empty();
  // An empty "colormap" would not read back.
  if (doubles || ints || strings) {
    writer.Key("colormap");
    writer.StartArray();
    // One finite value is enough to set doubles, so the test is repeated for each entry. The
    // lambdas use init-captures because C++17 does not let them capture structured bindings.
    if (doubles)
      for (const auto& [value, color] : m_doubleColors)
        if (std::isfinite(value))
          WriteColorEntry(
              writer, "double", [&, v = value] { writer.Double(v); }, color);
    // The order is that of the signed keys: -3 comes before 1 although it is written as
    // 4294967293.
    if (ints)
      for (const auto& [value, color] : m_intColors)
        WriteColorEntry(
            writer, "integer", [&, v = value] { writer.Uint(static_cast<unsigned>(v)); }, color);
    if (strings)
      for (const auto& [value, color] : m_stringColors)
        WriteColorEntry(
            writer, "string", [&, v = &value] { writer.Text(*v); }, color);
    writer.EndArray();
  }
  writer.EndObject();
}

bool KxColorer::ReadJSON(const KxJSONValue& object, const char* settingName) {
  const auto schemeName = KxSystem::KxJSONGetString(object, "colorscheme", true);
  if (schemeName.error) return false;
  int scheme = KxColorScheme::Element;
  if (!KxStyleKeywords::Get().SchemeNumber(schemeName.value, scheme)) {
    KxSystem::KxWarning("%s.%s has incorrect value %s, setting to atomcolorer.element", settingName, "colorscheme",
                        schemeName.value.c_str());
    // Set again so that the fallback holds whatever the failed lookup left in scheme.
    scheme = KxColorScheme::Element;
  }
  // Everything is read into this local colorer, which already has the scheme's defaults and value
  // types. *this is assigned only at the end, so an early return leaves it untouched.
  KxColorer colorer(scheme);

  const auto tag = KxSystem::KxJSONGetString(object, "propertytag", scheme == KxColorScheme::GenericData);
  if (tag.error) return false;
  // Another scheme's tag is kept as well, but WriteJSON leaves it out, so it does not survive a
  // write and read.
  if (tag.found) colorer.SetPropertyTag(tag.value);

  const auto defaultColor = KxSystem::KxJSONGetString(object, "defaultcolor", false);
  if (defaultColor.error) return false;
  if (defaultColor.found) {
    if (!IsColorTextLength(defaultColor.value)) {
      KxSystem::KxWarning("%s.%s invalid html hexadecimal color", settingName, "defaultcolor");
      return false;
    }
    colorer.SetDefaultColor(ColorFromText(defaultColor.value));
  }

  const auto map = KxSystem::KxJSONGetArray(object, "colormap", false);
  if (map.error) return false;
  if (map.found) {
    if (map.value->Empty()) {
      KxSystem::KxWarning("%s.%s must have at least one entry", settingName, "colormap");
      return false;
    }
    // A later entry with the same key recolours the earlier one. The first bad entry fails the
    // whole read, and the good ones before it go away with the local colorer.
    for (const rapidjson::Value& entry : map.value->GetArray()) {
      const KxJSONValue& e = KxSystem::KxAsJSONValue(entry);
      if (!KxSystem::KxJSONIsObject(e, "colormap") || !ReadColorEntry(e, colorer)) return false;
    }
  }
  *this = std::move(colorer);
  return true;
}

}  // namespace KxChem
