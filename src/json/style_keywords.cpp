/*
 * Copies the keyword tables into pairs of maps, one for each direction, and answers lookups from
 * them. Get creates the one shared object, and its constructor loads each table through
 * FillKeywords. Lookups go through FindKeyword, whose null result becomes a null name in one
 * direction, and in the other a false that leaves the caller's output variable as it was.
 */
#include "json/style_keywords.h"

#include "json/style_keyword_tables.h"

namespace KxChem {
namespace {

// Entries in table order, so that a later name overwrites an earlier one in the reverse map.
template <class Number>
void FillKeywords(const KxStyleKeywordTable& table, std::map<Number, std::string>& names,
                  std::map<std::string, Number>& numbers) {
  for (unsigned i = 0; i < table.count; ++i) {
    const KxStyleKeyword& k = table.entries[i];
    // For the schemes 108 and 200 this map keeps both numbers, while the reverse map first stores
    // 108 under "atomcolor" and then 200 over it.
    names[static_cast<Number>(k.value)] = k.name;
    numbers[k.name] = static_cast<Number>(k.value);
  }
}

// The result points into the map. The maps do not change after construction, so the name pointers
// handed to callers stay valid as long as the shared object lives.
template <class Key, class Value>
const Value* FindKeyword(const std::map<Key, Value>& map, const Key& key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

}  // namespace

const KxStyleKeywords& KxStyleKeywords::Get() {
  static const KxStyleKeywords keywords;
  return keywords;
}

KxStyleKeywords::KxStyleKeywords() {
  FillKeywords(KxColorSchemeKeywords, m_schemeNames, m_schemeNumbers);
  FillKeywords(KxStyleSettingKeywords, m_settingNames, m_settingIds);
  for (unsigned s = 0; s < kIntegerSettings; ++s)
    FillKeywords(KxStyleValueKeywords[s], m_valueNames[s], m_namedValues[s]);
}

const char* KxStyleKeywords::SchemeName(int scheme) const {
  const std::string* name = FindKeyword(m_schemeNames, scheme);
  return name ? name->c_str() : nullptr;
}

bool KxStyleKeywords::SchemeNumber(const std::string& name, int& scheme) const {
  const int* number = FindKeyword(m_schemeNumbers, name);
  if (number) scheme = *number;
  return number != nullptr;
}

const char* KxStyleKeywords::SettingName(unsigned id) const {
  const std::string* name = FindKeyword(m_settingNames, id);
  return name ? name->c_str() : nullptr;
}

bool KxStyleKeywords::SettingId(const std::string& name, unsigned& id) const {
  const unsigned* found = FindKeyword(m_settingIds, name);
  if (found) id = *found;
  return found != nullptr;
}

const char* KxStyleKeywords::ValueName(unsigned setting, int value) const {
  // Text and colorer settings have ids from 32 up, which would index past the eleven maps.
  if (setting >= kIntegerSettings) return nullptr;
  const std::string* name = FindKeyword(m_valueNames[setting], value);
  return name ? name->c_str() : nullptr;
}

bool KxStyleKeywords::NamedValue(unsigned setting, const std::string& name, int& value) const {
  if (setting >= kIntegerSettings) return false;
  const int* found = FindKeyword(m_namedValues[setting], name);
  if (found) value = *found;
  return found != nullptr;
}

}  // namespace KxChem
