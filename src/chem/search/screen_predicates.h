// Atom and bond tests of the screen setters and the bridged-ring test.
#pragma once

#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"

namespace KxChem {

class KxIsAromaticAtom : public KxUnaryPredicate<KxAtomBase> {
 public:
  bool operator()(const KxAtomBase& atom) const override { return atom.IsAromatic(); }
  KxIsAromaticAtom* CreateCopy() const override { return new KxIsAromaticAtom; }
};

// Atomic number 9, 17, 35, 53 or 85.
class KxIsHalide : public KxUnaryPredicate<KxAtomBase> {
 public:
  bool operator()(const KxAtomBase& atom) const override { return atom.IsHalogen(); }
  KxIsHalide* CreateCopy() const override { return new KxIsHalide; }
};

class KxHasFormalCharge : public KxUnaryPredicate<KxAtomBase> {
 public:
  explicit KxHasFormalCharge(int charge) : m_charge(charge) {}
  bool operator()(const KxAtomBase& atom) const override { return atom.GetFormalCharge() == m_charge; }
  KxHasFormalCharge* CreateCopy() const override { return new KxHasFormalCharge(m_charge); }

 private:
  int m_charge;
};

// The bond is in no ring.
class KxBondIsInChain : public KxUnaryPredicate<KxBondBase> {
 public:
  bool operator()(const KxBondBase& bond) const override { return !bond.IsInRing(); }
  KxBondIsInChain* CreateCopy() const override { return new KxBondIsInChain; }
};

// A ring atom with more than four neighbours that are not hydrogen: a bridgehead of a cage.
class KxHighDegreeRingAtom : public KxUnaryPredicate<KxAtomBase> {
 public:
  bool operator()(const KxAtomBase& atom) const override { return atom.IsInRing() && atom.GetHvyDegree() > 4; }
  KxHighDegreeRingAtom* CreateCopy() const override { return new KxHighDegreeRingAtom; }
};

}  // namespace KxChem
