/*
 * Answers nuclide questions by bisecting the sorted constant table. Both public lookups share one
 * search, and mass number 0 never reaches it.
 */
#include "chem/model/isotopes.h"

#include <algorithm>

#include "chem/model/elements.h"
#include "chem/model/isotope_table.h"

namespace KxChem {

namespace {

const KxIsotopeEntry* FindIsotope(unsigned atomicNum, unsigned massNum) {
  const KxIsotopeEntry* begin = KxIsotopeTable;
  const KxIsotopeEntry* end = KxIsotopeTable + KxIsotopeTableSize;
  const KxIsotopeEntry* it =
      std::lower_bound(begin, end, nullptr, [&](const KxIsotopeEntry& e, std::nullptr_t) {
        // Compares in the table's sort order, mass number first, or the bisection would miss
        // entries: mass 12 of element 6 precedes 13 of 6, then 13 of 7.
        if (e.massNum != massNum) return e.massNum < massNum;
        return e.atomicNum < atomicNum;
      });
  // The bisection stops at the first entry not below the key, so a missing nuclide yields a
  // neighbour or the end.
  if (it != end && it->massNum == massNum && it->atomicNum == atomicNum) return it;
  return nullptr;
}

}  // namespace

double KxGetIsotopeMass(unsigned atomicNum, unsigned massNum) {
  if (massNum == 0) return KxGetAverageMass(atomicNum);
  const KxIsotopeEntry* e = FindIsotope(atomicNum, massNum);
  return e ? e->mass : 0.0;
}

bool KxIsKnownIsotope(unsigned atomicNum, unsigned massNum) {
  return massNum != 0 && FindIsotope(atomicNum, massNum) != nullptr;
}

}  // namespace KxChem
