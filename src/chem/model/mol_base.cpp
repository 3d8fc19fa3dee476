/*
 * Supplies the default behaviour a concrete molecule inherits unless it overrides it.
 * Storage-dependent work stays pure virtual, so these defaults are built on those operations, on
 * the atoms' bond iterators and on generic data. Group calls forward to free functions that take
 * the molecule itself.
 */
#include "chem/model/mol_base.h"

#include "chem/model/group_list.h"
#include "chem/model/model_tags.h"
#include "chem/model/perception_flags.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

// Pure virtual in the class, yet derived destructors still call it, so a body must exist.
KxMolBase::~KxMolBase() = default;

bool KxMolBase::IsA(uint64_t id) const { return id == KxClassId || KxBase::IsA(id); }

KxMolBase* KxMolBase::CreateCopy() const { return CreateMolCopy(); }

// The qualified call bypasses virtual dispatch; a plain Clear() would run the derived class's
// override instead.
void KxMolBase::ClearData() { KxBase::Clear(); }

bool KxMolBase::Compress() { return false; }

bool KxMolBase::DeferAtomDataWrite(std::function<void()>) { return false; }

bool KxMolBase::UnCompress() { return false; }

bool KxMolBase::HasAtoms() const { return NumAtoms() != 0; }

const char* KxMolBase::GetTitle() const { return ""; }

KxBondBase* KxMolBase::GetBond(const KxAtomBase* a, const KxAtomBase* b) const {
  if (!a) return nullptr;
  // Only the bonds of a are walked, and the first whose other end is b wins.
  for (KxIter<KxBondBase> it(a->GetBonds()); it; ++it)
    if ((*it)->GetNbr(a) == b) return *it;
  return nullptr;
}

bool KxMolBase::SetRxn(bool rxn) { return SetData<bool>(KxTagRxn, rxn); }

bool KxMolBase::IsRxn() const { return GetData<bool>(KxTagRxn); }

unsigned KxMolBase::NumGroups() const { return KxMolNumGroups(*this); }

KxGroupBase* KxMolBase::NewGroup(unsigned type, const KxAtomBondSet& set) {
  return KxMolNewGroup(*this, type, set);
}

KxGroupBase* KxMolBase::NewGroup(unsigned type, const std::vector<KxAtomBase*>& atoms,
                                 const std::vector<KxBondBase*>& bonds) {
  return KxMolNewGroup(*this, type, atoms, bonds);
}

KxGroupBase* KxMolBase::NewGroup(unsigned type, const std::vector<KxBondBase*>& bonds) {
  return KxMolNewGroup(*this, type, bonds);
}

KxGroupBase* KxMolBase::NewGroup(unsigned type, const std::vector<KxAtomBase*>& atoms) {
  return KxMolNewGroup(*this, type, atoms);
}

bool KxMolBase::DeleteGroup(KxGroupBase* group) { return KxMolDeleteGroup(*this, group); }

KxGroupBase* KxMolBase::GetGroup(const KxUnaryPredicate<KxGroupBase>& pred) const {
  return KxMolGetGroup(*this, pred);
}

KxIterBase<KxGroupBase>* KxMolBase::GetGroups(const KxUnaryPredicate<KxGroupBase>& pred) const {
  return KxMolGetGroups(*this, pred);
}

KxIterBase<KxGroupBase>* KxMolBase::GetGroups() const { return KxMolGetGroups(*this); }

bool KxMolBase::IsPerceivedWithDeps(unsigned bits) const {
  if (!IsPerceived(bits)) return false;
  // With bits 5 this tests 1, 2 and 4, then stops at 8. When the top bit is set, the shift ends at
  // 0, which only the bit != 0 test catches.
  for (unsigned bit = 1; bit != 0 && bit <= bits; bit <<= 1) {
    if (!(bits & bit)) continue;
    unsigned dep = KxPerceptionDependency(bit);
    // Recursion follows the dependencies' own dependencies, so it ends only if they form no cycle.
    if (dep && !IsPerceivedWithDeps(dep)) return false;
  }
  return true;
}

}  // namespace KxChem
