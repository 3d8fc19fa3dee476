// The abstract atom through which every layer reads and edits atoms of any molecule class.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "system/base.h"
#include "system/iter_base.h"
#include "system/unary_function.h"

namespace KxChem {

using KxSystem::KxBase;
using KxSystem::KxIterBase;
using KxSystem::KxUnaryPredicate;

class KxBondBase;
class KxMolBase;

// Operations marked = 0 must come from the concrete atom class; the other virtual ones have a base
// implementation that a class may override. Setters tell by their bool result whether the call was
// accepted.
class KxAtomBase : public KxBase {
  KX_TYPE_TEXT(KxAtomBase, "KxChem::KxAtomBase");
  // Hashed at compile time from the type text above, so a change to that text changes the id too.
  static constexpr uint64_t KxClassId = KxSystem::KxFnv1a64(KxTypeText);

  KxAtomBase() = default;
  KxAtomBase(const KxAtomBase& other) = default;
  // Other's generic data in a list drawn from the pool (null: the heap).
  KxAtomBase(const KxAtomBase& other, KxSystem::KxEntryListPool* pool) : KxBase(other, pool) {}
  KxAtomBase& operator=(const KxAtomBase& other) = default;

  // The virtual operations, in their binding order.
  ~KxAtomBase() override;
  void Clear() override = 0;
  uint64_t GetClassId() const override = 0;
  bool IsA(uint64_t id) const override;
  KxAtomBase* CreateCopy() const override = 0;
  virtual bool Copy(const KxAtomBase& src) = 0;
  virtual bool Sweep() = 0;
  virtual bool AddBond(KxBondBase* bond) = 0;
  virtual bool RemoveBond(KxBondBase* bond) = 0;
  virtual bool IsDeleted() const = 0;
  virtual bool SetHyb(unsigned hyb) = 0;
  virtual bool SetAtomicNum(unsigned num) = 0;
  virtual bool SetIsotope(unsigned mass) = 0;
  virtual bool SetFormalCharge(int charge) = 0;
  virtual bool SetPartialCharge(double charge) = 0;
  // With both overloads present an integer argument is ambiguous: SetPartialCharge(0) does not
  // compile, while 0.0 and 0.0f each pick their own.
  virtual bool SetPartialCharge(float charge) = 0;
  virtual bool SetIntType(int type) = 0;
  virtual bool SetType(const char* type) = 0;
  virtual bool SetType(const std::string& type) = 0;
  virtual bool SetName(const char* name) = 0;
  virtual bool SetName(const std::string& name) = 0;
  virtual bool SetImplicitHCount(unsigned count) = 0;
  virtual bool SetIdx(unsigned idx) = 0;
  virtual bool SetMapIdx(unsigned idx) = 0;
  virtual bool SetSymmetryClass(unsigned cls) = 0;
  virtual bool SetAromatic(bool aromatic) = 0;
  virtual bool SetInRing(bool inRing);
  virtual bool SetChiral(bool chiral);
  virtual bool SetAxial(bool axial);
  // The value has meaning only together with the order of nbrs: with neighbours a, b and h, a
  // value of 2 given for (b, a, h) is the same arrangement as 3 for (a, b, h). A value of 0
  // removes the entry, and nbrs may then be empty.
  virtual bool SetStereo(const std::vector<KxAtomBase*>& nbrs, unsigned cls, unsigned value);
  virtual bool SetRxnRole(unsigned role);
  virtual bool SetRadius(double radius);
  virtual bool GetAxial() const;
  virtual int GetFormalCharge() const = 0;
  virtual double GetPartialCharge() const = 0;
  virtual unsigned GetIdx() const = 0;
  virtual unsigned GetMapIdx() const = 0;
  virtual unsigned GetAtomicNum() const = 0;
  virtual unsigned GetIsotope() const = 0;
  virtual unsigned GetHyb() const = 0;
  virtual unsigned GetImplicitHCount() const = 0;
  virtual unsigned GetSymmetryClass() const = 0;
  virtual int GetIntType() const = 0;
  virtual unsigned GetRxnRole() const;
  virtual const char* GetType() const = 0;
  virtual KxMolBase* GetParent() const = 0;
  virtual const char* GetName() const = 0;
  // Answers for the order asked, not the order stored, so two calls on one atom may give 2 and 3.
  // The result is 0 when the list repeats a neighbour or the class holds nothing.
  virtual unsigned GetStereo(const std::vector<KxAtomBase*>& nbrs, unsigned cls) const;
  virtual unsigned GetValence() const;
  virtual unsigned GetHvyValence() const;
  // Implicit hydrogens count here: a methyl carbon with one explicit bond and an implicit count of
  // 3 gives 4.
  virtual unsigned GetTotalDegree() const;
  virtual unsigned GetHvyDegree() const;
  virtual unsigned GetExplicitValence() const;
  virtual unsigned GetDegree() const = 0;
  virtual unsigned GetExplicitHCount() const;
  virtual unsigned GetTotalHCount() const;
  // Null when no live bond joins the two atoms; deleting the bond is enough for that.
  virtual KxBondBase* GetBond(const KxAtomBase* nbr) const;
  virtual double GetRadius() const;
  virtual bool IsHydrogen() const;
  virtual bool IsHetero() const;
  virtual bool IsPolarHydrogen() const;
  virtual bool IsCarbon() const;
  virtual bool IsNitrogen() const;
  virtual bool IsOxygen() const;
  virtual bool IsHalogen() const;
  virtual bool IsMetal() const;
  virtual bool IsSulfur() const;
  virtual bool IsPhosphorus() const;
  virtual bool IsAromatic() const = 0;
  virtual bool IsInRing() const = 0;
  virtual bool IsConnected(const KxAtomBase* nbr) const;
  virtual bool IsChiral() const;
  virtual bool HasStereoSpecified(unsigned cls) const;
  virtual bool HasAlphaBetaUnsat(bool includePS) const;
  virtual bool OrderBonds(const std::vector<KxBondBase*>& order) = 0;
  virtual KxIterBase<KxAtomBase>* GetAtoms(const KxUnaryPredicate<KxAtomBase>& pred) const = 0;
  // The iterator comes back as a raw pointer; wrapping it in a KxIter handle, as the neighbour
  // walks do, avoids a manual delete.
  virtual KxIterBase<KxAtomBase>* GetAtoms() const = 0;
  virtual KxIterBase<KxBondBase>* GetBonds(const KxUnaryPredicate<KxBondBase>& pred) const = 0;
  virtual KxIterBase<KxBondBase>* GetBonds() const = 0;
};

// Element tests shared by the interface defaults and by classes that answer from a raw number.
bool KxIsMetalAtomicNum(unsigned num);
// Covers 35 and 85 but not 117, which counts as a metal instead.
bool KxIsHalogenAtomicNum(unsigned num);

}  // namespace KxChem
