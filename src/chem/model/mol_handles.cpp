/*
 * Gives a molecule from the factory a value-like owner: copying a handle copies the molecule, and
 * destroying it deletes the molecule. The pointer is owned by one handle at a time, so no two
 * handles may share it.
 */
#include "chem/model/mol_handles.h"

#include "chem/model/mol_factory.h"

namespace KxChem {

KxGraphMol::KxGraphMol(unsigned type) : mol_(KxCreateMol(type)) {}

KxGraphMol::KxGraphMol(const KxMolBase& src) : mol_(src.CreateMolCopy()) {}

KxGraphMol::KxGraphMol(const KxGraphMol& other) : mol_(other.mol_->CreateCopy()) {}

KxGraphMol& KxGraphMol::operator=(const KxGraphMol& other) {
  if (this == &other) return *this;
  // The copy comes before the delete, so if copying throws, the handle still holds its old
  // molecule.
  KxMolBase* copy = other.mol_->CreateCopy();
  if (copy != mol_) {
    delete mol_;
    mol_ = copy;
  }
  return *this;
}

KxGraphMol::~KxGraphMol() { delete mol_; }

KxMol::KxMol(unsigned type) : mol_(KxCreateMCMol(type)) {}

KxMol::KxMol(const KxMolBase& src, unsigned type) : mol_(KxCreateMCMol(src, type)) {}

KxMol::KxMol(const KxMol& other) : mol_(other.mol_->CreateCopy()) {}

KxMol& KxMol::operator=(const KxMol& other) {
  if (this == &other) return *this;
  KxMCMolBase* copy = other.mol_->CreateCopy();
  if (copy != mol_) {
    delete mol_;
    mol_ = copy;
  }
  return *this;
}

KxMol::~KxMol() { delete mol_; }

}  // namespace KxChem
