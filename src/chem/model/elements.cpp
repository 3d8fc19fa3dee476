/*
 * Reads element data straight from KxElementTable: the atomic number is the row, and a number at
 * or past the table size gives an empty text or zero. The way back from text skips leading blanks,
 * measures the token and branches on its length. One or two letters go through a 26 by 27 index
 * built from the table on first use, three letters are read as a systematic name, and other
 * lengths are unknown.
 */
#include "chem/model/elements.h"

#include <array>
#include <cstdint>

#include "chem/model/element_table.h"

namespace KxChem {

namespace {

int UpperIndex(char c) {
  if (c >= 'a' && c <= 'z') return c - 'a';
  if (c >= 'A' && c <= 'Z') return c - 'A';
  return -1;
}

// Atomic numbers by (first letter, second letter or none): symbols are looked up per atom
// by readers and the selection language, so avoid a scan of the table.
using SymbolIndex = std::array<std::array<std::uint8_t, 27>, 26>;

SymbolIndex BuildSymbolIndex() {
  SymbolIndex index{};
  // Starts at 1 because a 0 left in the index means that no element has that symbol.
  for (unsigned z = 1; z < KxElementTableSize; ++z) {
    const char* s = KxElementTable[z].symbol;
    int first = UpperIndex(s[0]);
    // Column 0 means no second letter: "C" is stored at [2][0] and "Cl" at [2][12].
    int second = s[1] ? UpperIndex(s[1]) + 1 : 0;
    index[first][second] = static_cast<std::uint8_t>(z);
  }
  index['D' - 'A'][0] = 1;  // deuterium
  index['T' - 'A'][0] = 1;  // tritium
  return index;
}

const SymbolIndex& GetSymbolIndex() {
  static const SymbolIndex index = BuildSymbolIndex();
  return index;
}

// Digit of a systematic element name letter: n 0, u 1, b 2, t 3, q 4, p 5, h 6, s 7, o 8, e 9.
int SystematicDigit(char c) {
  static const char kLetters[] = "nubtqphsoe";
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (int d = 0; d < 10; ++d)
    if (kLetters[d] == c) return d;
  return -1;
}

// Needs three readable characters, which the length switch in KxGetAtomicNum ensures. "Uub" has
// digits 1 and 2 and gives 100 + 10 + 2 = 112.
unsigned SystematicNumber(const char* s) {
  if (s[0] != 'U' && s[0] != 'u') return 0;
  int tens = SystematicDigit(s[1]);
  int units = SystematicDigit(s[2]);
  if (tens < 0 || tens > 2 || units < 0) return 0;
  return static_cast<unsigned>(100 + 10 * tens + units);
}

}  // namespace

unsigned KxGetAtomicNum(const char* symbol) {
  if (!symbol) return 0;
  while (*symbol == ' ') ++symbol;
  unsigned len = 0;
  while (len < 4 && symbol[len] != '\0' && symbol[len] != ' ') ++len;
  switch (len) {
    case 1:
    case 2: {
      int first = UpperIndex(symbol[0]);
      if (first < 0) return 0;
      int second = 0;
      if (len == 2) {
        second = UpperIndex(symbol[1]) + 1;
        // A non-letter gives -1 + 1 = 0, the one-letter column, so without this test "C1" would be
        // read as carbon.
        if (second == 0) return 0;
      }
      return GetSymbolIndex()[first][second];
    }
    case 3:
      return SystematicNumber(symbol);
    default:
      return 0;
  }
}

const char* KxGetAtomicSymbol(unsigned atomicNum) {
  return atomicNum < KxElementTableSize ? KxElementTable[atomicNum].symbol : "";
}

const char* KxGetElementName(unsigned atomicNum) {
  return atomicNum < KxElementTableSize ? KxElementTable[atomicNum].name : "";
}

double KxGetAverageMass(unsigned atomicNum) {
  return atomicNum < KxElementTableSize ? KxElementTable[atomicNum].averageMass : 0.0;
}

unsigned KxGetDefaultIsotope(unsigned atomicNum) {
  return atomicNum < KxElementTableSize ? KxElementTable[atomicNum].defaultIsotope : 0;
}

double KxGetCovalentRadius(unsigned atomicNum) {
  return atomicNum < KxElementTableSize ? KxElementTable[atomicNum].covalentRadius : 0.0;
}

}  // namespace KxChem
