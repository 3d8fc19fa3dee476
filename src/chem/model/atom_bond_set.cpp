#include "chem/model/atom_bond_set.h"

#include <algorithm>

#include "system/empty_iter.h"
#include "system/error_handler.h"
#include "system/index_iters.h"
#include "system/pred_iters.h"

namespace KxChem {

namespace {

constexpr std::size_t kIndexFrom = 32;

template <class T>
bool Live(const T* x) {
  return x && !x->IsDeleted();
}

}  // namespace

template <class T>
bool KxAtomBondSet::Members<T>::Contains(const T* x) const {
  if (!x) return false;
  if (!index && items.size() >= kIndexFrom) index.reset(new std::unordered_set<const T*>(items.begin(), items.end()));
  if (index) return index->count(x) != 0;
  return std::find(items.begin(), items.end(), x) != items.end();
}

template <class T>
bool KxAtomBondSet::Members<T>::Erase(const T* x) {
  auto it = std::find(items.begin(), items.end(), x);
  if (it == items.end()) return false;
  items.erase(it);
  if (index) index->erase(x);
  return true;
}

template <class T>
void KxAtomBondSet::Members<T>::DropDead() {
  items.erase(std::remove_if(items.begin(), items.end(), [](const T* x) { return !Live(x); }), items.end());
  index.reset();
}

KxAtomBondSet::KxAtomBondSet(const KxAtomBondSet& src, KxAtomBase* const* atomMap, KxBondBase* const* bondMap)
    : KxRoleSet(src) {
  if (atomMap) {
    for (const KxAtomBase* a : src.atoms_.items)
      if (a) AddAtom(atomMap[a->GetIdx()]);
  } else {
    atoms_ = src.atoms_;
  }
  if (bondMap) {
    for (const KxBondBase* b : src.bonds_.items)
      if (b) AddBond(bondMap[b->GetIdx()]);
  } else {
    bonds_ = src.bonds_;
  }
}

KxAtomBondSet::KxAtomBondSet(KxIterBase<KxAtomBase>* atoms, KxIterBase<KxBondBase>* bonds) {
  if (atoms)
    for (atoms->ToFirst(); atoms->IsValid(); atoms->Next()) AddAtom(atoms->operator->());
  if (bonds)
    for (bonds->ToFirst(); bonds->IsValid(); bonds->Next()) AddBond(bonds->operator->());
  delete atoms;
  delete bonds;
}

KxAtomBondSet& KxAtomBondSet::operator=(const KxAtomBondSet& other) {
  if (this == &other) return *this;
  KxRoleSet::operator=(other);
  atoms_ = other.atoms_;
  bonds_ = other.bonds_;
  return *this;
}

KxAtomBondSet::~KxAtomBondSet() = default;

KxAtomBondSet* KxAtomBondSet::CreateCopy() const { return new KxAtomBondSet(*this); }

void KxAtomBondSet::Clear() {
  KxRoleSet::Clear();
  ClearAtomsBonds();
}

void KxAtomBondSet::ClearAtomsBonds() {
  atoms_.Clear();
  bonds_.Clear();
}

void KxAtomBondSet::ClearAtoms() { atoms_.Clear(); }

void KxAtomBondSet::ClearBonds() { bonds_.Clear(); }

KxMolBase* KxAtomBondSet::GetParent() const {
  if (!atoms_.items.empty()) {
    for (const KxAtomBase* a : atoms_.items)
      if (Live(a)) return a->GetParent();
    return nullptr;
  }
  for (const KxBondBase* b : bonds_.items)
    if (Live(b)) return b->GetParent();
  return nullptr;
}

bool KxAtomBondSet::Accepts(const KxAtomBase* atom) const {
  if (!Live(atom)) return false;
  const KxMolBase* mol = GetParent();
  if (mol && atom->GetParent() != mol) return false;
  return !atoms_.Contains(atom);
}

bool KxAtomBondSet::Accepts(const KxBondBase* bond) const {
  if (!Live(bond)) return false;
  const KxMolBase* mol = GetParent();
  if (mol && bond->GetParent() != mol) return false;
  return !bonds_.Contains(bond);
}

bool KxAtomBondSet::AddAtom(KxAtomBase* atom) {
  if (!Accepts(atom)) return false;
  atoms_.Push(atom);
  return true;
}

bool KxAtomBondSet::AddBond(KxBondBase* bond) {
  if (!Accepts(bond)) return false;
  bonds_.Push(bond);
  return true;
}

bool KxAtomBondSet::AddAtoms(const std::vector<KxAtomBase*>& atoms) {
  bool added = false;
  for (KxAtomBase* a : atoms) added |= AddAtom(a);
  return added;
}

bool KxAtomBondSet::AddBonds(const std::vector<KxBondBase*>& bonds) {
  bool added = false;
  for (KxBondBase* b : bonds) added |= AddBond(b);
  return added;
}

bool KxAtomBondSet::RemoveAtom(const KxAtomBase* atom) {
  if (!atom || atoms_.items.empty() || atom->GetParent() != GetParent()) return false;
  return atoms_.Erase(atom);
}

bool KxAtomBondSet::RemoveBond(const KxBondBase* bond) {
  if (!bond || bonds_.items.empty() || bond->GetParent() != GetParent()) return false;
  return bonds_.Erase(bond);
}

bool KxAtomBondSet::Remove(const KxAtomBondSet& other) {
  const KxMolBase* mol = GetParent();
  if (mol && other.GetParent() != mol) {
    KxSystem::KxWarning("%s KxAtomBondSet collection objects are not from the same molecules!",
                        "KxAtomBondSet::Remove()");
    return false;
  }
  bool removed = false;
  // The other set may be this one: walk a copy of its lists.
  const std::vector<KxAtomBase*> atoms = other.atoms_.items;
  const std::vector<KxBondBase*> bonds = other.bonds_.items;
  for (const KxAtomBase* a : atoms)
    if (a && !atoms_.items.empty() && a->GetParent() == GetParent()) removed |= atoms_.Erase(a);
  for (const KxBondBase* b : bonds)
    if (b && !bonds_.items.empty() && b->GetParent() == GetParent()) removed |= bonds_.Erase(b);
  return removed;
}

bool KxAtomBondSet::Sweep() {
  atoms_.DropDead();
  bonds_.DropDead();
  return true;
}

unsigned KxAtomBondSet::NumAtoms(const KxUnaryPredicate<KxAtomBase>& pred) const {
  unsigned n = 0;
  for (const KxAtomBase* a : atoms_.items)
    if (a && pred(*a)) ++n;
  return n;
}

unsigned KxAtomBondSet::NumBonds(const KxUnaryPredicate<KxBondBase>& pred) const {
  unsigned n = 0;
  for (const KxBondBase* b : bonds_.items)
    if (b && pred(*b)) ++n;
  return n;
}

KxIterBase<KxAtomBase>* KxAtomBondSet::GetAtoms() const {
  if (atoms_.items.empty()) return new KxSystem::KxEmptyIter<KxAtomBase>();
  return new KxSystem::KxVectorPtrIter<KxAtomBase>(&atoms_.items);
}

KxIterBase<KxAtomBase>* KxAtomBondSet::GetAtoms(const KxUnaryPredicate<KxAtomBase>& pred) const {
  if (atoms_.items.empty()) return new KxSystem::KxEmptyIter<KxAtomBase>();
  return new KxSystem::KxPredVectorPtrIter<KxUnaryPredicate<KxAtomBase>>(&atoms_.items, pred);
}

KxIterBase<KxBondBase>* KxAtomBondSet::GetBonds() const {
  if (bonds_.items.empty()) return new KxSystem::KxEmptyIter<KxBondBase>();
  return new KxSystem::KxVectorPtrIter<KxBondBase>(&bonds_.items);
}

KxIterBase<KxBondBase>* KxAtomBondSet::GetBonds(const KxUnaryPredicate<KxBondBase>& pred) const {
  if (bonds_.items.empty()) return new KxSystem::KxEmptyIter<KxBondBase>();
  return new KxSystem::KxPredVectorPtrIter<KxUnaryPredicate<KxBondBase>>(&bonds_.items, pred);
}

}  // namespace KxChem
