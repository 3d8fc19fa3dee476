// Neighbourhood tests shared by the screen setters and counters: exocyclic bonds to ring
// atoms, bonded pairs of elements from two sets, and query atoms of a fixed element.
#pragma once

#include <vector>

#include "chem/search/screen_setter_base.h"
#include "system/bit_vector.h"
#include "system/unary_function.h"

namespace KxChem {

class KxAtomBase;
class KxQAtomBase;

using KxSystem::KxBitVector;

// Whether atom is joined by a bond of the order to a ring atom that keeps at least two ring
// bonds besides that bond, so that the bond leaves at least one ring through it. With
// onlyInSet, only neighbours whose entry in atomSet (by atom index) is true are looked at.
bool KxScreenHasExoBond(const KxMolBase& mol, const KxAtomBase& atom, int order, bool onlyInSet,
                        const std::vector<bool>& atomSet);
// The same on a query graph's ring flags, the bond's order fixed by its tree.
bool KxScreenQueryHasExoBond(const KxQMolBase& query, const KxQAtomBase& atom, int order, bool onlyInSet,
                             const std::vector<bool>& atomSet);

// Atoms of the element set with an exocyclic bond of the order (1 for "- exo", 2 for "= exo").
class KxScreenExoElementSetSetter : public KxScreenSetterBase {
 public:
  KxScreenExoElementSetSetter(const KxBitVector& elements, int order, const std::vector<KxScreenBitEntry>& entries)
      : KxScreenSetterBase(entries), m_elements(elements), m_order(order) {}
  unsigned CountMolecule(const KxMolBase& mol) const override;
  unsigned CountQuery(const KxQMolBase& query) const override;

 private:
  KxBitVector m_elements;
  int m_order;
};

// For each atom with an element of first, its neighbours of no higher index with an element of
// second: with one set for both, the bonds between two atoms of the set. The query form takes
// the smallest over the alternatives of a one-atom query of recursive SMARTS.
unsigned KxScreenCountAdjacentElementPairs(const KxMolBase& mol, const KxBitVector& first, const KxBitVector& second);
unsigned KxScreenQueryCountAdjacentElementPairs(const KxQMolBase& query, const KxBitVector& first,
                                                const KxBitVector& second);

// Query atoms that pass the predicate and whose tree fixes the element.
unsigned KxScreenQueryCountElementAtoms(const KxQMolBase& query, const KxSystem::KxUnaryPredicate<KxAtomBase>& pred,
                                        int element);

}  // namespace KxChem
