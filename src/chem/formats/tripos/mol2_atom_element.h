// The element a MOL2 atom name stands for, where its type gives none.
#pragma once

namespace KxChem {

// The atomic number of the symbol that begins the name: the first character alone when the
// second is the end, "." or a digit, else the first two. For names beginning with B, C, F, H,
// h, I, K, N, O, P, S, U or Y two characters count only as one of the listed element pairs
// ("CA" is carbon, "Ca1" calcium); for any other first letter they count as written. 0 for an
// empty name or one that begins with no element symbol; "D" and "T" give hydrogen.
unsigned KxElementFromAtomName(const char* name);

}  // namespace KxChem
