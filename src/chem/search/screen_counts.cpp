#include "chem/search/screen_counts.h"

#include "chem/model/chem_predicates.h"
#include "chem/model/mol_base.h"
#include "chem/search/screen_element_sets.h"
#include "chem/search/screen_predicates.h"
#include "system/iter_handle.h"

namespace KxChem {
namespace {

using KxSystem::KxIter;

template <class Test>
unsigned CountAtoms(const KxMolBase& mol, Test test) {
  unsigned n = 0;
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a)
    if (test(**a)) ++n;
  return n;
}

// The atoms that pass pred, then test.
template <class Test>
unsigned CountAtoms(const KxMolBase& mol, const KxUnaryPredicate<KxAtomBase>& pred, Test test) {
  unsigned n = 0;
  for (KxIter<KxAtomBase> a(mol.GetAtoms(pred)); a; ++a)
    if (test(**a)) ++n;
  return n;
}

template <class Test>
unsigned CountBonds(const KxMolBase& mol, Test test) {
  unsigned n = 0;
  for (KxIter<KxBondBase> b(mol.GetBonds()); b; ++b)
    if (test(**b)) ++n;
  return n;
}

bool Is(const KxAtomBase& atom, int element) { return atom.GetAtomicNum() == static_cast<unsigned>(element); }

unsigned BondsOfOrder(const KxAtomBase& atom, int order) {
  unsigned n = 0;
  for (KxIter<KxBondBase> b(atom.GetBonds()); b; ++b)
    if (b->GetOrder() == static_cast<unsigned>(order)) ++n;
  return n;
}

bool HasOrder(const KxBondBase& bond, int order) {
  return order == 0 || bond.GetOrder() == static_cast<unsigned>(order);
}

}  // namespace

unsigned KxScreenCountElement(const KxMolBase& mol, int element) {
  return CountAtoms(mol, [&](const KxAtomBase& a) { return Is(a, element); });
}

unsigned KxScreenCountElementSet(const KxMolBase& mol, const KxBitVector& elements) {
  return CountAtoms(mol, [&](const KxAtomBase& a) { return KxElementSetHas(elements, int(a.GetAtomicNum())); });
}

unsigned KxScreenCountAromaticElement(const KxMolBase& mol, int element) {
  return CountAtoms(mol, KxIsAromaticAtom(), [&](const KxAtomBase& a) { return Is(a, element); });
}

unsigned KxScreenCountAliphaticElement(const KxMolBase& mol, int element) {
  return CountAtoms(mol, [&](const KxAtomBase& a) { return !a.IsAromatic() && Is(a, element); });
}

unsigned KxScreenCountRingElement(const KxMolBase& mol, int element) {
  return CountAtoms(mol, [&](const KxAtomBase& a) { return a.IsInRing() && Is(a, element); });
}

unsigned KxScreenCountHalides(const KxMolBase& mol) { return KxCountAtoms(mol, KxIsHalide()); }

unsigned KxScreenCountChargedElement(const KxMolBase& mol, int charge, int element) {
  return CountAtoms(mol, KxHasFormalCharge(charge),
                    [&](const KxAtomBase& a) { return element == 0 || Is(a, element); });
}

unsigned KxScreenCountCharged(const KxMolBase& mol) {
  return CountAtoms(mol, [](const KxAtomBase& a) { return a.GetFormalCharge() != 0; });
}

unsigned KxScreenCountTripleBonds(const KxMolBase& mol) {
  return CountBonds(mol, [](const KxBondBase& b) { return b.GetOrder() == 3; });
}

unsigned KxScreenCountElementBondOrder(const KxMolBase& mol, int element, int order, int minBonds) {
  return CountAtoms(mol, [&](const KxAtomBase& a) {
    return Is(a, element) && BondsOfOrder(a, order) >= static_cast<unsigned>(minBonds);
  });
}

