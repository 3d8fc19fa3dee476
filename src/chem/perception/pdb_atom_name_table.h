// The PDB atom-name vocabulary as constant data, shared by the lookups and their tests.
#pragma once

namespace KxChem {

struct KxPDBAtomNameEntry {
  char name[5];  // exactly four characters
  unsigned index;
};

// A spelling with wild-card columns: '?' accepts any character, including the NUL that
// stands after a short name; at column exceptColumn (when not -1) the characters of
// except are refused.
struct KxPDBAtomNamePattern {
  char pattern[5];
  int exceptColumn;
  const char* except;
  unsigned index;
};

// Canonical name by index, null where an index has none.
extern const char* const kKxPDBAtomCanonicalNames[];
extern const unsigned kKxPDBAtomCanonicalNameCount;

// Other exact spellings.
extern const KxPDBAtomNameEntry kKxPDBAtomAltNames[];
extern const unsigned kKxPDBAtomAltNameCount;

// Wild-card spellings, tried in order after the exact ones.
extern const KxPDBAtomNamePattern kKxPDBAtomNamePatterns[];
extern const unsigned kKxPDBAtomNamePatternCount;

}  // namespace KxChem
