// A named item of the data-flow encoding: a name and a payload, framed as the integer code of
// the name length, the name, the integer code of the payload length and the payload. Payloads
// may hold further items back to back.
#pragma once

#include <string>

#include "dataflow/byte_encoder.h"

namespace KxDataFlow {

struct KxRecordItem {
  std::string name;
  KxBytes payload;

  // Appends the framed item to parent; an item with an empty payload is left out unless force is
  // set.
  void Write(KxBytes& parent, bool force) const;
};

}  // namespace KxDataFlow
