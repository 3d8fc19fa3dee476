// Nuclide lookups: the mass of one isotope and whether the isotope is known.
#pragma once

namespace KxChem {

// Mass in u of the nuclide (atomicNum, massNum); with massNum 0 the element's average mass.
// 0 when the table has no such nuclide.
double KxGetIsotopeMass(unsigned atomicNum, unsigned massNum);

// Whether the nuclide table holds (atomicNum, massNum); false for massNum 0.
bool KxIsKnownIsotope(unsigned atomicNum, unsigned massNum);

}  // namespace KxChem
