// KxJSONHandlerBase: reads and writes one generic-data value type as JSON objects, for the
// generic-data reader and writer; handlers register themselves in the JSON handler registry.
#pragma once

#include <cstdint>
#include <string>

#include "json/json_types.h"

namespace KxSystem {

class KxBase;
class KxBaseData;

// A handler keeps no state: one handler serves every thread.
class KxJSONHandlerBase {
 public:
  virtual ~KxJSONHandlerBase() = default;

  // Builds one value from object and stores it in target's generic data under the tag key.
  virtual bool Read(KxBase& target, const std::string& key, const KxJSONValue& object) const = 0;
  // Builds one value from every element of array (objects of this handler's type name). With
  // several the values become separate entries under key (the first replacing, the others
  // added), else one vector entry.
  virtual bool VRead(KxBase& target, const std::string& key, const KxJSONValue& array, bool several) const = 0;
  // Writes the entry's value as one object, braces included, whose first member "type" names
  // the handler that reads it back.
  virtual void Write(const KxBaseData& entry, KxJSONWriter& writer, unsigned flags) const = 0;
  // Writes the entry's vector as an array of such objects, in vector order. A value that has no
  // JSON form (a number in it that is not finite) is written as null by both, with a warning;
  // the generic-data writer then leaves the entry out.
  virtual void VWrite(const KxBaseData& entry, KxJSONWriter& writer, unsigned flags) const = 0;
  // The JSON type name documents carry for this handler.
  virtual std::string GetName() const = 0;
  // Type ids of the single-value and vector entries written, 0 for none.
  virtual std::uint64_t GetDataTypeId() const = 0;
  virtual std::uint64_t GetVectorDataTypeId() const = 0;
  // The flag word the generic-data writer passes to Write and VWrite.
  virtual unsigned GetDefaultFlags() const = 0;
};

}  // namespace KxSystem
