// MacroModel type numbers: element, implicit hydrogens and formal charge of each; residue code
// letters by residue name.
#include "chem/formats/macromodel/macromodel_tables.h"

#include <array>
#include <cstddef>

#include "chem/perception/residue_names.h"

namespace KxChem {

namespace {

// Marks a value the reader must not set on the atom, which a 0 could not do, being a real hydrogen
// count or charge.
constexpr int U = KxMacroModelUnset;

// Each row holds type, atomic number, implicit hydrogens and charge: {33, 7, 1, 1} is a nitrogen
// with one implicit hydrogen and charge +1.
const KxMacroModelTypeRow kTypes[] = {
    {1, 6, U, U},    {2, 6, U, U},    {3, 6, U, U},    {4, 6, 1, U},    {5, 6, 2, U},    {6, 6, 3, U},
    {7, 6, 1, U},    {8, 6, 2, U},    {9, 6, 1, U},    {10, 6, U, -1},  {11, 6, U, 1},   {12, 6, U, U},
    {14, 6, U, U},   {15, 8, U, U},   {16, 8, U, U},   {17, 8, 1, U},   {18, 8, U, -1},  {19, 8, 2, U},
    {20, 8, U, 1},   {21, 8, U, 1},   {23, 8, U, U},   {24, 7, U, U},   {25, 7, U, U},   {26, 7, U, U},
    {27, 7, 1, U},   {28, 7, 2, U},   {29, 7, 1, U},   {30, 7, 2, U},   {31, 7, U, 1},   {32, 7, U, 1},
    {33, 7, 1, 1},   {34, 7, 2, 1},   {35, 7, 3, 1},   {36, 7, 1, 1},   {37, 7, 2, 1},   {38, 7, U, -1},
    {39, 7, U, -1},  {40, 7, U, U},   {41, 1, U, U},   {42, 1, U, U},   {43, 1, U, U},   {44, 1, U, U},
    {45, 1, U, U},   {48, 1, U, U},   {49, 16, U, U},  {50, 16, 1, U},  {51, 16, U, -1}, {53, 15, U, U},
    {54, 5, U, U},   {55, 5, U, U},   {56, 9, U, U},   {57, 17, U, U},  {58, 35, U, U},  {59, 53, U, U},
    {60, 14, U, U},  {65, 3, U, 1},   {66, 11, U, 1},  {67, 19, U, 1},  {68, 37, U, 1},  {69, 55, U, 1},
    {70, 20, U, 2},  {71, 56, U, 2},  {72, 12, U, 2},  {73, 25, U, 2},  {74, 25, U, 3},  {75, 25, U, 4},
    {76, 25, U, 5},  {77, 25, U, 6},  {78, 25, U, 7},  {79, 26, U, 2},  {80, 26, U, 3},  {81, 27, U, 2},
    {82, 27, U, 3},  {83, 28, U, 2},  {84, 28, U, 3},  {85, 29, U, 1},  {86, 29, U, 2},  {87, 30, U, 2},
    {88, 42, U, 3},  {89, 42, U, 4},  {90, 42, U, 5},  {91, 42, U, 6},  {100, 16, U, 1}, {101, 16, U, U},
    {102, 17, U, -1},
};

// Ions whose element and charge name one type; the typing rules of the elements come first.
constexpr int kFirstIonType = 65;
constexpr int kLastIonType = 91;

struct ResidueCode {
  const char* name;
  char code;
};

// Several names may share a letter, as HIS, HID, HIE and HIP share H, so a letter does not lead
// back to one name. The blanks in names such as "  A" are part of the name looked up.
const ResidueCode kResidueCodes[] = {
    {"ALA", 'A'}, {"ARG", 'R'}, {"ASN", 'N'}, {"ASP", 'D'}, {"CYS", 'C'}, {"GLN", 'Q'}, {"GLU", 'E'},
    {"GLY", 'G'}, {"HIS", 'H'}, {"ILE", 'I'}, {"LEU", 'L'}, {"LYS", 'K'}, {"MET", 'M'}, {"PHE", 'F'},
    {"PRO", 'P'}, {"SER", 'S'}, {"THR", 'T'}, {"TRP", 'W'}, {"TYR", 'Y'}, {"VAL", 'V'}, {"ASX", 'B'},
    {"GLX", 'Z'}, {"CYX", 'C'}, {"CYH", 'C'}, {"HID", 'H'}, {"HIE", 'H'}, {"HIP", 'H'}, {"  A", 'a'},
    {"  C", 'b'}, {"  G", 'c'}, {"  T", 'p'}, {"  U", 'd'}, {"1MA", 'e'}, {"2MG", 'h'}, {"5MC", 'f'},
    {"5MU", 'l'}, {"7MG", 'j'}, {"H2U", 'm'}, {"M2G", 'i'}, {"OMC", 'g'}, {"OMG", 'k'}, {"PSU", 'n'},
    {"YG ", 'o'}, {"ACE", '8'}, {"FOR", '9'}, {"HSE", 'J'}, {"HYP", 'O'}, {"HYL", 'U'}, {"ORN", '1'},
    {"PCA", '7'}, {"SAR", '2'}, {"TAU", '3'}, {"HOH", '0'},
};

// Residue indices are small numbers; names the index does not know are left out.
constexpr size_t kIndexLimit = 512;

// Turns the name table into an array addressed by residue index, so that no index numbers are
// written here. Entries no name claims keep X, and where two names give one index the later row
// wins.
std::array<char, kIndexLimit> BuildCodesByIndex() {
  std::array<char, kIndexLimit> codes;
  codes.fill('X');
  for (const ResidueCode& row : kResidueCodes) {
    const unsigned index = KxGetResidueIndex(row.name);
    // Index 0 is skipped so that unknown names cannot give it a letter, and the upper bound keeps
    // the write inside the array.
    if (index != 0 && index < kIndexLimit) codes[index] = row.code;
  }
  return codes;
}

}  // namespace

// The pointer leads into the constant table, so the caller does not own it. Numbers are not
// contiguous: 13 and 22, for example, have no row and give null.
const KxMacroModelTypeRow* KxFindMacroModelType(int type) {
  for (const KxMacroModelTypeRow& row : kTypes)
    if (row.type == type) return &row;
  return nullptr;
}

// The reader subtracts the bonds already made: type 3 with two single bonds gets 4 - 2 = 2
// implicit hydrogens. A result of 0 never leaves a positive difference, so other types keep their
// count.
unsigned KxMacroModelSp3Valence(int type) { return type == 3 || type == 32 ? 4 : type == 26 ? 3 : 0; }

// Atomic number 26 with charge 3 gives type 80. Without the range check, nitrogen with charge +1
// would return 31, the first of several rows with that pair.
int KxMacroModelIonType(unsigned atomicNum, int charge) {
  for (const KxMacroModelTypeRow& row : kTypes)
    if (row.type >= kFirstIonType && row.type <= kLastIonType && row.atomicNum == atomicNum && row.charge == charge)
      return row.type;
  return 0;
}

char KxMacroModelResidueCode(unsigned residueIndex) {
  // Built once, on the first call, so the name lookup does not run during static initialisation,
  // when tables of other source files may not be ready.
  static const std::array<char, kIndexLimit> codes = BuildCodesByIndex();
  return residueIndex < kIndexLimit ? codes[residueIndex] : 'X';
}

}  // namespace KxChem
