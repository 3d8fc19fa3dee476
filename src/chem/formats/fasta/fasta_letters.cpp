// The one-letter tables of the FASTA format: the letters read, and the letter written for each
// residue index (amino acids with their protonation names, ribonucleotides).
#include "chem/formats/fasta/fasta_letters.h"

namespace KxChem {

namespace {

struct LetterRow {
  char letter;
  unsigned residueIndex;
};

// Read: each letter gives its residue and template.
const LetterRow kReadLetters[] = {
    {'A', 1},  {'R', 2},  {'N', 3},  {'D', 4},  {'C', 5},  {'Q', 6},  {'E', 7},  {'G', 8},
    {'H', 9},  {'I', 10}, {'L', 11}, {'K', 12}, {'M', 13}, {'F', 14}, {'P', 15}, {'S', 16},
    {'T', 17}, {'W', 18}, {'Y', 19}, {'V', 20}, {'X', 21}, {'B', 22}, {'Z', 23},
};

// Written: ALA and "  A" give A, CYS, CYX, CYH and "  C" give C, and so on.
const LetterRow kWriteLetters[] = {
    {'A', 1},  {'A', 35}, {'R', 2},  {'N', 3},  {'D', 4},  {'C', 5},  {'C', 25}, {'C', 26},
    {'C', 36}, {'Q', 6},  {'E', 7},  {'G', 8},  {'G', 37}, {'H', 9},  {'H', 29}, {'H', 30},
    {'H', 31}, {'I', 10}, {'L', 11}, {'K', 12}, {'M', 13}, {'F', 14}, {'P', 15}, {'S', 16},
    {'T', 17}, {'T', 39}, {'W', 18}, {'Y', 19}, {'V', 20}, {'X', 21}, {'B', 22}, {'Z', 23},
    {'U', 40},
};

}  // namespace

unsigned KxFASTAResidueIndex(int letter) {
  if (letter >= 'a' && letter <= 'z') letter -= 'a' - 'A';
  for (const LetterRow& row : kReadLetters)
    if (row.letter == letter) return row.residueIndex;
  return 0;
}

char KxFASTALetter(unsigned residueIndex) {
  for (const LetterRow& row : kWriteLetters)
    if (row.residueIndex == residueIndex) return row.letter;
  return '\0';
}

}  // namespace KxChem
