// Ready-made predicates over atoms and bonds, and the counters built on them.
#pragma once

#include <set>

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

// The bond's order equals the one held.
class KxHasOrder : public KxUnaryPredicate<KxBondBase> {
 public:
  explicit KxHasOrder(unsigned order) : m_order(order) {}
  bool operator()(const KxBondBase& bond) const override { return bond.GetOrder() == m_order; }
  KxHasOrder* CreateCopy() const override { return new KxHasOrder(m_order); }

 private:
  unsigned m_order;
};

// Stereo of the held kind is stored on the atom (bond); kind 65 asks for any kind.
class KxHasAtomStereoSpecified : public KxUnaryPredicate<KxAtomBase> {
 public:
  explicit KxHasAtomStereoSpecified(unsigned kind) : m_kind(kind) {}
  bool operator()(const KxAtomBase& atom) const override { return atom.HasStereoSpecified(m_kind); }
  KxHasAtomStereoSpecified* CreateCopy() const override { return new KxHasAtomStereoSpecified(m_kind); }

 private:
  unsigned m_kind;
};

class KxHasBondStereoSpecified : public KxUnaryPredicate<KxBondBase> {
 public:
  explicit KxHasBondStereoSpecified(unsigned kind) : m_kind(kind) {}
  bool operator()(const KxBondBase& bond) const override { return bond.HasStereoSpecified(m_kind); }
  KxHasBondStereoSpecified* CreateCopy() const override { return new KxHasBondStereoSpecified(m_kind); }

 private:
  unsigned m_kind;
};

// The atom's atomic number equals the one held.
class KxHasAtomicNum : public KxUnaryPredicate<KxAtomBase> {
 public:
  explicit KxHasAtomicNum(unsigned atomicNum) : m_atomicNum(atomicNum) {}
  bool operator()(const KxAtomBase& atom) const override { return atom.GetAtomicNum() == m_atomicNum; }
  KxHasAtomicNum* CreateCopy() const override { return new KxHasAtomicNum(m_atomicNum); }

 private:
  unsigned m_atomicNum;
};

// Atomic number 6.
class KxIsCarbon : public KxUnaryPredicate<KxAtomBase> {
 public:
  bool operator()(const KxAtomBase& atom) const override { return atom.GetAtomicNum() == 6; }
  KxIsCarbon* CreateCopy() const override { return new KxIsCarbon; }
};

// The atom has exactly the held number of neighbours that are not hydrogen.
class KxHasHvyDegree : public KxUnaryPredicate<KxAtomBase> {
 public:
  explicit KxHasHvyDegree(unsigned degree) : m_degree(degree) {}
  bool operator()(const KxAtomBase& atom) const override { return atom.GetHvyDegree() == m_degree; }
  KxHasHvyDegree* CreateCopy() const override { return new KxHasHvyDegree(m_degree); }

 private:
  unsigned m_degree;
};

// Neither carbon nor hydrogen; the wild-card element 0 is hetero.
class KxIsHetero : public KxUnaryPredicate<KxAtomBase> {
 public:
  bool operator()(const KxAtomBase& atom) const override { return !atom.IsCarbon() && !atom.IsHydrogen(); }
  KxIsHetero* CreateCopy() const override { return new KxIsHetero; }
};

class KxIsAromaticBond : public KxUnaryPredicate<KxBondBase> {
 public:
  bool operator()(const KxBondBase& bond) const override { return bond.IsAromatic(); }
  KxIsAromaticBond* CreateCopy() const override { return new KxIsAromaticBond; }
};

// Membership by address in a set of atoms or bonds that the user fills; an equal object
// elsewhere is not a member. Copies take a copy of the set.
template <class T>
class KxIsMemberPtr : public KxUnaryPredicate<T> {
 public:
  bool operator()(const T& x) const override { return m_members.count(&x) != 0; }
  KxIsMemberPtr* CreateCopy() const override { return new KxIsMemberPtr(*this); }

  std::set<const T*>& Members() { return m_members; }
  const std::set<const T*>& Members() const { return m_members; }

 private:
  std::set<const T*> m_members;
};

unsigned KxCountAtoms(const KxMolBase& mol, const KxUnaryPredicate<KxAtomBase>& pred);
unsigned KxCountBonds(const KxMolBase& mol, const KxUnaryPredicate<KxBondBase>& pred);

}  // namespace KxChem
