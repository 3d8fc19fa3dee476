// The compact codes of KXB tag names, one byte each instead of the named form.
#pragma once

#include <string_view>

namespace KxSystem {

struct KxKXBTagCode {
  unsigned char code;
  std::string_view name;
};

// Part of the format: every reader and writer of KXB uses this mapping, for record names and
// for the tag names of generic-data entries alike. Codes missing here are unassigned.
constexpr unsigned kKXBTagCodeCount = 48;
extern const KxKXBTagCode kKXBTagCodes[kKXBTagCodeCount];

}  // namespace KxSystem
