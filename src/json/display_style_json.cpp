// A display style as a JSON object of styles JSON.
#include <string>

#include "json/display_style.h"
#include "json/json_getters.h"
#include "json/json_rapidjson.h"
#include "json/style_keywords.h"
#include "system/error_handler.h"
#include "system/string_format.h"
#include "system/string_parse.h"

namespace KxChem {

using KxSystem::KxJSONValue;

void Kx3DMolStyle::WriteJSON(KxSystem::KxJSONWriter& writer) const {
  const KxStyleKeywords& words = KxStyleKeywords::Get();
  writer.StartObject();
  for (int i = m_mask.FirstBit(); i >= 0; i = m_mask.NextBit(static_cast<unsigned>(i))) {
    const unsigned id = static_cast<unsigned>(i);
    const char* name = words.SettingName(id);
    // Skipped before the key is written, since a key without a value would break the object.
    if (!name) continue;
    writer.Key(name);
    if (KxStyleSetting::IsInteger(id)) {
      // The name is looked up for the whole value, so combined bits may have none: AtomInteraction
      // 8 is "bumps", but 3 is written as "3".
      const char* valueName = words.ValueName(id, m_ints[id]);
      if (valueName)
        writer.String(valueName);
      else
        writer.Text(KxSystem::KxUIntToString(static_cast<unsigned>(m_ints[id]), 10));
    } else if (KxStyleSetting::IsText(id)) {
      writer.Text(GetText(id));
    } else {
      GetColorer(id).WriteJSON(writer);
    }
  }
  writer.EndObject();
}

// Asks the object for each known setting in turn instead of walking its members, so a member with
// an unknown name is passed over without a warning.
bool Kx3DMolStyle::ReadJSON(const KxJSONValue& object) {
  const KxStyleKeywords& words = KxStyleKeywords::Get();
  for (unsigned id = 0; id < KxStyleSetting::kIntegerCount; ++id) {
    const char* name = words.SettingName(id);
    const auto text = KxSystem::KxJSONGetString(object, name, false);
    // The member is optional, so absence is no error; one that is present but not a string is.
    if (text.error) return false;
    if (!text.found) continue;
    int value = 0;
    unsigned number = 0;
    // Names are tried before numbers: for AtomStyle both "cpk" and "2" end as 2.
    if (!words.NamedValue(id, text.value, value)) {
      // Every 32-bit value may be stored, and -1 is written as 4294967295: it reads back.
      if (!KxSystem::KxStringToUInt(text.value, number, 10)) {
        KxSystem::KxWarning("%s.%s has an invalid value", "stylelist", name);
        return false;
      }
      // Undoes the cast made in WriteJSON: 4294967295 becomes -1 and 2147483648 becomes the
      // smallest int.
      value = static_cast<int>(number);
    }
    SetInt(id, value);
  }
  for (unsigned id : {unsigned(KxStyleSetting::LabelText), unsigned(KxStyleSetting::LabelDataTag)}) {
    const auto text = KxSystem::KxJSONGetString(object, words.SettingName(id), false);
    if (text.error) return false;
    if (text.found) SetText(id, text.value);
  }
  for (unsigned id = KxStyleSetting::AtomColorer; id <= KxStyleSetting::LabelColorer; ++id) {
    const char* name = words.SettingName(id);
    const auto member = KxSystem::KxJSONGetObject(object, name, false);
    if (member.error) return false;
    if (!member.found) continue;
    // A new colorer for each id, stored only after a successful read, so nothing carries over from
    // the previous one and a refused colorer leaves its setting unset.
    KxColorer colorer;
    if (!colorer.ReadJSON(*member.value, name)) return false;
    SetColorer(id, colorer);
  }
  return true;
}

}  // namespace KxChem
