// The screen setters: one class per countable property, each with its molecule count and its
// query bound (screen_counts.h, screen_query_counts.h, screen_neighbour_tests.h). Constructors
// take the fields, then the bit entries; element sets are copied.
#pragma once

#include <vector>

#include "chem/search/screen_setter_base.h"
#include "system/bit_vector.h"

namespace KxChem {

using KxSystem::KxBitVector;

// Atoms of the element.
class KxScreenElementSetter : public KxScreenSetterBase {
 public:
  KxScreenElementSetter(int element, const std::vector<KxScreenBitEntry>& entries)
      : KxScreenSetterBase(entries), m_element(element) {}
  unsigned CountMolecule(const KxMolBase& mol) const override;
  unsigned CountQuery(const KxQMolBase& query) const override;

 private:
  int m_element;
};

// Atoms whose element is in the set.
class KxScreenElementSetSetter : public KxScreenSetterBase {
 public:
  KxScreenElementSetSetter(const KxBitVector& elements, const std::vector<KxScreenBitEntry>& entries)
      : KxScreenSetterBase(entries), m_elements(elements) {}
  unsigned CountMolecule(const KxMolBase& mol) const override;
  unsigned CountQuery(const KxQMolBase& query) const override;

 private:
  KxBitVector m_elements;
};

// Aromatic atoms of the element.
class KxScreenAromaticElementSetter : public KxScreenSetterBase {
 public:
  KxScreenAromaticElementSetter(int element, const std::vector<KxScreenBitEntry>& entries)
      : KxScreenSetterBase(entries), m_element(element) {}
  unsigned CountMolecule(const KxMolBase& mol) const override;
  unsigned CountQuery(const KxQMolBase& query) const override;

 private:
  int m_element;
};

// Atoms of the element that are not aromatic.
class KxScreenAliphaticElementSetter : public KxScreenSetterBase {
 public:
  KxScreenAliphaticElementSetter(int element, const std::vector<KxScreenBitEntry>& entries)
      : KxScreenSetterBase(entries), m_element(element) {}
  unsigned CountMolecule(const KxMolBase& mol) const override;
  unsigned CountQuery(const KxQMolBase& query) const override;

 private:
  int m_element;
};

// Ring atoms of the element.
class KxScreenRingElementSetter : public KxScreenSetterBase {
 public:
  KxScreenRingElementSetter(int element, const std::vector<KxScreenBitEntry>& entries)
      : KxScreenSetterBase(entries), m_element(element) {}
  unsigned CountMolecule(const KxMolBase& mol) const override;
  unsigned CountQuery(const KxQMolBase& query) const override;

 private:
  int m_element;
};

// Halogen atoms.
class KxScreenHalideSetter : public KxScreenSetterBase {
 public:
  KxScreenHalideSetter(const std::vector<KxScreenBitEntry>& entries) : KxScreenSetterBase(entries) {}
  unsigned CountMolecule(const KxMolBase& mol) const override;
  unsigned CountQuery(const KxQMolBase& query) const override;
};

// Atoms of the formal charge and, unless the element is 0, of the element.
class KxScreenChargeSetter : public KxScreenSetterBase {
 public:
  KxScreenChargeSetter(int charge, int element, const std::vector<KxScreenBitEntry>& entries)
      : KxScreenSetterBase(entries), m_charge(charge), m_element(element) {}
  unsigned CountMolecule(const KxMolBase& mol) const override;
  unsigned CountQuery(const KxQMolBase& query) const override;

 private:
  int m_charge;
  int m_element;
};

// Charged atoms.
class KxScreenAnyChargeSetter : public KxScreenSetterBase {
 public:
  KxScreenAnyChargeSetter(const std::vector<KxScreenBitEntry>& entries) : KxScreenSetterBase(entries) {}
  unsigned CountMolecule(const KxMolBase& mol) const override;
  unsigned CountQuery(const KxQMolBase& query) const override;
};

// Triple bonds.
class KxScreenTripleBondSetter : public KxScreenSetterBase {
 public:
  KxScreenTripleBondSetter(const std::vector<KxScreenBitEntry>& entries) : KxScreenSetterBase(entries) {}
  unsigned CountMolecule(const KxMolBase& mol) const override;
  unsigned CountQuery(const KxQMolBase& query) const override;
};

// Atoms of the element with at least minBonds bonds of the order.
class KxScreenBondOrderElementSetter : public KxScreenSetterBase {
 public:
  KxScreenBondOrderElementSetter(int element, int order, int minBonds, const std::vector<KxScreenBitEntry>& entries)
      : KxScreenSetterBase(entries), m_element(element), m_order(order), m_minBonds(minBonds) {}
  unsigned CountMolecule(const KxMolBase& mol) const override;
  unsigned CountQuery(const KxQMolBase& query) const override;

