// The abstract molecule: atoms, bonds, coordinates by atom index, title, energy and perception word.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "platform/half_float.h"

namespace KxChem {

using KxPlatform::KxHalfFloat;

class KxAtomBondSet;
class KxGroupBase;

class KxMolBase : public KxBase {
  KX_TYPE_TEXT(KxMolBase, "KxChem::KxMolBase");
  static constexpr uint64_t KxClassId = KxSystem::KxFnv1a64(KxTypeText);

  KxMolBase() = default;
  KxMolBase(const KxMolBase& other) = default;
  KxMolBase& operator=(const KxMolBase& other) = default;

  // The virtual operations, in their binding order.
  ~KxMolBase() override = 0;
  void Clear() override = 0;
  uint64_t GetClassId() const override = 0;
  bool IsA(uint64_t id) const override;
  KxMolBase* CreateCopy() const override;
  virtual KxMolBase* CreateMolCopy() const = 0;
  virtual bool Copy(const KxMolBase& src) = 0;
  virtual void ClearData();
  virtual bool Compress();
  virtual bool UnCompress();
  virtual unsigned NumAtoms() const = 0;
  virtual unsigned NumBonds() const = 0;
  virtual unsigned Count(unsigned kind) const = 0;
  virtual bool HasAtoms() const;
  virtual bool SetEnergy(double energy) = 0;
  virtual bool SetEnergy(float energy) = 0;
  virtual bool SetTitle(const std::string& title) = 0;
  virtual bool SetTitle(const char* title) = 0;
  virtual bool SetCoords(const long double* xyz) = 0;
  virtual bool SetCoords(const double* xyz) = 0;
  virtual bool SetCoords(const float* xyz) = 0;
  virtual bool SetCoords(const KxHalfFloat* xyz) = 0;
  virtual bool SetAtomCoords(const KxAtomBase* atom, const long double* xyz) = 0;
  virtual bool SetAtomCoords(const KxAtomBase* atom, const double* xyz) = 0;
  virtual bool SetAtomCoords(const KxAtomBase* atom, const float* xyz) = 0;
  virtual bool SetAtomCoords(const KxAtomBase* atom, const KxHalfFloat* xyz) = 0;
  virtual bool ClearCoords() = 0;
  virtual double GetEnergy() const = 0;
  virtual unsigned GetMaxAtomIdx() const = 0;
  virtual unsigned GetMaxBondIdx() const = 0;
  virtual const char* GetTitle() const;
  virtual KxAtomBase* GetAtom(const KxUnaryPredicate<KxAtomBase>& pred) const = 0;
  virtual KxBondBase* GetBond(const KxAtomBase* a, const KxAtomBase* b) const;
  virtual KxBondBase* GetBond(const KxUnaryPredicate<KxBondBase>& pred) const = 0;
  virtual bool GetCoords(long double* xyz) const = 0;
  virtual bool GetCoords(double* xyz) const = 0;
  virtual bool GetCoords(float* xyz) const = 0;
  virtual bool GetCoords(KxHalfFloat* xyz) const = 0;
  virtual bool GetAtomCoords(const KxAtomBase* atom, long double* xyz) const = 0;
  virtual bool GetAtomCoords(const KxAtomBase* atom, double* xyz) const = 0;
  virtual bool GetAtomCoords(const KxAtomBase* atom, float* xyz) const = 0;
  virtual bool GetAtomCoords(const KxAtomBase* atom, KxHalfFloat* xyz) const = 0;
  virtual KxAtomBase* NewAtom(const KxAtomBase& src) = 0;
  virtual KxAtomBase* NewAtom(unsigned atomicNum) = 0;
  // Makes room for atoms up to `count` in all, so that a reader that knows about how many come
  // need not grow the lists step by step; a hint only, which may be refused.
  virtual void ReserveAtoms(unsigned count) { (void)count; }
  virtual KxBondBase* NewBond(KxAtomBase* bgn, KxAtomBase* end, unsigned order) = 0;
  virtual bool DeleteAtom(KxAtomBase* atom) = 0;
  virtual bool DeleteBond(KxBondBase* bond) = 0;
  virtual bool IsDeleted(const KxBondBase* bond) const = 0;
  virtual bool IsDeleted(const KxAtomBase* atom) const = 0;
  virtual bool Sweep() = 0;
  virtual bool OrderAtoms(const std::vector<KxAtomBase*>& order) = 0;
  virtual bool OrderBonds(const std::vector<KxBondBase*>& order) = 0;
  virtual bool SetRxn(bool rxn);
  virtual bool IsRxn() const;
  virtual KxIterBase<KxAtomBase>* GetAtoms(const KxUnaryPredicate<KxAtomBase>& pred) const = 0;
  virtual KxIterBase<KxAtomBase>* GetAtoms() const = 0;
  virtual KxIterBase<KxBondBase>* GetBonds(const KxUnaryPredicate<KxBondBase>& pred) const = 0;
  virtual KxIterBase<KxBondBase>* GetBonds() const = 0;
  virtual bool SetDimension(unsigned dim) = 0;
  virtual unsigned GetDimension() const = 0;
  virtual bool IsPerceived(unsigned bits) const = 0;
  virtual bool SetPerceived(unsigned bits, bool value) = 0;
  virtual void ResetPerceived() = 0;
  virtual unsigned NumGroups() const;
  virtual KxGroupBase* NewGroup(unsigned type, const KxAtomBondSet& set);
  virtual KxGroupBase* NewGroup(unsigned type, const std::vector<KxAtomBase*>& atoms,
                                const std::vector<KxBondBase*>& bonds);
  virtual KxGroupBase* NewGroup(unsigned type, const std::vector<KxBondBase*>& bonds);
  virtual KxGroupBase* NewGroup(unsigned type, const std::vector<KxAtomBase*>& atoms);
  virtual bool DeleteGroup(KxGroupBase* group);
  virtual KxGroupBase* GetGroup(const KxUnaryPredicate<KxGroupBase>& pred) const;
  virtual KxIterBase<KxGroupBase>* GetGroups(const KxUnaryPredicate<KxGroupBase>& pred) const;
  virtual KxIterBase<KxGroupBase>* GetGroups() const;

  // Like IsPerceived, but the perceptions the bits rely on must be valid too.
  bool IsPerceivedWithDeps(unsigned bits) const;

  // The change stamp (system/change_stamp.h) of what selections and other derived data read
  // from the molecule: atoms and bonds added, deleted, reordered or swept; the molecule
  // cleared, copied into or compressed; an atom's element, name or residue record set, or a
  // bond's order. Coordinates and other generic data do not count. Each molecule class keeps
  // its own stamp (a mini molecule has no room in its cell for one here); a conformer
  // answers for its multi-conformer molecule.
  virtual uint64_t GetChangeStamp() const = 0;
  // Called by every edit listed above.
  virtual void NoteChange() = 0;

  // Puts off a write that adds generic data to the atoms until any atom's data is next read or
  // changed, or the molecule next changes as the change stamp counts, so that it is observed
  // exactly as if it had run now; false, leaving the write to the caller, for a molecule that
  // cannot. The write must not depend on anything else that may change meanwhile; it is
  // dropped with the atoms.
  virtual bool DeferAtomDataWrite(std::function<void()> write);
};

}  // namespace KxChem
