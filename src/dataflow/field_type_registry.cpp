/*
 * Keeps two maps under the same names, one owning the handlers and one holding their versions;
 * Register writes both together, and lookups read only the first.
 */
#include "dataflow/field_type_registry.h"

namespace KxDataFlow {

void KxFieldTypeRegistry::Register(KxFieldTypeHandler* handler, int version) {
  // Owned from here on, so both early returns delete the offered handler.
  std::unique_ptr<KxFieldTypeHandler> offered(handler);
  if (!offered) return;
  const std::string name = offered->GetName();
  const auto known = m_versions.find(name);
  const int existing = known == m_versions.end() ? -1 : known->second;
  if (version <= existing) return;
  // This deletes a replaced handler, so pointers to it from earlier Find calls dangle.
  m_handlers[name] = std::move(offered);
  m_versions[name] = version;
}

KxFieldTypeHandler* KxFieldTypeRegistry::Find(const std::string& name) const {
  const auto it = m_handlers.find(name);
  return it == m_handlers.end() ? nullptr : it->second.get();
}

std::vector<std::string> KxFieldTypeRegistry::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : m_handlers) names.push_back(entry.first);
  return names;
}

KxFieldTypeRegistry& KxGetFieldTypeRegistry() {
  static KxFieldTypeRegistry registry;
  return registry;
}

}  // namespace KxDataFlow
