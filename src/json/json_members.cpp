#include "json/json_members.h"

#include <algorithm>

#include "json/json_rapidjson.h"

namespace KxSystem {
namespace {

// The order of a whole member name against a table key, without measuring the key first.
bool KeyBefore(const char* key, std::string_view name) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (key[i] == '\0') return true;
    if (key[i] != name[i]) return static_cast<unsigned char>(key[i]) < static_cast<unsigned char>(name[i]);
  }
  return false;
}

bool IsKey(const char* key, std::string_view name) {
  return name.compare(0, name.size(), key, name.size()) == 0 && key[name.size()] == '\0' &&
         name.find('\0') == std::string_view::npos;
}

}  // namespace

KxJSONMembers::KxJSONMembers(const KxJSONValue& object, const char* const* keys, unsigned count)
    : m_object(object), m_keys(keys) {
  std::fill_n(m_found, count, nullptr);
  if (!object.IsObject()) return;
  const char* const* end = keys + count;
  for (const auto& member : object.GetObject()) {
    // Whole names: a name with a NUL in it is not the name it starts with.
    const std::string_view name(member.name.GetString(), member.name.GetStringLength());
    const char* const* at = std::lower_bound(keys, end, name, KeyBefore);
    if (at == end || !IsKey(*at, name)) {
      m_others = true;
      continue;
    }
    const KxJSONValue*& found = m_found[at - keys];
    if (!found) found = &KxAsJSONValue(member.value);
  }
}

}  // namespace KxSystem
