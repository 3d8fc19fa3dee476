// Ready-made predicates over atoms and bonds, and the counters built on them.
#pragma once

#include "chem/model/mol_base.h"

namespace KxChem {

// The undeleted filter that member iterators add while deletions are pending.
template <class T>
class NotDeleted : public KxUnaryPredicate<T> {
 public:
  bool operator()(const T& x) const override { return !x.IsDeleted(); }
  NotDeleted* CreateCopy() const override { return new NotDeleted; }
};

// The same test under the name the group iterators use.
template <class T>
class KxNotDeleted : public KxUnaryPredicate<T> {
 public:
  bool operator()(const T& x) const override { return !x.IsDeleted(); }
  KxNotDeleted* CreateCopy() const override { return new KxNotDeleted; }
};

class KxIsRotor : public KxUnaryPredicate<KxBondBase> {
 public:
  explicit KxIsRotor(bool countHydrogens = false) : m_countHydrogens(countHydrogens) {}
  bool operator()(const KxBondBase& bond) const override;
  KxIsRotor* CreateCopy() const override { return new KxIsRotor(m_countHydrogens); }

 private:
  bool m_countHydrogens;
};

// Atomic number above 1: hydrogen and the wild-card element are not heavy.
class KxIsHeavy : public KxUnaryPredicate<KxAtomBase> {
 public:
  bool operator()(const KxAtomBase& atom) const override;
  KxIsHeavy* CreateCopy() const override { return new KxIsHeavy; }
};

// Single-bonded to an atom that carries a further multiple or aromatic bond.
class KxHasAlphaBetaUnsat : public KxUnaryPredicate<KxAtomBase> {
 public:
  explicit KxHasAlphaBetaUnsat(bool includePhosphorusSulfur = true)
      : m_includePhosphorusSulfur(includePhosphorusSulfur) {}
  bool operator()(const KxAtomBase& atom) const override;
  KxHasAlphaBetaUnsat* CreateCopy() const override {
    return new KxHasAlphaBetaUnsat(m_includePhosphorusSulfur);
  }

 private:
  bool m_includePhosphorusSulfur;
};

// A pyramidal nitrogen that can invert: three-connected, trivalent, not aromatic, not a bridgehead.
class KxIsInvertibleNitrogen : public KxUnaryPredicate<KxAtomBase> {
 public:
  bool operator()(const KxAtomBase& atom) const override;
  KxIsInvertibleNitrogen* CreateCopy() const override { return new KxIsInvertibleNitrogen; }
};

unsigned KxCountAtoms(const KxMolBase& mol, const KxUnaryPredicate<KxAtomBase>& pred);
unsigned KxCountBonds(const KxMolBase& mol, const KxUnaryPredicate<KxBondBase>& pred);

}  // namespace KxChem
