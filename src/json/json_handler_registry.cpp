#include "json/json_handler_registry.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace KxSystem {
namespace {

// Keyed by the name itself, not its tag id: handlers register while the library loads, and a tag
// made then would shift every dynamic id a fresh process hands out.
struct Registry {
  std::map<std::string, const KxJSONHandlerBase*> byName;
  std::map<std::uint64_t, const KxJSONHandlerBase*> byDataType;
  std::map<std::uint64_t, const KxJSONHandlerBase*> byVectorType;
  // Every handler ever registered, replaced ones included, deleted at unload.
  std::vector<std::unique_ptr<KxJSONHandlerBase>> owned;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

template <class Key>
const KxJSONHandlerBase* Find(const std::map<Key, const KxJSONHandlerBase*>& map, Key key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : it->second;
}

}  // namespace

bool KxRegisterJSONHandler(KxJSONHandlerBase* handler) {
  Registry& registry = TheRegistry();
  registry.owned.emplace_back(handler);
  registry.byName[handler->GetName()] = handler;
  if (std::uint64_t id = handler->GetDataTypeId()) registry.byDataType[id] = handler;
  if (std::uint64_t id = handler->GetVectorDataTypeId()) registry.byVectorType[id] = handler;
  return true;
}

const KxJSONHandlerBase* KxGetJSONHandler(const std::string& name) {
  return Find(TheRegistry().byName, name);
}

const KxJSONHandlerBase* KxGetJSONHandlerByDataType(std::uint64_t typeId) {
  return typeId ? Find(TheRegistry().byDataType, typeId) : nullptr;
}

const KxJSONHandlerBase* KxGetJSONHandlerByVectorType(std::uint64_t typeId) {
  return typeId ? Find(TheRegistry().byVectorType, typeId) : nullptr;
}

}  // namespace KxSystem
