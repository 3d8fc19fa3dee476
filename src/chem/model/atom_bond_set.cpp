/*
 * Keeps two ordered lists of member pointers, one for atoms and one for bonds. Each single
 * addition goes through Accepts, which asks GetParent for the current molecule and Contains for
 * duplicates; GetParent works the molecule out from the members on each call, so nothing has to be
 * updated when a member is deleted. Copies made without a map bypass that test and take the lists
 * as they are. Long lists get a hash index on lookup, and each change to a list updates or drops
 * it.
 */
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

// Const, yet it may build the index: the first lookup of a non-null pointer in a list of 32 or
// more fills it, and it then stays in use even if erasing brings the list below 32.
template <class T>
bool KxAtomBondSet::Members<T>::Contains(const T* x) const {
  if (!x) return false;
  if (!index && items.size() >= kIndexFrom) index.reset(new std::unordered_set<const T*>(items.begin(), items.end()));
  if (index) return index->count(x) != 0;
  return std::find(items.begin(), items.end(), x) != items.end();
}

// The list is searched even when an index exists, because the position is needed; erasing shifts
// the later items and so keeps their order.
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
    // A null map entry is refused by AddAtom, so that member is left out, and two members mapped
    // to one atom end up as one. The map must reach the highest index among the members.
    for (const KxAtomBase* a : src.m_atoms.items)
      if (a) AddAtom(atomMap[a->GetIdx()]);
  } else {
    m_atoms = src.m_atoms;
  }
  if (bondMap) {
    for (const KxBondBase* b : src.m_bonds.items)
      if (b) AddBond(bondMap[b->GetIdx()]);
  } else {
    m_bonds = src.m_bonds;
  }
}

KxAtomBondSet::KxAtomBondSet(KxIterBase<KxAtomBase>* atoms, KxIterBase<KxBondBase>* bonds) {
  // Atoms go in first and fix the molecule, so a bond of another molecule is refused in the second
  // loop.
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
  m_atoms = other.m_atoms;
  m_bonds = other.m_bonds;
  return *this;
}

KxAtomBondSet::~KxAtomBondSet() = default;

KxAtomBondSet* KxAtomBondSet::CreateCopy() const { return new KxAtomBondSet(*this); }

void KxAtomBondSet::Clear() {
  KxRoleSet::Clear();
  ClearAtomsBonds();
}

void KxAtomBondSet::ClearAtomsBonds() {
  m_atoms.Clear();
  m_bonds.Clear();
}

void KxAtomBondSet::ClearAtoms() { m_atoms.Clear(); }

void KxAtomBondSet::ClearBonds() { m_bonds.Clear(); }

KxMolBase* KxAtomBondSet::GetParent() const {
  // As long as an atom is listed, bonds have no say: a set whose only atom is deleted has no
  // molecule, even beside a live bond, until Sweep empties the atom list.
  if (!m_atoms.items.empty()) {
    for (const KxAtomBase* a : m_atoms.items)
      if (Live(a)) return a->GetParent();
    return nullptr;
  }
  for (const KxBondBase* b : m_bonds.items)
    if (Live(b)) return b->GetParent();
  return nullptr;
}

// Without a current molecule any live atom that is not yet listed passes, and once added it fixes
// the molecule. The duplicate test may scan the list, so it comes last.
bool KxAtomBondSet::Accepts(const KxAtomBase* atom) const {
  if (!Live(atom)) return false;
  const KxMolBase* mol = GetParent();
  if (mol && atom->GetParent() != mol) return false;
  return !m_atoms.Contains(atom);
}

bool KxAtomBondSet::Accepts(const KxBondBase* bond) const {
  if (!Live(bond)) return false;
  const KxMolBase* mol = GetParent();
  if (mol && bond->GetParent() != mol) return false;
  return !m_bonds.Contains(bond);
}

bool KxAtomBondSet::AddAtom(KxAtomBase* atom) {
  if (!Accepts(atom)) return false;
  m_atoms.Push(atom);
  return true;
}

bool KxAtomBondSet::AddBond(KxBondBase* bond) {
  if (!Accepts(bond)) return false;
  m_bonds.Push(bond);
  return true;
}

