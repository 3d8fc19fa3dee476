// Tag names whose generic data never goes into JSON: data other records of a document carry
// (or that is derived from them, as the readers' per-atom field columns), and the records of the
// binary format.
#pragma once

namespace KxSystem {

// The fixed names, in byte order (the empty name first).
extern const char* const KxJSONReservedTagNames[15];

// True for a null name, a fixed name, and every name with a compact binary-format code.
bool KxIsJSONReservedTagName(const char* name);

// True when name is one of keys (count of them, sorted in byte order).
bool KxIsReservedJSONKey(const char* name, const char* const* keys, unsigned count);

}  // namespace KxSystem
