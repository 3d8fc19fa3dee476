// Test helpers of the data-flow records: byte vectors from hexadecimal and plain text.
#pragma once

#include <sstream>
#include <string>

#include "dataflow/byte_encoder.h"

namespace KxDataFlow {

// "09 72 65" -> {0x09, 0x72, 0x65}; white space separates the bytes.
inline KxBytes Hex(const std::string& text) {
  KxBytes bytes;
  std::istringstream in(text);
  for (unsigned v; in >> std::hex >> v;) bytes.push_back(static_cast<unsigned char>(v));
  return bytes;
}

inline KxBytes Text(const std::string& text) { return KxBytes(text.begin(), text.end()); }

}  // namespace KxDataFlow
