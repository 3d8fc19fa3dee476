// The fixed element classes of the screen features, as bit vectors indexed by atomic number
// (bit 0 stands for atoms without an element). Each maker builds a fresh vector of 118 bits,
// grown where a run of members needs more; an atomic number at or beyond a set's size is not
// in it.
#pragma once

#include "system/bit_vector.h"

namespace KxChem {

using KxSystem::KxBitVector;

KxBitVector KxMakeElementSetNaMgFeZn();
KxBitVector KxMakeElementSetNO();
KxBitVector KxMakeElementSetNOS();
KxBitVector KxMakeElementSetNOPS();
KxBitVector KxMakeElementSetOS();
// Every atomic number from 0 to 118 but the ones named (119 bits).
KxBitVector KxMakeElementSetNotHC();
KxBitVector KxMakeElementSetNotHCNO();
KxBitVector KxMakeElementSetNotHCNOS();
// Every atomic number from 0 to 119 but the ones named (120 bits).
KxBitVector KxMakeElementSetNotHBCNOFPSClBrI();
// The elements 1 to 118 that KxAtomBase::IsMetal calls metals (119 bits; 0 is not in it).
KxBitVector KxMakeElementSetMetals();
KxBitVector KxMakeElementSetMetalsMinusNaMgFeZn();

// Whether the atomic number is in the set.
inline bool KxElementSetHas(const KxBitVector& set, int atomicNum) {
  return atomicNum >= 0 && set.IsBitOn(static_cast<unsigned>(atomicNum));
}

}  // namespace KxChem
