// The nominal mass the InChI library gives each element: the base its isotope layer counts
// mass shifts from ("/i1+1" is one above it).
#pragma once

namespace KxChem {

// 0 for atomic number 0 and above 118.
unsigned KxInChINominalMass(unsigned atomicNum);

}  // namespace KxChem
