#include "chem/model/default_mol.h"

#include "chem/model/member_walk.h"

namespace KxChem {

template class KxMolBaseImpl<KxAtomTmplt<KxAtomBaseImpl>, KxBondTmplt<KxBondBaseImpl>>;
template class KxMolForwarder<KxMolBase, KxDefaultMolImpl>;
template class KxMolTmplt<KxDefaultMolImpl>;

// KxDefaultMol is final: the class id names its storage exactly.
bool KxFindAtomArray(const KxMolBase& mol, KxAtomBase* const*& atoms, size_t& count) {
  if (mol.GetClassId() != KxDefaultMol::KxClassId) return false;
  return static_cast<const KxDefaultMol&>(mol).GetPart().MemberAtoms(atoms, count);
}

bool KxFindBondArray(const KxMolBase& mol, KxBondBase* const*& bonds, size_t& count) {
  if (mol.GetClassId() != KxDefaultMol::KxClassId) return false;
  return static_cast<const KxDefaultMol&>(mol).GetPart().MemberBonds(bonds, count);
}

}  // namespace KxChem
