#include "chem/model/member_walk.h"

#include <cstdint>

#include "chem/model/default_mol.h"
#include "chem/model/mcmol_tmplt.h"

namespace KxChem {

namespace {

// The graph storage of a default molecule, or of a multi-conformer molecule over the same
// storage whose conformer part never refuses a walk; null for any other class. The classes are
// final, so the class id names the storage exactly.
const KxDefaultMolImpl* DefaultGraph(const KxMolBase& mol) {
  const std::uint64_t id = mol.GetClassId();
  if (id == KxDefaultMol::KxClassId) return &static_cast<const KxDefaultMol&>(mol).GetPart();
  if (id == KxMCMolOf<float>::KxClassId) return &static_cast<const KxMCMolOf<float>&>(mol).GetGraphPart();
  if (id == KxMCMolOf<double>::KxClassId) return &static_cast<const KxMCMolOf<double>&>(mol).GetGraphPart();
  if (id == KxMCMolOf<long double>::KxClassId)
    return &static_cast<const KxMCMolOf<long double>&>(mol).GetGraphPart();
  if (id == KxMCMolOf<KxHalfFloat>::KxClassId)
    return &static_cast<const KxMCMolOf<KxHalfFloat>&>(mol).GetGraphPart();
  return nullptr;
}

}  // namespace

bool KxFindAtomArray(const KxMolBase& mol, KxAtomBase* const*& atoms, size_t& count) {
  const KxDefaultMolImpl* graph = DefaultGraph(mol);
  return graph && graph->MemberAtoms(atoms, count);
}

bool KxFindBondArray(const KxMolBase& mol, KxBondBase* const*& bonds, size_t& count) {
  const KxDefaultMolImpl* graph = DefaultGraph(mol);
  return graph && graph->MemberBonds(bonds, count);
}

}  // namespace KxChem
