// Implicit hydrogens of atoms written without brackets, by element, aromaticity and bonds.
#pragma once

namespace KxChem {

// The hydrogen count an organic-subset atom gets. doubledValence sums 3 for each aromatic
// bond and twice the code of every other bond; degree is its number of bonds. 0 for elements
// the rule does not cover and for doubled valences above 11.
unsigned KxOrganicSubsetHydrogens(unsigned atomicNum, bool aromatic, unsigned doubledValence,
                                  unsigned degree);

}  // namespace KxChem
