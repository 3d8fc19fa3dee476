// Element lookups by atomic number and symbol: symbols, names, masses, radii.
#pragma once

namespace KxChem {

// Atomic number of an element symbol (case-insensitive, leading blanks skipped, ends at a
// blank); D and T count as hydrogen and systematic names "Uxx" give 100 to 129. 0 when unknown.
unsigned KxGetAtomicNum(const char* symbol);

// Symbol of an atomic number; the empty text for 0 and above 118.
const char* KxGetAtomicSymbol(unsigned atomicNum);

// English element name ("Carbon"); the empty text for 0 and above 118.
const char* KxGetElementName(unsigned atomicNum);

// Average atomic mass in u; 0 for 0 and above 118.
double KxGetAverageMass(unsigned atomicNum);

// Most common mass number; 0 where there is none.
unsigned KxGetDefaultIsotope(unsigned atomicNum);

// Covalent radius in Angstrom; 0 where the table has none (noble gases, heavy elements).
double KxGetCovalentRadius(unsigned atomicNum);

}  // namespace KxChem
