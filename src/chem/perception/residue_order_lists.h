// The fixed per-residue atom-name order lists as constant data.
#pragma once

namespace KxChem {

struct KxResidueOrderList {
  unsigned index;        // residue index using the list
  unsigned otherIndex;   // a second residue index using it, 0 when none
  unsigned count;        // number of four-character entries
  const char* entries;   // count * 4 characters
};

extern const KxResidueOrderList kKxResidueOrderLists[];
extern const unsigned kKxResidueOrderListCount;

}  // namespace KxChem
