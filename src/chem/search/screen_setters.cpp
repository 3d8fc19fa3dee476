/*
 * Binds each countable property to two counting functions, one reading a molecule and one reading
 * a query. The methods do no counting of their own: they pass on the parameters kept in the
 * setter, and KxScreenSetterBase turns the returned number into bits. Both halves of a pair must
 * describe the same property with the same parameters, since their counts feed the same
 * thresholds.
 */
#include "chem/search/screen_setters.h"

#include "chem/search/screen_counts.h"
#include "chem/search/screen_neighbour_tests.h"
#include "chem/search/screen_query_counts.h"

namespace KxChem {

unsigned KxScreenElementSetter::CountMolecule(const KxMolBase& mol) const {
  return KxScreenCountElement(mol, m_element);
}
// The query count has to stay a lower bound for each molecule that matches. With a threshold of 3,
// a query counted as 3 whose match holds just 2 such atoms would set a bit the molecule lacks, and
// the screen would reject a true match.
unsigned KxScreenElementSetter::CountQuery(const KxQMolBase& query) const {
  return KxScreenQueryCountElement(query, m_element);
}

unsigned KxScreenElementSetSetter::CountMolecule(const KxMolBase& mol) const {
  return KxScreenCountElementSet(mol, m_elements);
}
// The set goes over in one call because single-element counts could not be added up instead: an
// atom written [N,O] fixes neither element, yet surely lies in a set holding both.
unsigned KxScreenElementSetSetter::CountQuery(const KxQMolBase& query) const {
  return KxScreenQueryCountElementSet(query, m_elements);
}

unsigned KxScreenAromaticElementSetter::CountMolecule(const KxMolBase& mol) const {
  return KxScreenCountAromaticElement(mol, m_element);
}
// An atom written [#7] matches aromatic and aliphatic nitrogen alike, so it proves neither;
// counting it here would put the bound too high.
unsigned KxScreenAromaticElementSetter::CountQuery(const KxQMolBase& query) const {
  return KxScreenQueryCountAromaticElement(query, m_element);
}

unsigned KxScreenAliphaticElementSetter::CountMolecule(const KxMolBase& mol) const {
  return KxScreenCountAliphaticElement(mol, m_element);
}
unsigned KxScreenAliphaticElementSetter::CountQuery(const KxQMolBase& query) const {
  return KxScreenQueryCountAliphaticElement(query, m_element);
}

unsigned KxScreenRingElementSetter::CountMolecule(const KxMolBase& mol) const {
  return KxScreenCountRingElement(mol, m_element);
}
unsigned KxScreenRingElementSetter::CountQuery(const KxQMolBase& query) const {
  return KxScreenQueryCountRingElement(query, m_element);
}

unsigned KxScreenHalideSetter::CountMolecule(const KxMolBase& mol) const { return KxScreenCountHalides(mol); }
// Uses the general atom counter with the halogen analysis. That analysis must accept no element
// that KxScreenCountHalides leaves out, or a query could count more than its matches do.
unsigned KxScreenHalideSetter::CountQuery(const KxQMolBase& query) const {
  return KxScreenQueryCountAtomsByAnalysis(query, KxExprAnalyzeHalogen);
}

// The charge goes before the element here, while the degree and hydrogen counters take the element
// first.
unsigned KxScreenChargeSetter::CountMolecule(const KxMolBase& mol) const {
  return KxScreenCountChargedElement(mol, m_charge, m_element);
}
unsigned KxScreenChargeSetter::CountQuery(const KxQMolBase& query) const {
  return KxScreenQueryCountChargedElement(query, m_charge, m_element);
}

unsigned KxScreenAnyChargeSetter::CountMolecule(const KxMolBase& mol) const { return KxScreenCountCharged(mol); }
unsigned KxScreenAnyChargeSetter::CountQuery(const KxQMolBase& query) const { return KxScreenQueryCountCharged(query); }

unsigned KxScreenTripleBondSetter::CountMolecule(const KxMolBase& mol) const { return KxScreenCountTripleBonds(mol); }
unsigned KxScreenTripleBondSetter::CountQuery(const KxQMolBase& query) const {
  return KxScreenQueryCountTripleBonds(query);
}

unsigned KxScreenBondOrderElementSetter::CountMolecule(const KxMolBase& mol) const {
  return KxScreenCountElementBondOrder(mol, m_element, m_order, m_minBonds);
}
unsigned KxScreenBondOrderElementSetter::CountQuery(const KxQMolBase& query) const {
  return KxScreenQueryCountElementBondOrder(query, m_element, m_order, m_minBonds);
}

unsigned KxScreenBondOrderElementSetSetter::CountMolecule(const KxMolBase& mol) const {
  return KxScreenCountElementSetBondOrder(mol, m_elements, m_order, m_minBonds);
}
unsigned KxScreenBondOrderElementSetSetter::CountQuery(const KxQMolBase& query) const {
  return KxScreenQueryCountElementSetBondOrder(query, m_elements, m_order, m_minBonds);
}

unsigned KxScreenAliphaticBondSetter::CountMolecule(const KxMolBase& mol) const {
  return KxScreenCountAliphaticBond(mol, m_order, m_element1, m_element2);
}
unsigned KxScreenAliphaticBondSetter::CountQuery(const KxQMolBase& query) const {
  return KxScreenQueryCountAliphaticBond(query, m_order, m_element1, m_element2);
}

unsigned KxScreenChainBondSetter::CountMolecule(const KxMolBase& mol) const {
  return KxScreenCountChainBond(mol, m_order, m_element1, m_element2);
}
unsigned KxScreenChainBondSetter::CountQuery(const KxQMolBase& query) const {
  return KxScreenQueryCountChainBond(query, m_order, m_element1, m_element2);
}

// Both counters get the two sets in the same order, so the pair stays consistent even if a counter
// treats its sides differently.
unsigned KxScreenAdjacentElementSetter::CountMolecule(const KxMolBase& mol) const {
  return KxScreenCountAdjacentElementPairs(mol, m_elements1, m_elements2);
}
unsigned KxScreenAdjacentElementSetter::CountQuery(const KxQMolBase& query) const {
  return KxScreenQueryCountAdjacentElementPairs(query, m_elements1, m_elements2);
}

unsigned KxScreenConnectionElementSetter::CountMolecule(const KxMolBase& mol) const {
  return KxScreenCountElementConnections(mol, m_element, m_connections);
}
unsigned KxScreenConnectionElementSetter::CountQuery(const KxQMolBase& query) const {
  return KxScreenQueryCountElementConnections(query, m_element, m_connections);
}

unsigned KxScreenDegreeElementSetter::CountMolecule(const KxMolBase& mol) const {
  return KxScreenCountElementDegree(mol, m_element, m_degree);
}
// Neighbours drawn in a query are a minimum: an atom drawn with two can match one that has three.
unsigned KxScreenDegreeElementSetter::CountQuery(const KxQMolBase& query) const {
  return KxScreenQueryCountElementDegree(query, m_element, m_degree);
}

unsigned KxScreenHCountElementSetter::CountMolecule(const KxMolBase& mol) const {
  return KxScreenCountElementHCount(mol, m_element, m_hydrogens);
}
// A bare N in a pattern leaves its hydrogens open, matching NH2 as well as a tertiary nitrogen, so
// it proves no hydrogen count.
unsigned KxScreenHCountElementSetter::CountQuery(const KxQMolBase& query) const {
  return KxScreenQueryCountElementHCount(query, m_element, m_hydrogens);
}

unsigned KxScreenMinHvyValenceElementSetter::CountMolecule(const KxMolBase& mol) const {
  return KxScreenCountElementMinHvyValence(mol, m_element, m_valence);
}
unsigned KxScreenMinHvyValenceElementSetter::CountQuery(const KxQMolBase& query) const {
  return KxScreenQueryCountElementMinHvyValence(query, m_element, m_valence);
}

unsigned KxScreenMinHvyValenceElementSetSetter::CountMolecule(const KxMolBase& mol) const {
  return KxScreenCountElementSetMinHvyValence(mol, m_elements, m_valence);
}
unsigned KxScreenMinHvyValenceElementSetSetter::CountQuery(const KxQMolBase& query) const {
  return KxScreenQueryCountElementSetMinHvyValence(query, m_elements, m_valence);
}

}  // namespace KxChem
