// The residue-name vocabulary as constant data, shared by the lookups and their tests.
#pragma once

namespace KxChem {

struct KxResidueNameEntry {
  char name[4];  // three characters, leading blanks kept
  unsigned index;
};

// Every name the lookup knows: canonical names, alternative names and metal names.
extern const KxResidueNameEntry kKxResidueNameEntries[];
extern const unsigned kKxResidueNameEntryCount;

// Canonical name by index, null where an index has none.
extern const char* const kKxResidueCanonicalNames[];
extern const unsigned kKxResidueCanonicalNameCount;

// One-letter codes of indices 1 to 33 (element 0 belongs to index 1).
extern const char kKxAminoAcidCodes[];

}  // namespace KxChem
