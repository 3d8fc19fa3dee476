// The abstract bond through which every layer reads and edits bonds of any molecule class.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chem/model/atom_base.h"

namespace KxChem {

// A concrete bond class must supply the operations marked = 0. The others have a body in this
// class and may be inherited. Callers hold bonds by this type, so inserting or moving a virtual
// shifts the binding order for every implementation.
class KxBondBase : public KxBase {
  KX_TYPE_TEXT(KxBondBase, "KxChem::KxBondBase");
  // The id is hashed from the class text at compile time, so editing that text also changes the
  // id.
  static constexpr uint64_t KxClassId = KxSystem::KxFnv1a64(KxTypeText);

  KxBondBase() = default;
  KxBondBase(const KxBondBase& other) = default;
  KxBondBase& operator=(const KxBondBase& other) = default;

  // The virtual operations, in their binding order.
  ~KxBondBase() override;
  void Clear() override = 0;
  uint64_t GetClassId() const override = 0;
  bool IsA(uint64_t id) const override;
  KxBondBase* CreateCopy() const override = 0;
  virtual bool Copy(const KxBondBase& src) = 0;
  virtual bool Sweep() = 0;
  virtual bool SetInRing(bool inRing);
  virtual bool SetAromatic(bool aromatic) = 0;
  virtual bool SetChiral(bool chiral);
  virtual bool SetStereo(const std::vector<KxAtomBase*>& atoms, unsigned cls, unsigned value);
  virtual bool SetBgn(KxAtomBase* atom) = 0;
  virtual bool SetEnd(KxAtomBase* atom) = 0;
  virtual bool SetOrder(unsigned order) = 0;
  virtual bool SetIntType(int type) = 0;
  virtual bool SetType(const std::string& type) = 0;
  // A string literal selects this overload without building a std::string. A subclass that
  // declares just one of the two SetType forms hides the other from callers using the subclass
  // type.
  virtual bool SetType(const char* type) = 0;
  virtual bool SetIdx(unsigned idx) = 0;
  virtual unsigned GetIdx() const = 0;
  virtual KxAtomBase* GetBgn() const = 0;
  virtual KxAtomBase* GetEnd() const = 0;
  virtual unsigned GetBgnIdx() const;
  virtual unsigned GetEndIdx() const;
  virtual unsigned GetOrder() const = 0;
  virtual int GetIntType() const = 0;
  virtual const char* GetType() const = 0;
  virtual KxMolBase* GetParent() const = 0;
  // The result can be null: KxHasAlphaBetaUnsat tests it before going on to the neighbour's bonds.
  virtual KxAtomBase* GetNbr(const KxAtomBase* atom) const = 0;
  virtual unsigned GetStereo(const std::vector<KxAtomBase*>& atoms, unsigned cls) const;
  // The NotDeleted filters ask this while deletions are pending, so a deleted bond must still be
  // able to answer.
  virtual bool IsDeleted() const = 0;
  virtual bool IsInRing() const = 0;
  virtual bool IsAromatic() const = 0;
  // The KxIsRotor predicate goes to KxIsRotorBond directly, so overriding this method does not
  // change what that predicate accepts.
  virtual bool IsRotor() const;
  virtual bool IsChiral() const;
  virtual bool HasStereoSpecified(unsigned cls) const;
  virtual bool SwapEnds() = 0;
};

// The rotatable-bond test; countAll also counts bonds and implicit hydrogens to hydrogen.
bool KxIsRotorBond(const KxBondBase& bond, bool countAll);

}  // namespace KxChem
