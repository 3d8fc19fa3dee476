/*
 * Converts containers of generic data to and from JSON objects and offers that conversion through
 * a handler. The handler's methods wrap the two free functions: reading builds complete containers
 * before the target is touched, and writing takes the value out of a typed data entry. The handler
 * is registered during static initialisation.
 */
#include "json/container_json.h"

#include <vector>

#include "json/generic_data_json.h"
#include "json/json_getters.h"
#include "json/json_handler_registry.h"
#include "json/json_rapidjson.h"
#include "json/json_store_values.h"
#include "json/json_text.h"
#include "system/container.h"

namespace KxSystem {

const char* const KxContainerJSONKeys[3] = {"kxhint", "type", "version"};

bool KxReadContainerJSON(KxContainer& container, const KxJSONValue& object) {
  // Checked first, so an object with a refused version leaves the container as it was.
  KxJSONResult<std::string> version = KxJSONGetString(object, "version", true);
  if (version.error || !KxJSONCheckVersion(version.value)) return false;
  return KxReadGenericDataJSON(container, object, KxContainerJSONKeys, 3);
}

void KxWriteContainerJSON(KxJSONWriter& writer, const KxContainer& container, unsigned flags) {
  writer.StartObject();
  writer.Key("type");
  writer.String("container");
  writer.Key("version");
  writer.String(KxJSONVersionText);
  KxWriteGenericDataJSON(writer, container, KxContainerJSONKeys, 3, flags);
  writer.EndObject();
}

bool KxContainerJSONHandler::Read(KxBase& target, const std::string& key, const KxJSONValue& object) const {
  // Read into a local: the target gets data only after the whole object was accepted.
  KxContainer container;
  return KxReadContainerJSON(container, object) && target.SetData<KxContainer>(key, container);
}

bool KxContainerJSONHandler::VRead(KxBase& target, const std::string& key, const KxJSONValue& array,
                                   bool several) const {
  std::vector<KxContainer> containers(array.Size());
  // One refused element ends the read before anything is stored, so the target never gets part of
  // an array.
  for (rapidjson::SizeType i = 0; i < array.Size(); ++i)
    if (!KxReadContainerJSON(containers[i], KxAsJSONValue(array[i]))) return false;
  KxStoreJSONValues(target, KxGetTag(key), containers, several);
  return true;
}

void KxContainerJSONHandler::Write(const KxBaseData& entry, KxJSONWriter& writer, unsigned flags) const {
  // The cast is unchecked: the entry must hold the type that GetDataTypeId names.
  KxWriteContainerJSON(writer, static_cast<const KxBaseDataT<KxContainer>&>(entry).GetValue(), flags);
}

void KxContainerJSONHandler::VWrite(const KxBaseData& entry, KxJSONWriter& writer, unsigned flags) const {
  writer.StartArray();
  for (const KxContainer& container : static_cast<const KxBaseDataT<std::vector<KxContainer>>&>(entry).GetValue())
    KxWriteContainerJSON(writer, container, flags);
  writer.EndArray();
}

std::uint64_t KxContainerJSONHandler::GetDataTypeId() const { return KxTypeId<KxContainer>(); }
std::uint64_t KxContainerJSONHandler::GetVectorDataTypeId() const { return KxTypeId<std::vector<KxContainer>>(); }

namespace {
// The constant exists for its initialiser, which performs the registration.
const bool kContainerHandlerRegistered = KxRegisterJSONHandler(new KxContainerJSONHandler);
}  // namespace

}  // namespace KxSystem
