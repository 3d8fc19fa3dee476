// The built-in ring-system templates: canonical skeleton keys with a 2D position per skeleton
// atom and, for some, substituent weights; and a view over such a table for lookups.
#pragma once

#include <cstddef>
#include <cstdint>

namespace KxChem {

struct KxRingTemplateEntry {
  // First x of the entry's (x, y) pairs in the coordinate array, in floats; pair k belongs to
  // the k-th skeleton atom in canonical order.
  std::int32_t coordStart;
  // First weight byte in the weight array, -1 for an entry without weights. Bit 0 of a byte
  // fixes the atom's substituent direction; the byte with bit 0 cleared, signed, is its weight.
  std::int32_t weightStart;
  // Canonical SMILES of the generic skeleton.
  const char* key;
};

// A table: index entries sorted by byte-wise key comparison, and the arrays they point into.
struct KxRingTemplateTable {
  const KxRingTemplateEntry* index;
  size_t count;
  const float* coords;
  size_t coordCount;
  const std::uint8_t* weights;
  size_t weightCount;
};

// The built-in table, whose arrays are KxRingTemplateIndex, KxRingTemplateCoords and
// KxRingTemplateWeights.
const KxRingTemplateTable& KxBuiltinRingTemplates();

// The number of atoms a key names: one per element symbol outside brackets, one per bracket.
unsigned KxRingTemplateKeyAtoms(const char* key);
// The largest atom count of the table's keys (computed once for the built-in table).
unsigned KxRingTemplateLargestSkeleton(const KxRingTemplateTable& table);

}  // namespace KxChem
