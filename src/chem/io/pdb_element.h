// The element of a PDB ATOM/HETATM record from its element columns, atom name and residue name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace KxChem {

class KxAtomBase;

// Isotope is 2 or 3 for deuterium and tritium, else 0. shifted: the element was read from a
// name written one column early, as Amber-style files do (" CB " as "CB  " in an amino acid).
struct KxPDBElement {
  unsigned atomicNum;
  unsigned isotope;
  bool shifted = false;
};

// The element of a record of the given length (tabs expanded, at most 80 characters); columns
// past its end read as blanks.
KxPDBElement KxPDBElementOf(const char* line, size_t length);

// Sets the atomic number, and isotope 2 or 3 for deuterium and tritium. line is the record
// (tabs expanded, at most 80 characters); columns past its end read as blanks.
void KxInferPDBElement(const char* line, KxAtomBase& atom);

// KxPDBElementOf for the atoms of one read: an entry repeats few combinations of atom,
// residue and element names, so each answer is kept for the next record that gives them.
class KxPDBElementMemo {
 public:
  KxPDBElement Of(const char* line, size_t length);

 private:
  static constexpr unsigned kBits = 10;
  struct Slot {
    uint64_t names = 0;  // never a key: see Of
    uint32_t columns = 0;
    KxPDBElement element{0, 0, false};
  };
  std::vector<Slot> m_slots = std::vector<Slot>(size_t(1) << kBits);
};

}  // namespace KxChem
