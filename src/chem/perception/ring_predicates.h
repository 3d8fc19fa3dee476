// Atom and bond filters by ring membership, reading the ring flags as they stand.
#pragma once

#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"

namespace KxChem {

class KxAtomIsInRing : public KxUnaryPredicate<KxAtomBase> {
 public:
  bool operator()(const KxAtomBase& atom) const override { return atom.IsInRing(); }
  KxAtomIsInRing* CreateCopy() const override { return new KxAtomIsInRing; }
};

class KxBondIsInRing : public KxUnaryPredicate<KxBondBase> {
 public:
  bool operator()(const KxBondBase& bond) const override { return bond.IsInRing(); }
  KxBondIsInRing* CreateCopy() const override { return new KxBondIsInRing; }
};

}  // namespace KxChem
