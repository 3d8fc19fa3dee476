// Storage of a graph molecule: pooled atoms and bonds, one flat coordinate array, lazy deletion.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "chem/model/bond_list.h"
#include "chem/model/chem_predicates.h"
#include "chem/model/coord_capacity.h"
#include "chem/model/copy_derived_data.h"
#include "chem/model/group_list.h"
#include "chem/model/model_tags.h"
#include "chem/model/mol_base.h"
#include "chem/model/perception_flags.h"
#include "system/block_memory.h"
#include "system/change_stamp.h"
#include "system/error_handler.h"
#include "system/index_iters.h"
#include "system/iter_handle.h"
#include "system/entry_list_pool.h"
#include "system/object_pool.h"
#include "system/pred_iters.h"
#include "system/predicates.h"

namespace KxChem {

constexpr size_t KxMaxTitleLength = 4091;

// A is the atom class, B the bond class; both are made only by this storage's pools.
template <class A, class B>
class KxMolBaseImpl {
 public:
  explicit KxMolBaseImpl(KxMolBase* owner) : m_owner(owner) {}
  ~KxMolBaseImpl() { DestroyMembers(); }
  KxMolBaseImpl(const KxMolBaseImpl&) = delete;
  KxMolBaseImpl& operator=(const KxMolBaseImpl&) = delete;

  // Everything Clear removes but the owner's generic data.
  void ClearStorage();
  // Replaces the content by a copy of src. The maps, when given, have src.GetMaxAtomIdx() and
  // src.GetMaxBondIdx() entries and receive the new member made from each source index.
  bool Copy(const KxMolBase& src, bool copyCoords, bool copyGroups, KxAtomBase** atomMap = nullptr,
            KxBondBase** bondMap = nullptr);

  unsigned NumAtoms() const { return static_cast<unsigned>(m_atoms.size()) - m_deletedAtoms; }
  unsigned NumBonds() const { return static_cast<unsigned>(m_bonds.size()) - m_deletedBonds; }
  unsigned Count(unsigned kind) const;
  bool HasAtoms() const { return m_atoms.size() != m_deletedAtoms; }
  unsigned GetMaxAtomIdx() const { return m_nextAtom; }
  unsigned GetMaxBondIdx() const { return m_nextBond; }

  bool SetEnergy(float energy) {
    m_energy = energy;
    m_word |= KxPerceivedEnergy;
    return true;
  }
  double GetEnergy() const { return m_energy; }
  bool SetTitle(const char* title, size_t length) {
    m_title.assign(title ? title : "", title ? std::min(length, KxMaxTitleLength) : 0);
    return true;
  }
  const char* GetTitle() const { return m_title.c_str(); }
  bool SetDimension(unsigned dim) {
    m_dim = dim;
    return true;
  }
  unsigned GetDimension() const { return m_dim; }
  bool IsPerceived(unsigned bits) const { return (m_word & bits) != 0; }
  bool SetPerceived(unsigned bits, bool value) {
    m_word = value ? (m_word | bits) : (m_word & ~bits);
    return true;
  }
  void ResetPerceived() { m_word = 0; }
  uint64_t GetChangeStamp() const { return m_changes.Get(); }
  void NoteChange() { Changed(); }
  // Puts off a write of the atoms' generic data until one of them is next read or changed
  // (system/entry_list_pool.h), or the molecule changes; dropped with the atoms.
  bool DeferAtomDataWrite(std::function<void()> write) {
    m_entryLists.Defer(std::move(write));
    return true;
  }
  // This storage is always expanded: it has no compact form to go to or come from.
  bool Compress() { return false; }
  bool UnCompress() { return false; }
  // The copy of a molecule of the same class: src's molecule through the copy engine.
  bool CopyPart(const KxMolBaseImpl& src) { return Copy(*src.m_owner, true, true); }

  template <class T>
  bool SetCoords(const T* xyz);
  template <class T>
  bool SetAtomCoords(const KxAtomBase* atom, const T* xyz);
  template <class T>
  bool GetCoords(T* xyz) const;
  template <class T>
  bool GetAtomCoords(const KxAtomBase* atom, T* xyz) const;
  bool ClearCoords();

