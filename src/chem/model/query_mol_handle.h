// KxNewQMol: the handle that owns exactly one factory-made query molecule.
#pragma once

#include "chem/model/mol_base.h"

namespace KxChem {

class KxQMolBase;

class KxNewQMol {
 public:
  // An empty query molecule of the type (KxCreateQMol: 1, another type warns and gives 1).
  explicit KxNewQMol(unsigned type = 1);
  // Holds a copy made by the other molecule's CreateCopy, expressions included.
  KxNewQMol(const KxNewQMol& other);
  KxNewQMol& operator=(const KxNewQMol& other);
  ~KxNewQMol();

  KxQMolBase& operator*() const { return *m_mol; }
  KxQMolBase* operator->() const { return m_mol; }
  operator KxQMolBase&() const { return *m_mol; }  // NOLINT(google-explicit-constructor)
  KxQMolBase* Get() const { return m_mol; }

 private:
  friend KxNewQMol KxNewQMolFromMol(const KxMolBase& mol, unsigned type);
  explicit KxNewQMol(KxQMolBase* adopted) : m_mol(adopted) {}

  KxQMolBase* m_mol;
};

// A handle on the query molecule KxCreateQMol(mol, type) makes from mol.
KxNewQMol KxNewQMolFromMol(const KxMolBase& mol, unsigned type = 1);

}  // namespace KxChem
