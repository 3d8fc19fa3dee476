// Containers of generic data as JSON objects of type "container", and their handler.
#pragma once

#include "json/json_handler.h"

namespace KxSystem {

class KxContainer;

// The member names of a container object, in byte order.
extern const char* const KxContainerJSONKeys[3];

// Requires a string "version" that KxJSONCheckVersion accepts, then reads the generic data.
bool KxReadContainerJSON(KxContainer& container, const KxJSONValue& object);

// Writes {"type":"container","version":"0.91", generic data...}.
void KxWriteContainerJSON(KxJSONWriter& writer, const KxContainer& container, unsigned flags);

// Type name "container", value type KxContainer, default flag word 0.
class KxContainerJSONHandler : public KxJSONHandlerBase {
 public:
  bool Read(KxBase& target, const std::string& key, const KxJSONValue& object) const override;
  bool VRead(KxBase& target, const std::string& key, const KxJSONValue& array, bool several) const override;
  void Write(const KxBaseData& entry, KxJSONWriter& writer, unsigned flags) const override;
  void VWrite(const KxBaseData& entry, KxJSONWriter& writer, unsigned flags) const override;
  std::string GetName() const override { return "container"; }
  std::uint64_t GetDataTypeId() const override;
  std::uint64_t GetVectorDataTypeId() const override;
  unsigned GetDefaultFlags() const override { return 0; }
};

}  // namespace KxSystem