unsigned KxScreenCountElementSetBondOrder(const KxMolBase& mol, const KxBitVector& elements, int order, int minBonds) {
  return CountAtoms(mol, [&](const KxAtomBase& a) {
    return KxElementSetHas(elements, int(a.GetAtomicNum())) &&
           BondsOfOrder(a, order) >= static_cast<unsigned>(minBonds);
  });
}

unsigned KxScreenCountElementWithBondOrder(const KxMolBase& mol, int element, int order, int minH) {
  return CountAtoms(mol, [&](const KxAtomBase& a) {
    return Is(a, element) && a.GetTotalHCount() >= static_cast<unsigned>(minH) && BondsOfOrder(a, order) >= 1;
  });
}

unsigned KxScreenCountAliphaticBond(const KxMolBase& mol, int order, int element1, int element2) {
  return CountBonds(mol, [&](const KxBondBase& b) {
    return !b.IsAromatic() && HasOrder(b, order) && KxBondHasElementPair(b, element1, element2);
  });
}

unsigned KxScreenCountChainBond(const KxMolBase& mol, int order, int element1, int element2) {
  unsigned n = 0;
  for (KxIter<KxBondBase> b(mol.GetBonds(KxBondIsInChain())); b; ++b)
    if (HasOrder(**b, order) && KxBondHasElementPair(**b, element1, element2)) ++n;
  return n;
}

unsigned KxScreenCountElementConnections(const KxMolBase& mol, int element, int connections) {
  return CountAtoms(mol, [&](const KxAtomBase& a) {
    return Is(a, element) && a.GetTotalDegree() == static_cast<unsigned>(connections);
  });
}

unsigned KxScreenCountElementDegree(const KxMolBase& mol, int element, int degree) {
  return CountAtoms(
      mol, [&](const KxAtomBase& a) { return Is(a, element) && a.GetDegree() == static_cast<unsigned>(degree); });
}

unsigned KxScreenCountElementHCount(const KxMolBase& mol, int element, int hydrogens) {
  return CountAtoms(mol, [&](const KxAtomBase& a) {
    return Is(a, element) && a.GetTotalHCount() == static_cast<unsigned>(hydrogens);
  });
}

unsigned KxScreenCountElementMinHCount(const KxMolBase& mol, int element, int minH) {
  return CountAtoms(
      mol, [&](const KxAtomBase& a) { return Is(a, element) && a.GetTotalHCount() >= static_cast<unsigned>(minH); });
}

unsigned KxScreenCountRingElementMinHCount(const KxMolBase& mol, int element, int minH) {
  return CountAtoms(mol, [&](const KxAtomBase& a) {
    return a.IsInRing() && Is(a, element) && a.GetTotalHCount() >= static_cast<unsigned>(minH);
  });
}

unsigned KxScreenCountElementMinHvyValence(const KxMolBase& mol, int element, int valence) {
  return CountAtoms(
      mol, [&](const KxAtomBase& a) { return Is(a, element) && a.GetHvyValence() >= static_cast<unsigned>(valence); });
}

unsigned KxScreenCountElementSetMinHvyValence(const KxMolBase& mol, const KxBitVector& elements, int valence) {
  return CountAtoms(mol, [&](const KxAtomBase& a) {
    return KxElementSetHas(elements, int(a.GetAtomicNum())) && a.GetHvyValence() >= static_cast<unsigned>(valence);
  });
}

bool KxBondHasElementPair(const KxBondBase& bond, int element1, int element2) {
  if (element1 == 0 && element2 == 0) return true;
  const KxAtomBase* bgn = bond.GetBgn();
  const KxAtomBase* end = bond.GetEnd();
  if (!bgn || !end) return false;
  if (element1 == 0 || element2 == 0) {
    const int e = element1 ? element1 : element2;
    return Is(*bgn, e) || Is(*end, e);
  }
  return (Is(*bgn, element1) && Is(*end, element2)) || (Is(*bgn, element2) && Is(*end, element1));
}

}  // namespace KxChem