  KxAtomBase* GetAtom(const KxUnaryPredicate<KxAtomBase>& pred) const;
  KxBondBase* GetBond(const KxAtomBase* a, const KxAtomBase* b) const {
    return a ? a->GetBond(b) : nullptr;
  }
  KxBondBase* GetBond(const KxUnaryPredicate<KxBondBase>& pred) const;

  KxAtomBase* NewAtom(unsigned atomicNum);
  void ReserveAtoms(unsigned count);
  KxAtomBase* NewAtom(const KxAtomBase& src);
  KxBondBase* NewBond(KxAtomBase* bgn, KxAtomBase* end, unsigned order);
  bool DeleteAtom(KxAtomBase* atom);
  bool DeleteBond(KxBondBase* bond);
  bool Sweep();
  bool OrderAtoms(const std::vector<KxAtomBase*>& order);
  bool OrderBonds(const std::vector<KxBondBase*>& order);

  KxIterBase<KxAtomBase>* GetAtoms() const;
  KxIterBase<KxAtomBase>* GetAtoms(const KxUnaryPredicate<KxAtomBase>& pred) const;
  KxIterBase<KxBondBase>* GetBonds() const;
  KxIterBase<KxBondBase>* GetBonds(const KxUnaryPredicate<KxBondBase>& pred) const;

  unsigned GetCoordCapacity() const { return m_capacity; }

  // The member lists as the iterators walk them, while no member is deleted; false otherwise.
  bool MemberAtoms(KxAtomBase* const*& atoms, size_t& count) const {
    if (m_deletedAtoms) return false;
    atoms = m_atoms.data();
    count = m_atoms.size();
    return true;
  }
  bool MemberBonds(KxBondBase* const*& bonds, size_t& count) const {
    if (m_deletedBonds) return false;
    bonds = m_bonds.data();
    count = m_bonds.size();
    return true;
  }

  // Members a cleared molecule keeps room for (see ClearStorage).
  static constexpr size_t kKeptRoom = 1024;

 private:
  // Member lists in iteration order, deleted members included until Sweep; like the pools they
  // grow to megabytes on large structures.
  using AtomList = KxSystem::KxBulkVector<KxAtomBase*>;
  using BondList = KxSystem::KxBulkVector<KxBondBase*>;

  void DestroyMembers();
  // Makes room for atom index i, following the growth rule from the next atom index.
  void GrowCoords(uint64_t needed);
  void StoreCoords(unsigned idx, const float* xyz);
  // The coordinates of the first n atom indices, n not beyond m_capacity, made writable; held
  // ahead by a few pages at a time, so that atoms appended one by one cost no call each.
  float* HeldCoords(size_t n) {
    if (3 * n > m_coords.size())
      m_coords.resize(std::min(std::max(3 * n, m_coords.size() + 4096), 3 * size_t(m_capacity)));
    return m_coords.data();
  }
  bool HoldsAtom(const KxAtomBase* atom) const;
  const AtomList& AtomsByIdx() const { return m_atomsByIdx ? m_atoms : m_atomByIdx; }
  // The member list in index order, from now on kept beside the atom order.
  void KeepAtomsByIdx() {
    if (!m_atomsByIdx) return;
    m_atomByIdx = m_atoms;
    m_atomsByIdx = false;
  }
  bool HoldsBond(const KxBondBase* bond) const;
  bool MarkBondDeleted(KxBondBase* bond);
  // Every edit the change stamp counts: a write put off on the atoms' data runs first, on the
  // molecule it was put off on.
  void Changed() {
    m_entryLists.Settle();
    m_changes.Touch();
  }
  // Room for one more member with geometric growth, so a failed push cannot strand a pool object.
  template <class V>
  static void ReserveOne(V& v) {
    if (v.size() == v.capacity()) v.reserve(std::max<size_t>(8, 2 * v.size()));
  }
  // A push into the room ReserveOne made, with no call out of this storage in between (nothing
  // else can have taken it). Without the growth path the push is small enough to inline: a
  // member is made in a few dozen instructions, and the call was a fair share of them.
  template <class V>
  static void PushReserved(V& v, typename V::value_type x) {
    if (v.size() == v.capacity()) __builtin_unreachable();
    v.push_back(x);
  }

