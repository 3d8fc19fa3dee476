/*
 * Keeps one match as two optional pair lists and serves them through newly made iterators. The
 * one-sided iterators map over the pair iterators, and copying drains those same iterators into
 * new lists. An absent list reads as an empty one throughout.
 */
#include "chem/search/match.h"

#include "system/empty_iter.h"
#include "system/index_iters.h"

namespace KxChem {

using KxSystem::KxDerefPtrIter;
using KxSystem::KxEmptyIter;
using KxSystem::KxVectorIter;

namespace {

template <class T>
KxIterBase<KxMatchPair<T>>* PairIter(std::vector<KxMatchPair<T>>* pairs) {
  if (!pairs) return new KxEmptyIter<KxMatchPair<T>>;
  return new KxVectorIter<KxMatchPair<T>>(pairs);
}

// Consumes the iterator and deletes it. The list is made at the first pair, so an empty source
// gives null; pairs are copied as pointers, so both copies refer to the same atoms or bonds.
template <class T>
std::vector<KxMatchPair<T>>* CopyPairs(KxIterBase<KxMatchPair<T>>* from) {
  std::vector<KxMatchPair<T>>* out = nullptr;
  for (; from->IsValid(); from->Next()) {
    if (!out) out = new std::vector<KxMatchPair<T>>;
    out->push_back(**from);
  }
  delete from;
  return out;
}

}  // namespace

// The holder is made even when both lists are null, so the other methods use m_lists unchecked.
KxMatch::KxMatch(KxAtomPairs* atoms, KxBondPairs* bonds) : m_lists(new KxMatchPairLists(atoms, bonds)) {}

KxMatch::~KxMatch() { delete m_lists; }

// The lists are emptied but stay allocated.
void KxMatch::Clear() {
  KxRoleSet::Clear();
  if (m_lists->atoms) m_lists->atoms->clear();
  if (m_lists->bonds) m_lists->bonds->clear();
}

unsigned KxMatch::NumAtoms() const { return m_lists->atoms ? unsigned(m_lists->atoms->size()) : 0; }
unsigned KxMatch::NumBonds() const { return m_lists->bonds ? unsigned(m_lists->bonds->size()) : 0; }

KxIterBase<KxMatchPair<KxAtomBase>>* KxMatch::GetAtoms() const { return PairIter(m_lists->atoms); }
KxIterBase<KxMatchPair<KxBondBase>>* KxMatch::GetBonds() const { return PairIter(m_lists->bonds); }

KxIterBase<KxAtomBase>* KxMatch::GetPatternAtoms() const {
  return new KxDerefPtrIter<MatchConvertP<KxAtomBase>>(MatchConvertP<KxAtomBase>(), GetAtoms());
}
KxIterBase<KxBondBase>* KxMatch::GetPatternBonds() const {
  return new KxDerefPtrIter<MatchConvertP<KxBondBase>>(MatchConvertP<KxBondBase>(), GetBonds());
}
KxIterBase<KxAtomBase>* KxMatch::GetTargetAtoms() const {
  return new KxDerefPtrIter<MatchConvertT<KxAtomBase>>(MatchConvertT<KxAtomBase>(), GetAtoms());
}
KxIterBase<KxBondBase>* KxMatch::GetTargetBonds() const {
  return new KxDerefPtrIter<MatchConvertT<KxBondBase>>(MatchConvertT<KxBondBase>(), GetBonds());
}

KxMatchBase* KxMatch::CreateCopy() const {
  auto* copy = new KxMatch(CopyPairs(GetAtoms()), CopyPairs(GetBonds()));
  // Assigns the role part alone; the pair lists were already copied above, and KxMatch's own
  // assignment is deleted.
  static_cast<KxRoleSet&>(*copy) = *this;
  return copy;
}

}  // namespace KxChem
