// The molecule counts of the screen setters: atoms of an element (aromatic, aliphatic, in a
// ring, charged, with bonds of an order, connections, hydrogens, heavy valence) and bonds of an
// order between elements. They read the ring and aromatic flags and hydrogen counts as the
// creators' molecule preparation left them. Element 0 in an element pair means any element.
// Under a target scope (screen_graph_shape.h) whose molecule has a plain graph they count on
// that graph's arrays and the scope's count table (screen_count_table.h), which hold the same
// properties read once.
#pragma once

#include "system/bit_vector.h"

namespace KxChem {

class KxBondBase;
class KxMolBase;

using KxSystem::KxBitVector;

unsigned KxScreenCountElement(const KxMolBase& mol, int element);
unsigned KxScreenCountElementSet(const KxMolBase& mol, const KxBitVector& elements);
unsigned KxScreenCountAromaticElement(const KxMolBase& mol, int element);
unsigned KxScreenCountAliphaticElement(const KxMolBase& mol, int element);
unsigned KxScreenCountRingElement(const KxMolBase& mol, int element);
// Atomic numbers 9, 17, 35, 53 and 85.
unsigned KxScreenCountHalides(const KxMolBase& mol);
// Atoms of formal charge c and, when element is not 0, of that element.
unsigned KxScreenCountChargedElement(const KxMolBase& mol, int charge, int element);
unsigned KxScreenCountCharged(const KxMolBase& mol);
unsigned KxScreenCountTripleBonds(const KxMolBase& mol);
// Atoms of the element (in the set) with at least minBonds bonds of the order.
unsigned KxScreenCountElementBondOrder(const KxMolBase& mol, int element, int order, int minBonds);
unsigned KxScreenCountElementSetBondOrder(const KxMolBase& mol, const KxBitVector& elements, int order, int minBonds);
// Atoms of the element with at least minH hydrogens and at least one bond of the order.
unsigned KxScreenCountElementWithBondOrder(const KxMolBase& mol, int element, int order, int minH);
// Bonds that are not aromatic (in no ring), of the order unless it is 0, between the elements.
unsigned KxScreenCountAliphaticBond(const KxMolBase& mol, int order, int element1, int element2);
unsigned KxScreenCountChainBond(const KxMolBase& mol, int order, int element1, int element2);
// Atoms of the element with exactly that many bonds plus implicit hydrogens.
unsigned KxScreenCountElementConnections(const KxMolBase& mol, int element, int connections);
// Atoms of the element with exactly that many bonds.
unsigned KxScreenCountElementDegree(const KxMolBase& mol, int element, int degree);
// Atoms of the element with exactly (at least) that many hydrogens, implicit and explicit.
unsigned KxScreenCountElementHCount(const KxMolBase& mol, int element, int hydrogens);
unsigned KxScreenCountElementMinHCount(const KxMolBase& mol, int element, int minH);
unsigned KxScreenCountRingElementMinHCount(const KxMolBase& mol, int element, int minH);
// Atoms of the element (in the set) whose bond orders to heavy atoms add up to at least valence.
unsigned KxScreenCountElementMinHvyValence(const KxMolBase& mol, int element, int valence);
unsigned KxScreenCountElementSetMinHvyValence(const KxMolBase& mol, const KxBitVector& elements, int valence);

// Both elements 0: any bond. One of them 0: a bond with an end of the other. Else a bond
// between the two, either way round. A bond without both ends has no pair.
bool KxBondHasElementPair(const KxBondBase& bond, int element1, int element2);

}  // namespace KxChem