  KxMolBase* m_owner;
  float m_energy = 0;
  // Room for three per atom index below m_capacity, reserved; it holds those up to the highest
  // index stored, and the rest read as zero, so that growing touches no memory ahead of need.
  KxSystem::KxBulkVector<float> m_coords;
  std::string m_title;
  uint32_t m_deletedAtoms = 0;
  uint32_t m_deletedBonds = 0;
  uint32_t m_nextAtom = 0;
  uint32_t m_nextBond = 0;
  uint32_t m_dim = 0;
  uint32_t m_word = 0;
  uint32_t m_capacity = 0;
  KxSystem::KxChangeStamp m_changes;
  AtomList m_atoms;
  // The member atom of every index below the next atom index, once the atom order no longer
  // follows the indices (OrderAtoms), so that membership tests stay O(1); empty while m_atoms
  // serves: a read of a million atoms would hold a second list of the same pointers.
  AtomList m_atomByIdx;
  bool m_atomsByIdx = true;  // m_atoms[i] is the atom of index i
  BondList m_bonds;
  // Before the atom pool: the entry lists and bond lists of atoms made by it are drawn from
  // here, and given back as the atoms go.
  KxSystem::KxEntryListPool m_entryLists;
  KxBondListPool m_bondLists;
  KxSystem::KxObjectPool<A> m_atomPool;
  KxSystem::KxObjectPool<B> m_bondPool;
};

template <class A, class B>
void KxMolBaseImpl<A, B>::DestroyMembers() {
  m_entryLists.Drop();
  // Last first: the pools hand freed slots back last first, so the next molecule made in this
  // storage gets its members (and their lists) in the order a fresh pool would give them.
  for (size_t k = m_atoms.size(); k-- > 0;) m_atomPool.Destroy(static_cast<A*>(m_atoms[k]));
  for (size_t k = m_bonds.size(); k-- > 0;) m_bondPool.Destroy(static_cast<B*>(m_bonds[k]));
  m_atoms.clear();
  m_atomByIdx.clear();
  m_atomsByIdx = true;
  m_bonds.clear();
}

template <class A, class B>
void KxMolBaseImpl<A, B>::ClearStorage() {
  // A molecule cleared to be filled again (a reader's) keeps the room it had, pooled slots and
  // lists included, unless it held a large structure: that room goes back, so that reading one
  // huge entry does not hold its memory for the small ones after it. The atom index list and
  // the bond list never shrink between clears, so their room bounds what the pools hold.
  const bool keepRoom = m_atoms.capacity() <= kKeptRoom && m_atomByIdx.capacity() <= kKeptRoom &&
                        m_bonds.capacity() <= kKeptRoom;
  bool hadAtoms = !m_atoms.empty(), hadBonds = !m_bonds.empty();
  DestroyMembers();
  if (keepRoom) {
    m_coords.clear();
  } else {
    if (hadAtoms) {
      m_atomPool.Reset();
      m_entryLists.Reset();
      m_bondLists.Reset();
    }
    if (hadBonds) m_bondPool.Reset();
    m_atoms.shrink_to_fit();
    m_atomByIdx.shrink_to_fit();
    m_bonds.shrink_to_fit();
    KxSystem::KxBulkVector<float>().swap(m_coords);
  }
  m_energy = 0;
  m_title.clear();
  m_deletedAtoms = m_deletedBonds = 0;
  m_nextAtom = m_nextBond = 0;
  m_dim = 0;
  m_word = 0;
  Changed();
  m_capacity = 0;
}

template <class A, class B>
unsigned KxMolBaseImpl<A, B>::Count(unsigned kind) const {
  switch (kind) {
    case 1: return NumAtoms();
    case 2: return NumBonds();
    case 5: {
      unsigned count = 0;
      for (const KxBondBase* b : m_bonds)
        if (!(m_deletedBonds && b->IsDeleted()) && b->IsRotor()) ++count;
      return count;
    }
    default: return 0;
  }
}

template <class A, class B>
void KxMolBaseImpl<A, B>::GrowCoords(uint64_t needed) {
  uint64_t cap = std::max<uint64_t>(KxCoordCapacity(m_nextAtom), needed);
  m_coords.reserve(3 * cap);
  m_capacity = static_cast<uint32_t>(cap);
}

template <class A, class B>
void KxMolBaseImpl<A, B>::StoreCoords(unsigned idx, const float* xyz) {
  if (idx >= m_capacity) GrowCoords(uint64_t(idx) + 1);
  std::memcpy(HeldCoords(size_t(idx) + 1) + 3 * size_t(idx), xyz, 3 * sizeof(float));
  m_word &= ~(KxPerceivedAtomStereo | KxPerceivedBondStereo);
}

template <class A, class B>
template <class T>
bool KxMolBaseImpl<A, B>::SetCoords(const T* xyz) {
  if (!xyz) return false;
  if (m_nextAtom >= m_capacity) GrowCoords(m_nextAtom);
  float* out = HeldCoords(m_nextAtom);
  for (size_t i = 0, n = 3 * size_t(m_nextAtom); i < n; ++i) out[i] = static_cast<float>(xyz[i]);
  m_word &= ~(KxPerceivedAtomStereo | KxPerceivedBondStereo);
  return true;
}

template <class A, class B>
template <class T>
bool KxMolBaseImpl<A, B>::SetAtomCoords(const KxAtomBase* atom, const T* xyz) {
  if (!atom || !xyz) return false;
  if (atom->GetParent() != m_owner) {
    KxSystem::KxWarning("KxMolBase::SetAtomCoords() : the atom does not belong to this molecule");
    return false;
  }
  float f[3] = {static_cast<float>(xyz[0]), static_cast<float>(xyz[1]), static_cast<float>(xyz[2])};
  StoreCoords(atom->GetIdx(), f);
  return true;
}

template <class A, class B>
template <class T>
bool KxMolBaseImpl<A, B>::GetCoords(T* xyz) const {
  if (!xyz) return false;
  size_t stored = std::min(3 * size_t(m_nextAtom), m_coords.size());
  for (size_t i = 0; i < stored; ++i) xyz[i] = T(m_coords[i]);
  for (size_t i = stored, n = 3 * size_t(m_nextAtom); i < n; ++i) xyz[i] = T(0.0f);
  return true;
}

template <class A, class B>
template <class T>
bool KxMolBaseImpl<A, B>::GetAtomCoords(const KxAtomBase* atom, T* xyz) const {
  if (!xyz) return false;
  const size_t at = atom ? 3 * size_t(atom->GetIdx()) : m_coords.size();
  for (unsigned k = 0; k < 3; ++k) xyz[k] = T(at < m_coords.size() ? m_coords[at + k] : 0.0f);
  return atom != nullptr;
}

template <class A, class B>
bool KxMolBaseImpl<A, B>::ClearCoords() {
  m_dim = 0;
  if (m_nextAtom == 0) return true;
  if (m_nextAtom >= m_capacity) GrowCoords(m_nextAtom);
  std::fill(m_coords.data(), m_coords.data() + std::min(3 * size_t(m_nextAtom), m_coords.size()), 0.0f);
  m_word &= ~(KxPerceivedAtomStereo | KxPerceivedBondStereo);
  return true;
}

template <class A, class B>
KxAtomBase* KxMolBaseImpl<A, B>::GetAtom(const KxUnaryPredicate<KxAtomBase>& pred) const {
  for (KxAtomBase* a : m_atoms) {
    if (m_deletedAtoms && a->IsDeleted()) continue;
    if (pred(*a)) return a;
  }
  return nullptr;
}

template <class A, class B>
KxBondBase* KxMolBaseImpl<A, B>::GetBond(const KxUnaryPredicate<KxBondBase>& pred) const {
  for (KxBondBase* b : m_bonds) {
    if (m_deletedBonds && b->IsDeleted()) continue;
    if (pred(*b)) return b;
  }
  return nullptr;
}

// The lists and the coordinates take their room at once; growing them step by step would leave
// the blocks they grew out of beside them. Only address space is taken ahead: the pages of the
// room not used yet are never touched.
template <class A, class B>
void KxMolBaseImpl<A, B>::ReserveAtoms(unsigned count) {
  if (count <= m_atoms.capacity() && count <= m_capacity) return;
  try {
    m_atoms.reserve(count);
    if (!m_atomsByIdx) m_atomByIdx.reserve(count);
    if (count > m_capacity) GrowCoords(count);
  } catch (const std::bad_alloc&) {
    // The lists grow as atoms come instead.
  }
  // The atoms and the compact forms of their first entries (a read atom's name, say) likewise.
  const size_t more = count > m_atoms.size() ? count - m_atoms.size() : 0;
  m_atomPool.Reserve(more);
  m_entryLists.ReserveCompact(more);
}

template <class A, class B>
KxAtomBase* KxMolBaseImpl<A, B>::NewAtom(unsigned atomicNum) {
  // A write put off runs on the molecule as it was; the settles of the edit below find none.
  m_entryLists.Settle();
  ReserveOne(m_atoms);
  if (!m_atomsByIdx) ReserveOne(m_atomByIdx);
  A* atom = m_atomPool.Make(m_owner, m_nextAtom);
  atom->DrawEntryListFrom(&m_entryLists);
  atom->DrawBondListFrom(&m_bondLists);
  PushReserved(m_atoms, atom);
  if (!m_atomsByIdx) PushReserved(m_atomByIdx, atom);
  ++m_nextAtom;
  atom->SetAtomicNum(atomicNum);
  m_word = 0;
  Changed();
  return atom;
}

template <class A, class B>
KxAtomBase* KxMolBaseImpl<A, B>::NewAtom(const KxAtomBase& src) {
  ReserveOne(m_atoms);
  if (!m_atomsByIdx) ReserveOne(m_atomByIdx);
  A* atom = m_atomPool.Make(src, m_owner, &m_entryLists);
  atom->DrawBondListFrom(&m_bondLists);
  atom->SetIdx(m_nextAtom++);
  atom->DeleteData(KxTagDeleted);
  m_word = 0;
  Changed();
  float xyz[3] = {0, 0, 0};
  if (const KxMolBase* from = src.GetParent()) from->GetAtomCoords(&src, xyz);
  m_atoms.push_back(atom);
  if (!m_atomsByIdx) m_atomByIdx.push_back(atom);
  StoreCoords(atom->GetIdx(), xyz);
  return atom;
}

template <class A, class B>
KxBondBase* KxMolBaseImpl<A, B>::NewBond(KxAtomBase* bgn, KxAtomBase* end, unsigned order) {
  m_entryLists.Settle();
  ReserveOne(m_bonds);
  // The order comes with the bond: SetOrder would note the change through the owner, a
  // round trip for what the edit below notes anyway.
  B* bond = m_bondPool.Make(m_owner, bgn, end, m_nextBond, order);
  PushReserved(m_bonds, bond);
  ++m_nextBond;
  m_word = 0;
  Changed();
  if (bgn) bgn->AddBond(bond);
  if (end) end->AddBond(bond);
  return bond;
}

template <class A, class B>
bool KxMolBaseImpl<A, B>::HoldsAtom(const KxAtomBase* atom) const {
  // A copy made by CreateCopy shares the parent and the index but is no member.
  unsigned idx = atom->GetIdx();
  const AtomList& byIdx = AtomsByIdx();
  return idx < byIdx.size() && byIdx[idx] == atom;
}

template <class A, class B>
bool KxMolBaseImpl<A, B>::HoldsBond(const KxBondBase* bond) const {
  unsigned idx = bond->GetIdx();
  if (idx < m_bonds.size() && m_bonds[idx] == bond) return true;
  return std::find(m_bonds.begin(), m_bonds.end(), bond) != m_bonds.end();
}

template <class A, class B>
bool KxMolBaseImpl<A, B>::MarkBondDeleted(KxBondBase* bond) {
  if (!bond || bond->GetParent() != m_owner || bond->IsDeleted() || !HoldsBond(bond)) return false;
  if (KxAtomBase* a = bond->GetBgn()) a->RemoveBond(bond);
  if (KxAtomBase* a = bond->GetEnd()) a->RemoveBond(bond);
  bond->SetData<bool>(KxTagDeleted, true);
  ++m_deletedBonds;
  return true;
}

template <class A, class B>
bool KxMolBaseImpl<A, B>::DeleteBond(KxBondBase* bond) {
  m_word = 0;
  Changed();
  return MarkBondDeleted(bond);
}

template <class A, class B>
bool KxMolBaseImpl<A, B>::DeleteAtom(KxAtomBase* atom) {
  m_word = 0;
  Changed();
  if (!atom || atom->GetParent() != m_owner || atom->IsDeleted() || !HoldsAtom(atom)) return false;
  std::vector<KxBondBase*> bonds;
  for (KxSystem::KxIter<KxBondBase> it(atom->GetBonds()); it; ++it) bonds.push_back(*it);
  for (KxBondBase* b : bonds) MarkBondDeleted(b);
  atom->SetData<bool>(KxTagDeleted, true);
  ++m_deletedAtoms;
  return true;
}

template <class A, class B>
bool KxMolBaseImpl<A, B>::Sweep() {
  Changed();
  KxSweepGroups(*m_owner);  // while the deleted members the groups may hold still exist
  if (m_deletedBonds)
    for (KxAtomBase* a : m_atoms)
      if (!(m_deletedAtoms && a->IsDeleted())) a->Sweep();

  bool atomsInOrder = m_deletedAtoms == 0;
  for (size_t k = 0; atomsInOrder && k < m_atoms.size(); ++k) atomsInOrder = m_atoms[k]->GetIdx() == k;
  if (!atomsInOrder) {
    size_t kept = m_atoms.size() - m_deletedAtoms;
    if (m_capacity) {
      KxSystem::KxBulkVector<float> packed(3 * kept);
      size_t k = 0;
      for (const KxAtomBase* a : m_atoms) {
        if (m_deletedAtoms && a->IsDeleted()) continue;
        unsigned idx = a->GetIdx();
        if (3 * size_t(idx) < m_coords.size()) std::memcpy(&packed[3 * k], &m_coords[3 * size_t(idx)], 3 * sizeof(float));
        ++k;
      }
      m_coords.swap(packed);
      m_capacity = static_cast<uint32_t>(kept);
    }
    size_t k = 0;
    for (KxAtomBase* a : m_atoms) {
      if (m_deletedAtoms && a->IsDeleted()) {
        m_atomPool.Destroy(static_cast<A*>(a));
      } else {
        a->SetIdx(static_cast<unsigned>(k));
        m_atoms[k++] = a;
      }
    }
    m_atoms.resize(k);
    AtomList().swap(m_atomByIdx);
    m_atomsByIdx = true;
    m_nextAtom = static_cast<uint32_t>(k);
    m_deletedAtoms = 0;
  }

  bool bondsInOrder = m_deletedBonds == 0;
  for (size_t k = 0; bondsInOrder && k < m_bonds.size(); ++k) bondsInOrder = m_bonds[k]->GetIdx() == k;
  if (!bondsInOrder) {
    size_t k = 0;
    for (KxBondBase* b : m_bonds) {
      if (m_deletedBonds && b->IsDeleted()) {
        m_bondPool.Destroy(static_cast<B*>(b));
      } else {
        b->SetIdx(static_cast<unsigned>(k));
        m_bonds[k++] = b;
      }
    }
    m_bonds.resize(k);
    m_nextBond = static_cast<uint32_t>(k);
    m_deletedBonds = 0;
  }
  return true;
}

template <class A, class B>
bool KxMolBaseImpl<A, B>::OrderAtoms(const std::vector<KxAtomBase*>& order) {
  Changed();
  if (order.empty() || m_atoms.empty()) return true;
  // A member not yet placed: placed ones are marked by index.
  std::vector<uint8_t> placed(m_nextAtom, 0);
  KeepAtomsByIdx();
  auto unplaced = [&](const KxAtomBase* a, unsigned idx) {
    return idx < m_nextAtom && m_atomByIdx[idx] == a && !placed[idx];
  };
  AtomList result;
  result.reserve(m_atoms.size());
  // Each atom is read for its index alone; on a large molecule the atoms are fetched ahead.
  constexpr size_t kAhead = 48;
  for (size_t k = 0; k < order.size(); ++k) {
    if (k + kAhead < order.size() && order[k + kAhead]) __builtin_prefetch(order[k + kAhead]);
    KxAtomBase* a = order[k];
    if (!a) continue;
    const unsigned idx = a->GetIdx();
    if (!unplaced(a, idx)) continue;
    result.push_back(a);
    placed[idx] = 1;
  }
  // Every member already placed leaves none for the rest of the list to add.
  if (result.size() < m_atoms.size())
    for (KxAtomBase* a : m_atoms)
      if (unplaced(a, a->GetIdx())) result.push_back(a);
  m_atoms.swap(result);
  return true;
}

template <class A, class B>
bool KxMolBaseImpl<A, B>::OrderBonds(const std::vector<KxBondBase*>& order) {
  Changed();
  // Bonds carry distinct indices, so an index table finds each one's position without a scan.
  std::vector<uint32_t> pos(m_nextBond, UINT32_MAX);
  for (size_t k = 0; k < m_bonds.size(); ++k)
    if (m_bonds[k]->GetIdx() < m_nextBond) pos[m_bonds[k]->GetIdx()] = static_cast<uint32_t>(k);
  std::vector<char> taken(m_bonds.size(), 0);
  BondList result;
  result.reserve(m_bonds.size());
  for (KxBondBase* b : order) {
    if (!b || b->GetIdx() >= m_nextBond) continue;
    uint32_t p = pos[b->GetIdx()];
    if (p == UINT32_MAX || m_bonds[p] != b || taken[p]) continue;
    taken[p] = 1;
    result.push_back(b);
  }
  for (size_t k = 0; k < m_bonds.size(); ++k)
    if (!taken[k]) result.push_back(m_bonds[k]);
  for (size_t k = 0; k < result.size(); ++k) result[k]->SetIdx(static_cast<unsigned>(k));
  // Copied back rather than swapped: the list's room must not shrink (see ClearStorage).
  std::copy(result.begin(), result.end(), m_bonds.begin());
  return true;
}

template <class A, class B>
KxIterBase<KxAtomBase>* KxMolBaseImpl<A, B>::GetAtoms() const {
  using namespace KxSystem;
  if (!m_deletedAtoms) return new KxVectorPtrIter<KxAtomBase, AtomList>(&m_atoms);
  return new KxPredVectorPtrIter<NotDeleted<KxAtomBase>, AtomList>(&m_atoms, NotDeleted<KxAtomBase>());
}

template <class A, class B>
KxIterBase<KxAtomBase>* KxMolBaseImpl<A, B>::GetAtoms(const KxUnaryPredicate<KxAtomBase>& pred) const {
  using namespace KxSystem;
  using Iter = KxPredVectorPtrIter<KxUnaryPredicate<KxAtomBase>, AtomList>;
  if (!m_deletedAtoms) return new Iter(&m_atoms, pred);
  return new Iter(&m_atoms, KxAnd<KxAtomBase>(NotDeleted<KxAtomBase>(), pred));
}

template <class A, class B>
KxIterBase<KxBondBase>* KxMolBaseImpl<A, B>::GetBonds() const {
  using namespace KxSystem;
  if (!m_deletedBonds) return new KxVectorPtrIter<KxBondBase, BondList>(&m_bonds);
  return new KxPredVectorPtrIter<NotDeleted<KxBondBase>, BondList>(&m_bonds, NotDeleted<KxBondBase>());
}

template <class A, class B>
KxIterBase<KxBondBase>* KxMolBaseImpl<A, B>::GetBonds(const KxUnaryPredicate<KxBondBase>& pred) const {
  using namespace KxSystem;
  using Iter = KxPredVectorPtrIter<KxUnaryPredicate<KxBondBase>, BondList>;
  if (!m_deletedBonds) return new Iter(&m_bonds, pred);
  return new Iter(&m_bonds, KxAnd<KxBondBase>(NotDeleted<KxBondBase>(), pred));
}

template <class A, class B>
bool KxMolBaseImpl<A, B>::Copy(const KxMolBase& src, bool copyCoords, bool copyGroups,
                               KxAtomBase** atomMap, KxBondBase** bondMap) {
  using KxSystem::KxIter;
  if (&src == m_owner) return true;
  ClearStorage();
  static_cast<KxBase&>(*m_owner) = src;
  m_dim = src.GetDimension();
  m_energy = static_cast<float>(src.GetEnergy());
  const char* title = src.GetTitle();
  SetTitle(title, std::strlen(title));
  m_atoms.reserve(src.NumAtoms());
  m_bonds.reserve(src.NumBonds());

  const unsigned srcMaxAtom = src.GetMaxAtomIdx();
  std::vector<KxAtomBase*> ownAtomMap;
  if (!atomMap) {
    ownAtomMap.resize(srcMaxAtom);
    atomMap = ownAtomMap.data();
  }
  std::fill(atomMap, atomMap + srcMaxAtom, nullptr);
  bool sameIndices = true;
  for (KxIter<KxAtomBase> it(src.GetAtoms()); it; ++it) {
    KxAtomBase* atom = NewAtom((*it)->GetAtomicNum());
    atom->Copy(**it);
    if ((*it)->GetIdx() < srcMaxAtom) atomMap[(*it)->GetIdx()] = atom;
    sameIndices = sameIndices && atom->GetIdx() == (*it)->GetIdx();
  }
  sameIndices = sameIndices && m_nextAtom == srcMaxAtom;

  if (copyCoords && srcMaxAtom != 0) {
    std::vector<float> xyz(3 * size_t(srcMaxAtom), 0.0f);
    if (!src.GetCoords(xyz.data())) std::fill(xyz.begin(), xyz.end(), 0.0f);
    m_capacity = 0;
    KxSystem::KxBulkVector<float>().swap(m_coords);
    GrowCoords(0);
    float* held = HeldCoords(m_nextAtom);
    for (unsigned i = 0; i < srcMaxAtom; ++i)
      if (atomMap[i]) std::memcpy(held + 3 * size_t(atomMap[i]->GetIdx()), &xyz[3 * size_t(i)], 3 * sizeof(float));
  }

  const unsigned srcMaxBond = src.GetMaxBondIdx();
  std::vector<KxBondBase*> ownBondMap;
  if (!bondMap) {
    ownBondMap.resize(srcMaxBond);
    bondMap = ownBondMap.data();
  }
  std::fill(bondMap, bondMap + srcMaxBond, nullptr);
  for (KxIter<KxBondBase> it(src.GetBonds()); it; ++it) {
    KxBondBase* bond = NewBond(nullptr, nullptr, 0);
    if ((*it)->GetIdx() < srcMaxBond) bondMap[(*it)->GetIdx()] = bond;
    bond->Copy(**it);
  }

  // Ends are set from each atom's side, so every new bond list keeps its source atom's order.
  for (KxIter<KxAtomBase> a(src.GetAtoms()); a; ++a) {
    unsigned ai = (*a)->GetIdx();
    if (ai >= srcMaxAtom || !atomMap[ai]) continue;
    for (KxIter<KxBondBase> b((*a)->GetBonds()); b; ++b) {
      unsigned bi = (*b)->GetIdx();
      KxBondBase* m = bi < srcMaxBond ? bondMap[bi] : nullptr;
      if (!m) continue;
      if (!m->GetBgn() && (*b)->GetBgn() == *a)
        m->SetBgn(atomMap[ai]);
      else if (!m->GetEnd() && (*b)->GetEnd() == *a)
        m->SetEnd(atomMap[ai]);
    }
  }

  m_word = 0;
  Changed();
  for (unsigned bit = 0; bit < 32; ++bit)
    if (src.IsPerceived(1u << bit)) m_word |= 1u << bit;
  // The generic-data copy above shares src's group objects; rebuild them on our members.
  if (copyGroups)
    KxCopyGroups(*m_owner, src, atomMap, bondMap);
  else
    KxDeleteGroupList(*m_owner);
  if (sameIndices) KxCopyDerivedData(*m_owner, src);
  return true;
}

}  // namespace KxChem
