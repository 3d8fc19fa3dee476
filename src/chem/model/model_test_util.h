// Test helpers of the molecule model: a molecule's or an atom's members as vectors.
#pragma once

#include <vector>

#include "chem/model/mol_base.h"
#include "system/iter_handle.h"

namespace KxChem {

inline std::vector<KxAtomBase*> Atoms(const KxMolBase& mol) {
  std::vector<KxAtomBase*> out;
  for (KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) out.push_back(*it);
  return out;
}

inline std::vector<KxBondBase*> Bonds(const KxMolBase& mol) {
  std::vector<KxBondBase*> out;
  for (KxSystem::KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) out.push_back(*it);
  return out;
}

// The neighbours and the bonds of an atom in the order its iterators give them.
inline std::vector<KxAtomBase*> NbrsOf(const KxAtomBase& atom) {
  std::vector<KxAtomBase*> out;
  for (KxSystem::KxIter<KxAtomBase> it(atom.GetAtoms()); it; ++it) out.push_back(*it);
  return out;
}

inline std::vector<KxBondBase*> BondsOf(const KxAtomBase& atom) {
  std::vector<KxBondBase*> out;
  for (KxSystem::KxIter<KxBondBase> it(atom.GetBonds()); it; ++it) out.push_back(*it);
  return out;
}

inline std::vector<float> Coords(const KxMolBase& mol, const KxAtomBase* atom) {
  float xyz[3];
  mol.GetAtomCoords(atom, xyz);
  return {xyz[0], xyz[1], xyz[2]};
}

}  // namespace KxChem
