/*
 * Gives the abstract multi-conformer molecule its shared defaults: class identity by chained ids,
 * a copy made through the molecule factory, and a storage query answered by one conformer.
 */
#include "chem/model/mcmol_base.h"

#include "chem/model/mol_factory.h"
#include "system/iter_handle.h"

namespace KxChem {

// Pure virtual, yet it needs a body because derived destructors call it.
KxMCMolBase::~KxMCMolBase() = default;

bool KxMCMolBase::IsA(uint64_t id) const { return id == KxClassId || KxMolBase::IsA(id); }

KxMolBase* KxMCMolBase::CreateMolCopy() const { return KxCreateMol(*this, 1); }

bool KxMCMolBase::Compress() { return false; }

bool KxMCMolBase::UnCompress() { return false; }

bool KxMCMolBase::HasAtoms() const { return false; }

int KxMCMolBase::GetConfStorageType() const {
  const KxConfBase* conf = GetActive();
  if (!conf) {
    KxSystem::KxIter<KxConfBase> it(GetConfs());
    if (!it) return 0;
    conf = *it;
  }
  const void* xyz = nullptr;
  // Only the returned code matters here; the pointer is discarded.
  return conf->GetCoordsPtr(xyz);
}

}  // namespace KxChem
