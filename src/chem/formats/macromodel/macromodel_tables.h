// The MacroModel atom type table (what each type number stands for) and the residue code
// letters of the atom lines.
#pragma once

namespace KxChem {

// Sentinel of KxMacroModelTypeRow fields the type leaves unset.
constexpr int KxMacroModelUnset = -100;

struct KxMacroModelTypeRow {
  int type;
  unsigned atomicNum;
  int implicitH;  // KxMacroModelUnset: not set
  int charge;     // KxMacroModelUnset: not set
};

// The row of a type number, null for a type the format does not define.
const KxMacroModelTypeRow* KxFindMacroModelType(int type);

// The valence that the hydrogens of an all-atom sp3 type make up where the file lists fewer
// (methane, ammonia and ammonium, which no united-atom type states): 4 for carbon's 3 and the
// ammonium nitrogen's 32, 3 for nitrogen's 26; 0 for every other type.
unsigned KxMacroModelSp3Valence(int type);

// The ion type of an element with a charge (the metal, halide and sulfonium rows whose element
// and charge fix the type), 0 when there is none.
int KxMacroModelIonType(unsigned atomicNum, int charge);

// The letter of a residue name's index in column 95 ("A" alanine, "0" water); "X" for others.
char KxMacroModelResidueCode(unsigned residueIndex);

}  // namespace KxChem
