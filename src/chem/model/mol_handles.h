// KxGraphMol and KxMol: handles that each own exactly one factory-made molecule.
#pragma once

#include "chem/model/mcmol_base.h"
#include "chem/model/mol_base.h"
#include "system/type_id.h"

namespace KxChem {

class KxGraphMol {
  KX_TYPE_TEXT(KxGraphMol, "KxChem::KxGraphMol");

 public:
  explicit KxGraphMol(unsigned type = 1);
  // A copy of the source as its own CreateMolCopy makes it.
  explicit KxGraphMol(const KxMolBase& src);
  KxGraphMol(const KxGraphMol& other);
  KxGraphMol& operator=(const KxGraphMol& other);
  ~KxGraphMol();

  KxMolBase& operator*() const { return *mol_; }
  KxMolBase* operator->() const { return mol_; }
  operator KxMolBase&() const { return *mol_; }  // NOLINT(google-explicit-constructor)
  KxMolBase* Get() const { return mol_; }

 private:
  KxMolBase* mol_;
};

class KxMol {
  KX_TYPE_TEXT(KxMol, "KxChem::KxMol");

 public:
  explicit KxMol(unsigned type = 1);
  KxMol(const KxMolBase& src, unsigned type = 1);
  KxMol(const KxMol& other);
  KxMol& operator=(const KxMol& other);
  ~KxMol();

  KxMCMolBase& operator*() const { return *mol_; }
  KxMCMolBase* operator->() const { return mol_; }
  operator KxMCMolBase&() const { return *mol_; }  // NOLINT(google-explicit-constructor)
  KxMCMolBase* Get() const { return mol_; }

 private:
  KxMCMolBase* mol_;
};

}  // namespace KxChem
