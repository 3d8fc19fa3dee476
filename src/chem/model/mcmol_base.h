// KxMCMolBase: one molecular graph shared by an ordered list of conformers, one of them active.
#pragma once

#include <vector>

#include "chem/model/conf_base.h"
#include "chem/model/mol_base.h"

namespace KxChem {

// Seen as a KxMolBase, the molecule answers coordinate, energy and dimension questions from its
// active conformer: the top of the active stack, or the first unmarked conformer when the stack
// is empty.
class KxMCMolBase : public KxMolBase {
  KX_TYPE_TEXT(KxMCMolBase, "KxChem::KxMCMolBase");
  static constexpr uint64_t KxClassId = KxSystem::KxFnv1a64(KxTypeText);

  ~KxMCMolBase() override = 0;
  bool IsA(uint64_t id) const override;
  KxMCMolBase* CreateCopy() const override = 0;
  // A default graph molecule holding the graph and what the active conformer presents.
  KxMolBase* CreateMolCopy() const override;
  bool Compress() override;
  bool UnCompress() override;
  bool HasAtoms() const override;

  // Conformer management, after the molecule's own operations.
  using KxMolBase::Copy;
  virtual bool Copy(const KxMCMolBase& src) = 0;
  // The maps have src.GetMaxAtomIdx() and src.GetMaxBondIdx() entries; entry i receives the
  // new atom or bond made for the source's member of index i.
  virtual bool CopyMolWithMaps(const KxMCMolBase& src, KxAtomBase** atomMap, KxBondBase** bondMap) = 0;
  // Replaces the top of the active stack.
  virtual bool SetActive(KxConfBase* conf) = 0;
  virtual KxConfBase* GetActive() const = 0;
  virtual bool PushActive(KxConfBase* conf) = 0;
  // Removes the top and returns the conformer that is active afterwards.
  virtual KxConfBase* PopActive() = 0;
  virtual unsigned GetMaxConfIdx() const = 0;
  virtual KxConfBase* NewConf(const KxConfBase* src, const KxTrans& trans) = 0;
  virtual KxConfBase* NewConf(const KxConfBase* src, const std::vector<KxTorsion>& torsions) = 0;
  virtual KxConfBase* NewConf(const KxConfBase* src) = 0;
  virtual KxConfBase* NewConf(const KxMolBase* src) = 0;
  virtual KxConfBase* NewConf(const long double* xyz) = 0;
  virtual KxConfBase* NewConf(const double* xyz) = 0;
  virtual KxConfBase* NewConf(const float* xyz) = 0;
  virtual KxConfBase* NewConf(const KxHalfFloat* xyz) = 0;
  virtual KxConfBase* NewConf() = 0;
  virtual unsigned NumConfs() const = 0;
  virtual bool ExchangeConf(KxConfBase* a, KxConfBase* b) = 0;
  virtual KxConfBase* GetConf(const KxUnaryPredicate<KxConfBase>& pred) const = 0;
  virtual void DeleteConfs() = 0;
  // Lazy: the conformer is marked and skipped until SweepConfs destroys it.
  virtual bool DeleteConf(KxConfBase* conf) = 0;
  using KxMolBase::IsDeleted;
  virtual bool IsDeleted(const KxConfBase* conf) const = 0;
  virtual bool SweepConfs() = 0;
  virtual bool OrderConfs(const std::vector<KxConfBase*>& order) = 0;
  virtual KxIterBase<KxConfBase>* GetConfs(const KxUnaryPredicate<KxConfBase>& pred) const = 0;
  virtual KxIterBase<KxConfBase>* GetConfs() const = 0;
  // Clears atoms, bonds and molecule data; the conformers stay.
  virtual void ClearGraph() = 0;
  // One empty active conformer in place of all; the graph stays.
  virtual bool ResetConfs() = 0;
  // The molecule's own title, without the conformer fallback of GetTitle.
  virtual const char* GetMCMolTitle() const = 0;

  // How the conformers keep their coordinates, read from the active conformer, else the first
  // one: 1 float, 2 double, 3 long double (held as double), 4 half; 0 without conformers.
  int GetConfStorageType() const;
};

}  // namespace KxChem
