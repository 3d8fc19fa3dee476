// The query twins of the screen counts: lower bounds on what every molecule that a query
// matches holds, judged from the query's expression trees. A query atom counts for element e
// only when its element analysis answers True with e, a bond for order o only when its
// bond-order analysis answers True with o; a missing tree fixes nothing.
//
// Splits: a one-atom query that is a recursive SMARTS or an Or of them takes the smallest count
// over its alternatives; one that is an And of them (Not operands aside) the largest over its
// conjuncts. The ring-element count splits alternatives only; the minimum-hydrogen counts and
// KxScreenQueryCountAtomsByAnalysis never split.
#pragma once

#include "chem/search/expr_analysis.h"
#include "system/bit_vector.h"

namespace KxChem {

class KxQAtomBase;
class KxQBondBase;
class KxQMolBase;

using KxSystem::KxBitVector;

unsigned KxScreenQueryCountElement(const KxQMolBase& query, int element);
// Atoms whose tree accepts only elements of the set (recursive patterns looked into).
unsigned KxScreenQueryCountElementSet(const KxQMolBase& query, const KxBitVector& elements);
unsigned KxScreenQueryCountAromaticElement(const KxQMolBase& query, int element);
unsigned KxScreenQueryCountAliphaticElement(const KxQMolBase& query, int element);
// Atoms of the element on the query graph's own ring flags.
unsigned KxScreenQueryCountRingElement(const KxQMolBase& query, int element);
unsigned KxScreenQueryCountChargedElement(const KxQMolBase& query, int charge, int element);
unsigned KxScreenQueryCountCharged(const KxQMolBase& query);
unsigned KxScreenQueryCountTripleBonds(const KxQMolBase& query);
unsigned KxScreenQueryCountElementBondOrder(const KxQMolBase& query, int element, int order, int minBonds);
unsigned KxScreenQueryCountElementSetBondOrder(const KxQMolBase& query, const KxBitVector& elements, int order,
                                               int minBonds);
unsigned KxScreenQueryCountElementWithBondOrder(const KxQMolBase& query, int element, int order, int minH);
unsigned KxScreenQueryCountAliphaticBond(const KxQMolBase& query, int order, int element1, int element2);
unsigned KxScreenQueryCountChainBond(const KxQMolBase& query, int order, int element1, int element2);
unsigned KxScreenQueryCountElementConnections(const KxQMolBase& query, int element, int connections);
unsigned KxScreenQueryCountElementDegree(const KxQMolBase& query, int element, int degree);
// The exact count ("H" alone counts 1).
unsigned KxScreenQueryCountElementHCount(const KxQMolBase& query, int element, int hydrogens);
unsigned KxScreenQueryCountElementMinHCount(const KxQMolBase& query, int element, int minH);
unsigned KxScreenQueryCountRingElementMinHCount(const KxQMolBase& query, int element, int minH);
// A bond whose order the tree leaves open adds 1 to the sum.
unsigned KxScreenQueryCountElementMinHvyValence(const KxQMolBase& query, int element, int valence);
unsigned KxScreenQueryCountElementSetMinHvyValence(const KxQMolBase& query, const KxBitVector& elements, int valence);
// Atoms whose tree the analysis answers True for; at the first atom whose tree is a recursive
// SMARTS node, the count of that node's pattern instead (atoms before it do not count).
unsigned KxScreenQueryCountAtomsByAnalysis(const KxQMolBase& query, KxExprTreeAnalysis analysis);

// The atom's query bonds whose tree fixes the order.
unsigned KxQAtomCountBondsOfOrder(const KxQAtomBase& atom, int order);
// KxBondHasElementPair on the elements the end atoms' trees fix; with a pair asked for, false
// when neither end fixes its element or an end is not a query atom.
bool KxQBondHasElementPair(const KxQBondBase& bond, int element1, int element2);

}  // namespace KxChem
