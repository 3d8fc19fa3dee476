// The tag names left out of JSON generic data, in byte order for binary search.
#include "json/reserved_tag_names.h"

#include <algorithm>
#include <cstring>

#include "kxb/kxb_tag.h"

namespace KxSystem {

// A new entry must keep strcmp order, where capitals precede '_' and '_' precedes small letters:
// "KX_unit_cell" comes before "KxChem_ReadAtomFields". The size 15 is repeated in the lookup
// below.
const char* const KxJSONReservedTagNames[15] = {
    "",
    "CDXAtomNumHydrogens",
    "CIFBlockTagData",
    "Gaussian Grid",
    "KX_unit_cell",
    "KxChem_ReadAtomFields",
    "KxStyleList2",
    "KxUnknownKXBData",
    "MiniMolTagDataTag",
    "PDBTagData",
    "PLP Annotation",
    "ReceptorData",
    "SDTagData",
    "__rotorTag__",
    "snark",
};

// Compares text, not pointers, so name and the keys must be non-null; a count of 0 gives false.
bool KxIsReservedJSONKey(const char* name, const char* const* keys, unsigned count) {
  return std::binary_search(keys, keys + count, name,
                            [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
}

// Null is answered first because strcmp and strlen both need a string.
bool KxIsJSONReservedTagName(const char* name) {
  if (!name) return true;
  return KxIsReservedJSONKey(name, KxJSONReservedTagNames, 15) || KXBHasTagCode(name, std::strlen(name));
}

}  // namespace KxSystem