 private:
  int m_element;
  int m_order;
  int m_minBonds;
};

// Atoms of the set with at least minBonds bonds of the order.
class KxScreenBondOrderElementSetSetter : public KxScreenSetterBase {
 public:
  KxScreenBondOrderElementSetSetter(const KxBitVector& elements, int order, int minBonds,
                                    const std::vector<KxScreenBitEntry>& entries)
      : KxScreenSetterBase(entries), m_elements(elements), m_order(order), m_minBonds(minBonds) {}
  unsigned CountMolecule(const KxMolBase& mol) const override;
  unsigned CountQuery(const KxQMolBase& query) const override;

 private:
  KxBitVector m_elements;
  int m_order;
  int m_minBonds;
};

// Bonds that are not aromatic, of the order (0: any) between the elements (0: any).
class KxScreenAliphaticBondSetter : public KxScreenSetterBase {
 public:
  KxScreenAliphaticBondSetter(int order, int element1, int element2, const std::vector<KxScreenBitEntry>& entries)
      : KxScreenSetterBase(entries), m_order(order), m_element1(element1), m_element2(element2) {}
  unsigned CountMolecule(const KxMolBase& mol) const override;
  unsigned CountQuery(const KxQMolBase& query) const override;

 private:
  int m_order;
  int m_element1;
  int m_element2;
};

// Bonds in no ring, of the order (0: any) between the elements (0: any).
class KxScreenChainBondSetter : public KxScreenSetterBase {
 public:
  KxScreenChainBondSetter(int order, int element1, int element2, const std::vector<KxScreenBitEntry>& entries)
      : KxScreenSetterBase(entries), m_order(order), m_element1(element1), m_element2(element2) {}
  unsigned CountMolecule(const KxMolBase& mol) const override;
  unsigned CountQuery(const KxQMolBase& query) const override;

 private:
  int m_order;
  int m_element1;
  int m_element2;
};

// Bonded pairs of an atom of the first set and one of the second.
class KxScreenAdjacentElementSetter : public KxScreenSetterBase {
 public:
  KxScreenAdjacentElementSetter(const KxBitVector& elements1, const KxBitVector& elements2,
                                const std::vector<KxScreenBitEntry>& entries)
      : KxScreenSetterBase(entries), m_elements1(elements1), m_elements2(elements2) {}
  unsigned CountMolecule(const KxMolBase& mol) const override;
  unsigned CountQuery(const KxQMolBase& query) const override;

 private:
  KxBitVector m_elements1;
  KxBitVector m_elements2;
};

// Atoms of the element with exactly that many bonds plus implicit hydrogens.
class KxScreenConnectionElementSetter : public KxScreenSetterBase {
 public:
  KxScreenConnectionElementSetter(int element, int connections, const std::vector<KxScreenBitEntry>& entries)
      : KxScreenSetterBase(entries), m_element(element), m_connections(connections) {}
  unsigned CountMolecule(const KxMolBase& mol) const override;
  unsigned CountQuery(const KxQMolBase& query) const override;

 private:
  int m_element;
  int m_connections;
};

// Atoms of the element with exactly that many bonds.
class KxScreenDegreeElementSetter : public KxScreenSetterBase {
 public:
  KxScreenDegreeElementSetter(int element, int degree, const std::vector<KxScreenBitEntry>& entries)
      : KxScreenSetterBase(entries), m_element(element), m_degree(degree) {}
  unsigned CountMolecule(const KxMolBase& mol) const override;
  unsigned CountQuery(const KxQMolBase& query) const override;

 private:
  int m_element;
  int m_degree;
};

// Atoms of the element with exactly that many hydrogens.
class KxScreenHCountElementSetter : public KxScreenSetterBase {
 public:
  KxScreenHCountElementSetter(int element, int hydrogens, const std::vector<KxScreenBitEntry>& entries)
      : KxScreenSetterBase(entries), m_element(element), m_hydrogens(hydrogens) {}
  unsigned CountMolecule(const KxMolBase& mol) const override;
  unsigned CountQuery(const KxQMolBase& query) const override;

 private:
  int m_element;
  int m_hydrogens;
};

// Atoms of the element whose bond orders to heavy atoms add up to at least valence.
class KxScreenMinHvyValenceElementSetter : public KxScreenSetterBase {
 public:
  KxScreenMinHvyValenceElementSetter(int element, int valence, const std::vector<KxScreenBitEntry>& entries)
      : KxScreenSetterBase(entries), m_element(element), m_valence(valence) {}
  unsigned CountMolecule(const KxMolBase& mol) const override;
  unsigned CountQuery(const KxQMolBase& query) const override;

 private:
  int m_element;
  int m_valence;
};

// Atoms of the set whose bond orders to heavy atoms add up to at least valence.
class KxScreenMinHvyValenceElementSetSetter : public KxScreenSetterBase {
 public:
  KxScreenMinHvyValenceElementSetSetter(const KxBitVector& elements, int valence,
                                        const std::vector<KxScreenBitEntry>& entries)
      : KxScreenSetterBase(entries), m_elements(elements), m_valence(valence) {}
  unsigned CountMolecule(const KxMolBase& mol) const override;
  unsigned CountQuery(const KxQMolBase& query) const override;

 private:
  KxBitVector m_elements;
  int m_valence;
};

}  // namespace KxChem
