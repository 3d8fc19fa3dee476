#include "json/json_members.h"

#include <algorithm>

#include "json/json_rapidjson.h"

namespace KxSystem {

KxJSONMembers::KxJSONMembers(const KxJSONValue& object, const char* const* keys, unsigned count)
    : m_object(object), m_keys(keys) {
  if (!object.IsObject()) return;
  const char* const* end = keys + count;
  for (const auto& member : object.GetObject()) {
    // Whole names: a name with a NUL in it is not the name it starts with.
    const std::string_view name(member.name.GetString(), member.name.GetStringLength());
    const char* const* at =
        std::lower_bound(keys, end, name, [](const char* key, std::string_view n) { return std::string_view(key) < n; });
    if (at == end || name != *at) {
      m_others = true;
      continue;
    }
    const KxJSONValue*& found = m_found[at - keys];
    if (!found) found = &KxAsJSONValue(member.value);
  }
}

}  // namespace KxSystem
