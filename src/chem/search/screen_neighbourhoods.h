// Counts over the atoms near single atoms: atoms other than carbon within r bonds, ring atoms
// within r bonds of an element, and the histogram of neighbourhood sizes.
//
// The neighbourhood of radius r of an atom is every atom whose bond distance from it lies
// between 1 and r, the atom itself excluded; on a query the distance is taken in the query
// graph. A query twin counts only query atoms whose expressions force the property, and a query
// path is never shorter than the molecule path it maps to, so a twin never exceeds the count of
// a molecule the query matches. The histogram has no twin: it runs unchanged on a query graph.
// They only read the molecule; several threads may count different molecules at once.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "system/unary_function.h"

namespace KxChem {

class KxAtomBase;
class KxMolBase;
class KxQAtomBase;
class KxQMolBase;

using KxSystem::KxUnaryPredicate;

// Fills result with the atoms of the neighbourhood of radius r that pass pred; returns their
// number.
unsigned KxScreenAtomsWithinRadius(std::set<const KxAtomBase*>& result, const KxAtomBase& atom, int radius,
                                   const KxUnaryPredicate<KxAtomBase>& pred);

// Neighbourhood atoms whose atomic number is not 6 (explicit hydrogens count). The query form
// counts the query atoms that fix an element other than carbon, else are halogens, else lie
// inside every element but hydrogen and carbon (recursive SMARTS looked into).
unsigned KxScreenNonCarbonNeighbourCount(const KxAtomBase& atom, int radius);
unsigned KxScreenQueryNonCarbonNeighbourCount(const KxQAtomBase& atom, int radius);
// Atoms with at least minimum non-carbon atoms in their neighbourhood of radius r.
unsigned KxScreenCountAtomsNeighbourhoodMin(const KxMolBase& mol, int minimum, int radius);
unsigned KxScreenQueryCountAtomsNeighbourhoodMin(const KxQMolBase& query, int minimum, int radius);
// KxScreenCountAtomsNeighbourhoodMin of mol for every minimum and every radius up to radius, from
// one walk per atom; larger radii are counted when asked. mol must stay unchanged and outlive it.
class KxScreenNonCarbonNeighbourhoods {
 public:
  KxScreenNonCarbonNeighbourhoods(const KxMolBase& mol, int radius);
  unsigned AtomsMin(int minimum, int radius) const;

 private:
  const KxMolBase& m_mol;
  // By radius - 1: the atoms with at least m non-carbon atoms within it, by m (0 past the end).
  std::vector<std::vector<unsigned>> m_atLeast;
};
// Atoms of the element (query atoms fixing it) with at least minimum ring atoms (on the query
// graph's ring flags) in their neighbourhood of radius r.
unsigned KxScreenCountRingElementNeighbourhood(const KxMolBase& mol, int element, int minimum, int radius);
unsigned KxScreenQueryCountRingElementNeighbourhood(const KxQMolBase& query, int element, int minimum, int radius);

// Empties histogram, then counts every atom under the size of its neighbourhood of radius r
// over atoms passing pred; returns the number of keys.
unsigned KxScreenCountAtomsWithNeighbourhood(std::map<unsigned, int>& histogram, const KxMolBase& mol, int radius,
                                             const KxUnaryPredicate<KxAtomBase>& pred);

}  // namespace KxChem
