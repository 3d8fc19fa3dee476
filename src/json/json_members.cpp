/*
 * Walks an object's members once, pointing each table name at its first match and noting whether a
 * name falls outside the table, so that later fetches are plain array reads.
 */
#include "json/json_members.h"

#include <algorithm>

#include "json/json_rapidjson.h"

namespace KxSystem {

KxJSONMembers::KxJSONMembers(const KxJSONValue& object, const KxJSONKeyTable& table)
    : m_object(object), m_table(table) {
  // Cleared before the early return, since Find reads these entries for a value that is no object
  // too.
  std::fill_n(m_found, table.Count(), nullptr);
  if (!object.IsObject()) return;
  for (const auto& member : object.GetObject()) {
    const unsigned at = table.Find(std::string_view(member.name.GetString(), member.name.GetStringLength()));
    if (at == table.Count()) {
      m_others = true;
      continue;
    }
    if (!m_found[at]) m_found[at] = &KxAsJSONValue(member.value);
  }
}

}  // namespace KxSystem
