/*
 * Hands out a query atom's neighbours and bonds under their query types by wrapping the plain
 * iterators in a casting one, and instantiates the atom templates. The casts hold only while a
 * query molecule's atoms and bonds are all made as query ones.
 */
#include "chem/model/query_atom.h"

#include "chem/model/query_bond.h"
#include "system/cast_functor.h"
#include "system/deref_iters.h"

namespace KxChem {

using KxSystem::KxDerefPtrIter;

KxIterBase<KxQAtomBase>* KxQAtomBase::GetQAtoms(const KxUnaryPredicate<KxAtomBase>& pred) const {
  return new KxDerefPtrIter<Cast<KxAtomBase*, KxQAtomBase*>>({}, GetAtoms(pred));
}

KxIterBase<KxQAtomBase>* KxQAtomBase::GetQAtoms() const {
  return new KxDerefPtrIter<Cast<KxAtomBase*, KxQAtomBase*>>({}, GetAtoms());
}

KxIterBase<KxQBondBase>* KxQAtomBase::GetQBonds(const KxUnaryPredicate<KxBondBase>& pred) const {
  return new KxDerefPtrIter<Cast<KxBondBase*, KxQBondBase*>>({}, GetBonds(pred));
}

KxIterBase<KxQBondBase>* KxQAtomBase::GetQBonds() const {
  return new KxDerefPtrIter<Cast<KxBondBase*, KxQBondBase*>>({}, GetBonds());
}

template class KxAtomForwarder<KxQAtomBase, KxAtomBaseImpl>;
template class KxQAtomTmplt<KxAtomBaseImpl>;

}  // namespace KxChem
