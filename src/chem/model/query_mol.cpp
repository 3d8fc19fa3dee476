/*
 * Supplies the query molecule's typed iterators, which cast what the plain ones give, its copy
 * down to a default molecule, and the slot through which a higher layer plugs in its expression
 * builder. Registration swaps an atomic function pointer, and BuildQueryExprs calls whatever the
 * slot holds at that moment.
 */
#include "chem/model/query_mol.h"

#include <atomic>

#include "system/cast_functor.h"
#include "system/deref_iters.h"
#include "system/error_handler.h"

namespace KxChem {

using KxSystem::KxDerefPtrIter;

namespace {
// Function-local, so a registration from another file's static initialiser finds it built.
std::atomic<KxQueryExprBuilder>& Builder() {
  static std::atomic<KxQueryExprBuilder> builder{nullptr};
  return builder;
}
}  // namespace

KxQueryExprBuilder KxRegisterQueryExprBuilder(KxQueryExprBuilder builder) {
  // The swap is one atomic step, so the builder returned is exactly the one replaced and a caller
  // can put it back later.
  return Builder().exchange(builder);
}

KxMolBase* KxQMolBase::CreateMolCopy() const { return new KxDefaultMol(*this); }

bool KxQMolBase::Reserved() { return false; }

bool KxQMolBase::BuildQueryExprs(unsigned atomOptions, unsigned bondOptions) {
  // Loaded once, so the pointer tested is also the pointer called, even if another registration
  // comes in between.
  KxQueryExprBuilder build = Builder().load();
  if (!build) {
    KxSystem::KxWarning("KxQMolBase::BuildQueryExprs() : no query expression builder is registered");
    return false;
  }
  return build(*this, atomOptions, bondOptions);
}

KxIterBase<KxQAtomBase>* KxQMolBase::GetQAtoms(const KxUnaryPredicate<KxAtomBase>& pred) const {
  return new KxDerefPtrIter<Cast<KxAtomBase*, KxQAtomBase*>>({}, GetAtoms(pred));
}

KxIterBase<KxQAtomBase>* KxQMolBase::GetQAtoms() const {
  return new KxDerefPtrIter<Cast<KxAtomBase*, KxQAtomBase*>>({}, GetAtoms());
}

KxIterBase<KxQBondBase>* KxQMolBase::GetQBonds(const KxUnaryPredicate<KxBondBase>& pred) const {
  return new KxDerefPtrIter<Cast<KxBondBase*, KxQBondBase*>>({}, GetBonds(pred));
}

KxIterBase<KxQBondBase>* KxQMolBase::GetQBonds() const {
  return new KxDerefPtrIter<Cast<KxBondBase*, KxQBondBase*>>({}, GetBonds());
}

template class KxMolBaseImpl<KxQAtomTmplt<KxAtomBaseImpl>, KxQBondTmplt<KxBondBaseImpl>>;
template class KxMolForwarder<KxQMolBase, KxQMolImpl>;
template class KxQMolTmplt<KxQMolImpl>;

}  // namespace KxChem
