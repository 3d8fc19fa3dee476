/*
 * Counts the atoms a template key names by scanning its characters, and takes the maximum over a
 * table to tell how large a skeleton can still have an entry.
 */
#include "chem/layout/ring_template_table.h"

#include <algorithm>
#include <cctype>

namespace KxChem {

// N1NNON1 gives 5: digits, bond marks and lowercase letters add nothing.
unsigned KxRingTemplateKeyAtoms(const char* key) {
  unsigned atoms = 0;
  bool inBracket = false;
  for (const char* c = key; *c; ++c) {
    if (*c == '[') {
      inBracket = true;
      ++atoms;
    } else if (*c == ']') {
      inBracket = false;
    } else if (!inBracket && std::isupper(static_cast<unsigned char>(*c))) {
      ++atoms;
    }
  }
  return atoms;
}

namespace {

unsigned LargestOf(const KxRingTemplateTable& table) {
  unsigned most = 0;
  for (size_t i = 0; i < table.count; ++i) most = std::max(most, KxRingTemplateKeyAtoms(table.index[i].key));
  return most;
}

}  // namespace

unsigned KxRingTemplateLargestSkeleton(const KxRingTemplateTable& table) {
  // Compared by address, so a copy of the built-in table is counted afresh on each call.
  if (&table == &KxBuiltinRingTemplates()) {
    static const unsigned builtin = LargestOf(table);
    return builtin;
  }
  return LargestOf(table);
}

}  // namespace KxChem