bool KxAtomBondSet::AddAtoms(const std::vector<KxAtomBase*>& atoms) {
  bool added = false;
  m_atoms.items.reserve(m_atoms.items.size() + atoms.size());
  // The |= operator still calls AddAtom for each item, so a refused one does not stop the rest,
  // and a single success makes the result true.
  for (KxAtomBase* a : atoms) added |= AddAtom(a);
  return added;
}

bool KxAtomBondSet::AddBonds(const std::vector<KxBondBase*>& bonds) {
  bool added = false;
  m_bonds.items.reserve(m_bonds.items.size() + bonds.size());
  for (KxBondBase* b : bonds) added |= AddBond(b);
  return added;
}

bool KxAtomBondSet::RemoveAtom(const KxAtomBase* atom) {
  if (!atom || m_atoms.items.empty() || atom->GetParent() != GetParent()) return false;
  return m_atoms.Erase(atom);
}

bool KxAtomBondSet::RemoveBond(const KxBondBase* bond) {
  if (!bond || m_bonds.items.empty() || bond->GetParent() != GetParent()) return false;
  return m_bonds.Erase(bond);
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
  const std::vector<KxAtomBase*> atoms = other.m_atoms.items;
  const std::vector<KxBondBase*> bonds = other.m_bonds.items;
  // GetParent is asked again for each item because erasing can change the answer: once the last
  // atom is gone, the bonds decide.
  for (const KxAtomBase* a : atoms)
    if (a && !m_atoms.items.empty() && a->GetParent() == GetParent()) removed |= m_atoms.Erase(a);
  for (const KxBondBase* b : bonds)
    if (b && !m_bonds.items.empty() && b->GetParent() == GetParent()) removed |= m_bonds.Erase(b);
  return removed;
}

// The result is true even if nothing was dropped.
bool KxAtomBondSet::Sweep() {
  m_atoms.DropDead();
  m_bonds.DropDead();
  return true;
}

// Deleted members reach the predicate too, so a count of live ones needs a predicate such as
// KxNotDeleted.
unsigned KxAtomBondSet::NumAtoms(const KxUnaryPredicate<KxAtomBase>& pred) const {
  unsigned n = 0;
  for (const KxAtomBase* a : m_atoms.items)
    if (a && pred(*a)) ++n;
  return n;
}

unsigned KxAtomBondSet::NumBonds(const KxUnaryPredicate<KxBondBase>& pred) const {
  unsigned n = 0;
  for (const KxBondBase* b : m_bonds.items)
    if (b && pred(*b)) ++n;
  return n;
}

// The iterator is given the address of the member list, so keep the set alive and unchanged while
// it is in use.
KxIterBase<KxAtomBase>* KxAtomBondSet::GetAtoms() const {
  if (m_atoms.items.empty()) return new KxSystem::KxEmptyIter<KxAtomBase>();
  return new KxSystem::KxVectorPtrIter<KxAtomBase>(&m_atoms.items);
}

KxIterBase<KxAtomBase>* KxAtomBondSet::GetAtoms(const KxUnaryPredicate<KxAtomBase>& pred) const {
  if (m_atoms.items.empty()) return new KxSystem::KxEmptyIter<KxAtomBase>();
  return new KxSystem::KxPredVectorPtrIter<KxUnaryPredicate<KxAtomBase>>(&m_atoms.items, pred);
}

KxIterBase<KxBondBase>* KxAtomBondSet::GetBonds() const {
  if (m_bonds.items.empty()) return new KxSystem::KxEmptyIter<KxBondBase>();
  return new KxSystem::KxVectorPtrIter<KxBondBase>(&m_bonds.items);
}

KxIterBase<KxBondBase>* KxAtomBondSet::GetBonds(const KxUnaryPredicate<KxBondBase>& pred) const {
  if (m_bonds.items.empty()) return new KxSystem::KxEmptyIter<KxBondBase>();
  return new KxSystem::KxPredVectorPtrIter<KxUnaryPredicate<KxBondBase>>(&m_bonds.items, pred);
}

}  // namespace KxChem
