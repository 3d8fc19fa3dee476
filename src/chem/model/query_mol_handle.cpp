/*
 * Gives each handle one query molecule of its own: copying clones it and the destructor deletes
 * it.
 */
#include "chem/model/query_mol_handle.h"

#include "chem/model/mol_factory.h"
#include "chem/model/query_mol.h"

namespace KxChem {

KxNewQMol::KxNewQMol(unsigned type) : m_mol(KxCreateQMol(type)) {}

KxNewQMol::KxNewQMol(const KxNewQMol& other) : m_mol(other.m_mol->CreateCopy()) {}

KxNewQMol& KxNewQMol::operator=(const KxNewQMol& other) {
  if (this == &other) return *this;
  // Copied before the delete, so a CreateCopy that throws leaves the old molecule in place.
  KxQMolBase* copy = other.m_mol->CreateCopy();
  delete m_mol;
  m_mol = copy;
  return *this;
}

KxNewQMol::~KxNewQMol() { delete m_mol; }

KxNewQMol KxNewQMolFromMol(const KxMolBase& mol, unsigned type) { return KxNewQMol(KxCreateQMol(mol, type)); }

}  // namespace KxChem
