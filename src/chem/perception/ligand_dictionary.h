// Common ligands recognised by the canonical text of their heavy-atom skeleton.
#pragma once

#include <string>

namespace KxChem {

class KxMolBase;

struct KxLigandEntry {
  const char* name;       // residue name
  const char* text;       // canonical text of the skeleton: single bonds, no hydrogens
  const char* atomNames;  // four characters per atom, in canonical atom order
};

extern const KxLigandEntry kKxLigandDictionary[];
extern const unsigned kKxLigandDictionaryCount;

// The canonical writer and atom order of the line notations, which stand above perception
// and register them at start-up. Without them no fragment is found in the dictionary.
struct KxLigandNotation {
  void (*canonicalText)(std::string& out, const KxMolBase& mol, unsigned flavour) = nullptr;
  void (*canonicalOrder)(KxMolBase& mol) = nullptr;
};

// Installs the notation hooks; returns the ones it replaces.
KxLigandNotation KxRegisterLigandNotation(const KxLigandNotation& notation);
bool KxHasLigandNotation();

// The first row whose text is the skeleton's canonical text, with the skeleton's atoms put in
// canonical order; null when no row is, or when no notation is registered. Perceives the
// skeleton's rings.
const KxLigandEntry* KxFindLigand(KxMolBase& skeleton);

}  // namespace KxChem
