/*
 * Looks a skeleton up in the ligand table by its canonical text, made through hooks that must be
 * registered first.
 */
#include "chem/perception/ligand_dictionary.h"

#include "chem/perception/rings.h"

namespace KxChem {

namespace {

// Canonical, without stereo or isotopes.
constexpr unsigned kCanonicalFlavour = 64;

KxLigandNotation& Notation() {
  static KxLigandNotation notation;
  return notation;
}

}  // namespace

KxLigandNotation KxRegisterLigandNotation(const KxLigandNotation& notation) {
  const KxLigandNotation previous = Notation();
  Notation() = notation;
  return previous;
}

// Both hooks are required, since a lookup calls the second after a match.
bool KxHasLigandNotation() { return Notation().canonicalText && Notation().canonicalOrder; }

const KxLigandEntry* KxFindLigand(KxMolBase& skeleton) {
  if (!KxHasLigandNotation()) return nullptr;
  KxPerceiveRings(skeleton);
  std::string text;
  Notation().canonicalText(text, skeleton, kCanonicalFlavour);
  for (unsigned i = 0; i < kKxLigandDictionaryCount; ++i) {
    if (text != kKxLigandDictionary[i].text) continue;
    // Reordered only on a match, so that the entry's atom names line up with the atoms.
    Notation().canonicalOrder(skeleton);
    return &kKxLigandDictionary[i];
  }
  return nullptr;
}

}  // namespace KxChem
