// KxConfBase: one conformer of a multi-conformer molecule, itself usable as a whole molecule.
#pragma once

#include <vector>

#include "chem/model/conf_trans.h"
#include "chem/model/mol_base.h"

namespace KxChem {

class KxMCMolBase;

// Graph questions go to the owning molecule; coordinates, energy, dimension, title and generic
// data are the conformer's own.
class KxConfBase : public KxMolBase {
  KX_TYPE_TEXT(KxConfBase, "KxChem::KxConfBase");
  static constexpr uint64_t KxClassId = KxSystem::KxFnv1a64(KxTypeText);

  ~KxConfBase() override = 0;
  bool IsA(uint64_t id) const override;
  KxConfBase* CreateCopy() const override = 0;
  // A default graph molecule holding what the conformer presents.
  KxMolBase* CreateMolCopy() const override;

  // The conformer's own virtual operations, after the molecule's.
  using KxMolBase::Copy;
  virtual bool Copy(const KxConfBase& src) = 0;
  // Room for the owner's new atom, then the source atom's coordinates (read from its own parent).
  virtual void CopyAtomCoords(const KxAtomBase& src, const KxAtomBase& atom) = 0;
  virtual void Reserve(const KxAtomBase& atom) = 0;
  virtual void BondAdded(const KxBondBase& bond) = 0;
  virtual bool AtomDeleted(const KxAtomBase& atom) = 0;
  virtual bool BondDeleted(const KxBondBase& bond) = 0;
  virtual void SetMCMol(KxMCMolBase* owner) = 0;
  virtual KxMCMolBase* GetMCMol() = 0;
  virtual const KxMCMolBase* GetMCMol() const = 0;
  virtual void SetIdx(int idx) = 0;
  virtual int GetIdx() const = 0;
  using KxMolBase::IsDeleted;
  virtual bool IsDeleted() const = 0;
  virtual void MarkDeleted() = 0;
  virtual double GetTorsion(const KxAtomBase* a, const KxAtomBase* b, const KxAtomBase* c,
                            const KxAtomBase* d) const = 0;
  // Also writes the angle into the record.
  virtual double GetTorsion(KxTorsion& torsion) const = 0;
  virtual bool SetTorsion(const KxAtomBase* a, const KxAtomBase* b, const KxAtomBase* c, const KxAtomBase* d,
                          double angle) = 0;
  virtual bool SetTorsion(const KxTorsion& torsion) = 0;
  virtual const KxTrans& GetTrans() const = 0;
  virtual void Transform(const KxTransBase& trans) = 0;
  virtual void Transform(const KxTrans& trans) = 0;
  virtual bool HasTitle() const = 0;
  // The coordinate array without copying, and its storage kind: 1 float, 2 double,
  // 3 long double (held as double), 4 half.
  virtual int GetCoordsPtr(void*& xyz) = 0;
  virtual int GetCoordsPtr(const void*& xyz) const = 0;
  // oldIdx[j] is the index before the owner's sweep of the owner's j-th atom.
  virtual bool ReorderCoords(const unsigned* oldIdx) = 0;
};

// The tag of a conformer's own title, "KxConfTitle".
unsigned KxGetConfTitleTag();

}  // namespace KxChem
