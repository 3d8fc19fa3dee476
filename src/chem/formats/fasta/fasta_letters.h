// The one-letter codes of the FASTA reader and writer.
#pragma once

namespace KxChem {

// The residue index (1 "ALA" ... 23 "GLX") a sequence letter stands for, either case; 0 for
// any other byte ("J", "O" and "U" included).
unsigned KxFASTAResidueIndex(int letter);

// The letter written for a residue index, NUL for residues without one.
char KxFASTALetter(unsigned residueIndex);

}  // namespace KxChem
