// The interface of a data-flow field type: its name and kind, and the conversions of its values
// between the native value, the bytes a record keeps and JSON text. Handlers hold no state, so
// one serves any number of threads. A conversion that fails, or that a type does not have,
// gives empty bytes or an empty text; none reports a status.
#pragma once

#include <string>

#include "dataflow/byte_encoder.h"

namespace KxDataFlow {

class KxFieldTypeHandler {
public:
  virtual ~KxFieldTypeHandler() = default;

  virtual std::string BytesToJSON(const KxBytes& data) const = 0;
  virtual KxBytes JSONToBytes(const std::string& json) const = 0;
  // value points to an object of the handler's value type; the caller guarantees the type.
  virtual KxBytes ValueToBytes(const void* value) const = 0;
  // The type name as records store it; case matters.
  virtual std::string GetName() const = 0;
  virtual bool IsObjectType() const = 0;
  virtual bool IsPrimitiveType() const = 0;
};

}  // namespace KxDataFlow
