// The atom text of the "KxMolCT" record: one entry per atom, without separators, each an
// organic-subset letter ("C", "Cl", "c", "*", "D" ...) whose hydrogens the reader derives from
// its bonds, or a bracket atom "[<isotope><element><@|@@><H n><charge><:map>]" that carries
// them.
#pragma once

#include <cstdint>
#include <string>

namespace KxChem {
class KxAtomBase;
}

namespace KxSystem {

// Appends the atom's entry. chirality is the tetrahedral value (2 or 3) to write, 0 for none.
// The organic form is chosen only when the reader gives the atom back the same implicit
// hydrogens; aromatic atoms are lower-cased there only for B, C, N, O, P and S, which read back
// as those elements (the others keep their symbol and lose the flag, as boron does). An element
// without a symbol is "*".
void KxAppendCTAtom(std::string& text, const KxChem::KxAtomBase& atom, unsigned chirality);

// What the entry is made of, as the atom's getters give it; valence is the explicit valence
// plus the implicit hydrogens.
struct KxCTAtomFacts {
  unsigned atomicNum;
  unsigned map;
  unsigned isotope;
  int charge;
  unsigned implicitH;
  unsigned valence;
  unsigned explicitValence;
  bool aromatic;
};
// The same from facts gathered by a writer that reads them without the virtual getters; atom
// is asked only for its total hydrogen count.
void KxAppendCTAtom(std::string& text, const KxChem::KxAtomBase& atom, const KxCTAtomFacts& facts,
                    unsigned chirality);

// One entry of the text as read.
struct KxCTAtomEntry {
  unsigned atomicNum = 0;
  unsigned isotope = 0;
  int charge = 0;
  unsigned hydrogens = 0;   // bracket atoms only
  std::uint32_t map = 0;
  unsigned chirality = 0;   // 3 for "@", 2 for "@@"
  bool aromatic = false;
  bool bracket = false;
};

enum class KxCTAtomRead { kAtom, kEnd, kBad };

// Reads the next entry at p and moves p past it, skipping the bytes that are no entry. kEnd
// at the end of the text (its end, a zero byte, a tab or a blank), kBad for a bracket atom
// that does not parse, a digit run that overflows included, with p left inside that entry.
KxCTAtomRead KxReadCTAtom(const char*& p, const char* end, KxCTAtomEntry& out);

}  // namespace KxSystem
