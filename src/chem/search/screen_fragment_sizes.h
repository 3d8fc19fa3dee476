// Sizes of the largest connected pieces of a molecule that satisfy a condition (all-carbon,
// ring-carbon, single-bonded carbon, single-bonded, ring system), and their query twins.
//
// A fragment is a set of atoms that pass an atom condition, connected through bonds that pass a
// bond condition; its size is its atom count. A query twin measures only the query atoms and
// bonds whose expressions force the condition, so it never exceeds the size in a molecule the
// query matches. Every measure walks without recursion: a 100,000-atom chain is one fragment.
// They only read the molecule; several threads may measure different molecules at once.
#pragma once

#include <vector>

#include "system/bit_vector.h"
#include "system/unary_function.h"

namespace KxChem {

class KxAtomBase;
class KxBondBase;
class KxMolBase;
class KxQMolBase;

using KxSystem::KxBitVector;
using KxSystem::KxUnaryPredicate;

// The largest fragment of atoms passing atomPred joined by bonds passing bondPred; 0 when no
// atom passes atomPred.
unsigned KxScreenLargestFragmentSize(const KxMolBase& mol, const KxUnaryPredicate<KxAtomBase>& atomPred,
                                     const KxUnaryPredicate<KxBondBase>& bondPred);
// Appends the atoms of start's fragment that fragment does not hold yet, start first (whatever
// atomPred says of it), in depth-first order; returns fragment's length. Atoms already in
// fragment are neither appended again nor grown through.
unsigned KxScreenGrowFragment(const KxAtomBase& start, std::vector<const KxAtomBase*>& fragment,
                              const KxUnaryPredicate<KxAtomBase>& atomPred,
                              const KxUnaryPredicate<KxBondBase>& bondPred);

// The largest connected set of query atoms marked in atoms (by atom index) joined by query
// bonds marked in bonds (by bond index); 0 when none is marked.
unsigned KxScreenQueryLargestFragmentSize(const KxQMolBase& query, const KxBitVector& atoms, const KxBitVector& bonds);
// Sizes atoms (bonds) to the query's largest index and marks the query atoms whose expression
// fixes carbon (the bonds that can only match a single bond: order fixed to 1, or a default
// SMARTS bond between two atoms fixed aliphatic); returns how many it marked.
unsigned KxScreenQueryMarkCarbonAtoms(const KxQMolBase& query, KxBitVector& atoms);
unsigned KxScreenQueryMarkSingleBonds(const KxQMolBase& query, KxBitVector& bonds);

// Carbons over any bonds; ring carbons over ring bonds; carbons over bonds of order 1; any atoms
// over bonds of order 1 (each atom alone is a fragment of 1).
unsigned KxScreenCarbonFragmentSize(const KxMolBase& mol);
unsigned KxScreenCarbonRingFragmentSize(const KxMolBase& mol);
unsigned KxScreenSaturatedCarbonFragmentSize(const KxMolBase& mol);
unsigned KxScreenSaturatedFragmentSize(const KxMolBase& mol);
// The twins, on the query graph's ring flags; each is 0 when the query has no carbon query atom
// (no single query bond, for the saturated ones).
unsigned KxScreenQueryCarbonFragmentSize(const KxQMolBase& query);
unsigned KxScreenQueryCarbonRingFragmentSize(const KxQMolBase& query);
unsigned KxScreenQuerySaturatedCarbonFragmentSize(const KxQMolBase& query);
unsigned KxScreenQuerySaturatedFragmentSize(const KxQMolBase& query);

// The most ring atoms that share one ring system (ring atoms joined by ring bonds), 0 without
// rings; the same function serves a query graph.
unsigned KxScreenLargestRingSystemSize(const KxMolBase& mol);

}  // namespace KxChem
