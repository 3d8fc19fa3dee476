/*
 * Builds each element class as a fresh bit vector, either from a short list of members or from a
 * full run of atomic numbers with the exceptions cleared. The metal sets ask the atom model's
 * metal test for each element instead, so they follow it when it changes.
 */
#include "chem/search/screen_element_sets.h"

#include <initializer_list>

#include "chem/model/atom_base.h"

namespace KxChem {
namespace {

constexpr unsigned kElementSetBits = 118;

KxBitVector ElementSet(std::initializer_list<unsigned> atomicNums) {
  KxBitVector set(kElementSetBits);
  for (unsigned z : atomicNums) set.SetBitOn(z);
  return set;
}

// 0 to last, then the named ones taken out.
KxBitVector AllBut(unsigned last, std::initializer_list<unsigned> atomicNums) {
  KxBitVector set(kElementSetBits);
  // The run grows the vector past its first 118 bits: a last of 118 leaves 119 bits, a last of 119
  // leaves 120. Clearing members afterwards does not shrink it.
  set.SetRangeOn(0, last);
  for (unsigned z : atomicNums) set.SetBitOff(z);
  return set;
}

}  // namespace

KxBitVector KxMakeElementSetNaMgFeZn() { return ElementSet({11, 12, 26, 30}); }
KxBitVector KxMakeElementSetNO() { return ElementSet({7, 8}); }
KxBitVector KxMakeElementSetNOS() { return ElementSet({7, 8, 16}); }
KxBitVector KxMakeElementSetNOPS() { return ElementSet({7, 8, 15, 16}); }
KxBitVector KxMakeElementSetOS() { return ElementSet({8, 16}); }
KxBitVector KxMakeElementSetNotHC() { return AllBut(118, {1, 6}); }
KxBitVector KxMakeElementSetNotHCNO() { return AllBut(118, {1, 6, 7, 8}); }
KxBitVector KxMakeElementSetNotHCNOS() { return AllBut(118, {1, 6, 7, 8, 16}); }
KxBitVector KxMakeElementSetNotHBCNOFPSClBrI() { return AllBut(119, {1, 5, 6, 7, 8, 9, 15, 16, 17, 35, 53}); }

KxBitVector KxMakeElementSetMetals() {
  KxBitVector set(kElementSetBits);
  // Starts at 1 so that bit 0, the atom without an element, stays off.
  for (unsigned z = 1; z <= 118; ++z)
    if (KxIsMetalAtomicNum(z)) set.SetBitOn(z);
  return set;
}

KxBitVector KxMakeElementSetMetalsMinusNaMgFeZn() {
  KxBitVector set = KxMakeElementSetMetals();
  for (unsigned z : {11u, 12u, 26u, 30u}) set.SetBitOff(z);
  return set;
}

}  // namespace KxChem
