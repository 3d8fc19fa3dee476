// Process-wide registry that turns tag names into dense 32-bit ids and back.
#pragma once

#include <string>

namespace KxSystem {

// A null name is 0 without touching the registry; otherwise the name's id, added on first sight.
unsigned KxGetTag(const char* name);
// The string's characters up to its first NUL.
unsigned KxGetTag(const std::string& name);
// The whole string, embedded NULs included.
unsigned KxGetTagId(const std::string& name);
// The name of an id; "" for ids that were never handed out. Never freed: valid for the rest of
// the process, static destructors included.
const char* KxGetTagName(unsigned id);

}  // namespace KxSystem
