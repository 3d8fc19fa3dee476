#include "chem/model/mol_base.h"

#include "chem/model/model_tags.h"
#include "chem/model/perception_flags.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

KxMolBase::~KxMolBase() = default;

bool KxMolBase::IsA(uint64_t id) const { return id == KxClassId || KxBase::IsA(id); }

KxMolBase* KxMolBase::CreateCopy() const { return CreateMolCopy(); }

void KxMolBase::ClearData() { KxBase::Clear(); }

bool KxMolBase::Compress() { return false; }

bool KxMolBase::UnCompress() { return false; }

bool KxMolBase::HasAtoms() const { return NumAtoms() != 0; }

const char* KxMolBase::GetTitle() const { return ""; }

KxBondBase* KxMolBase::GetBond(const KxAtomBase* a, const KxAtomBase* b) const {
  if (!a) return nullptr;
  for (KxIter<KxBondBase> it(a->GetBonds()); it; ++it)
    if ((*it)->GetNbr(a) == b) return *it;
  return nullptr;
}

bool KxMolBase::SetRxn(bool rxn) { return SetData<bool>(KxTagRxn, rxn); }

bool KxMolBase::IsRxn() const { return GetData<bool>(KxTagRxn); }

bool KxMolBase::IsPerceivedWithDeps(unsigned bits) const {
  if (!IsPerceived(bits)) return false;
  for (unsigned bit = 1; bit != 0 && bit <= bits; bit <<= 1) {
    if (!(bits & bit)) continue;
    unsigned dep = KxPerceptionDependency(bit);
    if (dep && !IsPerceivedWithDeps(dep)) return false;
  }
  return true;
}

}  // namespace KxChem
