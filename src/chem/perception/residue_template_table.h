// The built-in amino-acid template residues as constant data.
#pragma once

#include <cstdint>

namespace KxChem {

struct KxTemplateAtomRow {
  uint8_t atomicNum;
  uint8_t implicitH;
  int8_t formalCharge;
  char name[5];  // four-character PDB atom name
};

struct KxTemplateBondRow {
  uint32_t begin, end;  // atom positions within the residue
  uint8_t order;
};

struct KxTemplateChiralRow {
  uint32_t centre, nbr1, nbr2, nbr3;  // atom positions within the residue
};

// Ranges into the row tables; entry i is the residue of residue index i + 1.
struct KxTemplateResidue {
  char name[4];
  uint32_t firstAtom, atomCount;
  uint32_t firstBond, bondCount;
  uint32_t firstChiral, chiralCount;
};

extern const KxTemplateAtomRow kKxTemplateAtoms[];
extern const unsigned kKxTemplateAtomCount;
extern const KxTemplateBondRow kKxTemplateBonds[];
extern const unsigned kKxTemplateBondCount;
extern const KxTemplateChiralRow kKxTemplateChirals[];
extern const unsigned kKxTemplateChiralCount;
extern const KxTemplateResidue kKxTemplateResidues[];
extern const unsigned kKxTemplateResidueCount;

}  // namespace KxChem
