// The bit-order table of the Molecule screen (screen type 1).
#pragma once

#include <cstdint>

namespace KxChem {

constexpr uint32_t KxMoleculeScreenBitCount = 768;
extern const int32_t KxMoleculeScreenBitOrder[KxMoleculeScreenBitCount];

}  // namespace KxChem
