/*
 * Implements a group as a parent molecule, a type number and a set of atoms and bonds. The
 * constructors filter out null and foreign members before the set sees them. Deleted atoms and
 * bonds may stay in the set after that, so counts, iterators and the emptiness test all look
 * through a not-deleted predicate. The type names live in one array indexed by type number.
 */
#include "chem/model/group_base.h"

#include <cstring>

#include "chem/model/chem_predicates.h"
#include "chem/model/model_tags.h"
#include "system/predicates.h"

namespace KxChem {

namespace {

// The position is the type number, so a new name goes at the end and kNumGroupTypes must grow with
// it.
const char* const kGroupTypeNames[] = {"", "abs", "or", "and", "comp", "user"};
constexpr int kNumGroupTypes = 6;

// Members of another molecule than the group's own are dropped, also while the member set has
// not yet fixed its molecule (its first candidates deleted or null).
template <class T>
std::vector<T*> OfParent(const std::vector<T*>& members, const KxMolBase* parent) {
  std::vector<T*> kept;
  kept.reserve(members.size());
  for (T* m : members)
    if (m && (!parent || m->GetParent() == parent)) kept.push_back(m);
  return kept;
}

}  // namespace

KxGroupImpl::KxGroupImpl(KxMolBase* parent, int type, const std::vector<KxAtomBase*>& atoms)
    : m_parent(parent), m_type(type) {
  m_members.AddAtoms(OfParent(atoms, parent));
}

KxGroupImpl::KxGroupImpl(KxMolBase* parent, int type, const std::vector<KxAtomBase*>& atoms,
                         const std::vector<KxBondBase*>& bonds)
    : m_parent(parent), m_type(type) {
  m_members.AddAtoms(OfParent(atoms, parent));
  m_members.AddBonds(OfParent(bonds, parent));
}

KxGroupImpl::KxGroupImpl(KxMolBase* parent, int type, const std::vector<KxBondBase*>& bonds)
    : m_parent(parent), m_type(type) {
  m_members.AddBonds(OfParent(bonds, parent));
}

// The parent is kept, so a cleared group still refuses members of another molecule.
void KxGroupImpl::Clear() {
  m_type = 0;
  m_members.Clear();
}

unsigned KxGroupImpl::NumAtoms() const { return m_members.NumAtoms(KxNotDeleted<KxAtomBase>()); }

unsigned KxGroupImpl::NumBonds() const { return m_members.NumBonds(KxNotDeleted<KxBondBase>()); }

KxIterBase<KxAtomBase>* KxGroupImpl::GetAtoms(const KxUnaryPredicate<KxAtomBase>& pred) const {
  // The caller's predicate can only narrow the result; it cannot bring deleted members back.
  return m_members.GetAtoms(KxSystem::KxAnd<KxAtomBase>(KxNotDeleted<KxAtomBase>(), pred));
}

KxIterBase<KxAtomBase>* KxGroupImpl::GetAtoms() const { return m_members.GetAtoms(KxNotDeleted<KxAtomBase>()); }

KxIterBase<KxBondBase>* KxGroupImpl::GetBonds(const KxUnaryPredicate<KxBondBase>& pred) const {
  return m_members.GetBonds(KxSystem::KxAnd<KxBondBase>(KxNotDeleted<KxBondBase>(), pred));
}

KxIterBase<KxBondBase>* KxGroupImpl::GetBonds() const { return m_members.GetBonds(KxNotDeleted<KxBondBase>()); }

bool KxGroupImpl::GetAtomBondSet(KxAtomBondSet& set) const {
  // Cleared before the test so that a false return leaves none of the caller's earlier members
  // behind.
  set.Clear();
  if (IsEmpty()) return false;
  set = m_members;
  return true;
}

// The second half needs no mark: a group dies with its last undeleted member.
bool KxGroupImpl::IsDeleted() const { return GetData<bool>(KxTagDeleted) || IsEmpty(); }

int KxGroupTypeFromName(const char* name) {
  if (!name) return 0;
  // Starts at 1 because "" and unknown names both end at 0. The comparison is case-sensitive, so
  // "OR" gives 0 as well.
  for (int t = 1; t < kNumGroupTypes; ++t)
    if (std::strcmp(name, kGroupTypeNames[t]) == 0) return t;
  return 0;
}

const char* KxGroupTypeName(int type) {
  return type >= 0 && type < kNumGroupTypes ? kGroupTypeNames[type] : "";
}

}  // namespace KxChem
