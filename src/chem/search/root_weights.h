// How rare an element is among the atoms of typical targets: the match plan roots a pattern at
// its rarest atom so that few target atoms pass the first test.
#pragma once

#include <cstdint>

namespace KxChem {

// The weight of an atomic number (0 for an atom whose element is left open): smaller is rarer.
uint32_t KxRootWeight(int32_t atomicNum);
// What an atom with atom stereo weighs, whatever its element: stereo rejects early.
constexpr uint32_t KxStereoRootWeight = 500;

}  // namespace KxChem
