// The graph part of the compact database molecules: the default graph storage while the
// molecule is expanded, nothing while it is compact.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "chem/model/mol_base.h"
#include "system/change_stamp.h"
#include "system/empty_iter.h"

namespace KxChem {

// Warns "%s method is not allowed in compressed mode!" with the operation's name.
void KxWarnCompressedMode(const char* op);

// Answers the operations of a graph storage (KxMolBaseImpl) while it holds one. While
// compact, each warns "KxMolBase::NumAtoms() method is not allowed in compressed mode!" (with
// its own name) and gives its failure result: false, 0, null, "" or an empty iterator. Two
// operations answer without a warning, because derived data asks them of any molecule: the
// change stamp (the part's own while compact) and put-off atom data writes (refused: there are
// no atoms to write to).
//
// The stamp is new after Drop and after Expand, so nothing derived from the atoms before
// outlives them. One thread at a time, like every molecule.
template <class Storage>
class KxDBGraphPart {
 public:
  // Expanded and empty.
  explicit KxDBGraphPart(KxMolBase* owner) : m_owner(owner), m_graph(new Storage(owner)) {}
  KxDBGraphPart(const KxDBGraphPart&) = delete;
  KxDBGraphPart& operator=(const KxDBGraphPart&) = delete;

  bool IsExpanded() const { return m_graph != nullptr; }
  // A new empty storage when compact; nothing when expanded.
  void Expand() {
    if (!m_graph) m_graph.reset(new Storage(m_owner));
  }
  // Frees the storage with its atoms and bonds.
  void Drop() {
    m_graph.reset();
    m_compactStamp.Touch();
  }
  // True, with the warning for op, when compact.
  bool Refused(const char* op) const {
    if (m_graph) return false;
    KxWarnCompressedMode(op);
    return true;
  }

  // Clears the storage, or makes an empty one when compact.
  void ClearStorage() {
    if (m_graph)
      m_graph->ClearStorage();
    else
      Expand();
  }
  bool Copy(const KxMolBase& src, bool copyCoords, bool copyGroups, KxAtomBase** atomMap = nullptr,
            KxBondBase** bondMap = nullptr) {
    return !Refused("KxMolBase::Copy()") && m_graph->Copy(src, copyCoords, copyGroups, atomMap, bondMap);
  }

  unsigned NumAtoms() const { return Refused("KxMolBase::NumAtoms()") ? 0 : m_graph->NumAtoms(); }
  unsigned NumBonds() const { return Refused("KxMolBase::NumBonds()") ? 0 : m_graph->NumBonds(); }
  unsigned Count(unsigned kind) const { return Refused("KxMolBase::Count()") ? 0 : m_graph->Count(kind); }
  bool HasAtoms() const { return !Refused("KxMolBase::HasAtoms()") && m_graph->HasAtoms(); }
  unsigned GetMaxAtomIdx() const { return Refused("KxMolBase::GetMaxAtomIdx()") ? 0 : m_graph->GetMaxAtomIdx(); }
  unsigned GetMaxBondIdx() const { return Refused("KxMolBase::GetMaxBondIdx()") ? 0 : m_graph->GetMaxBondIdx(); }

  bool SetEnergy(float energy) { return !Refused("KxMolBase::SetEnergy()") && m_graph->SetEnergy(energy); }
  double GetEnergy() const { return Refused("KxMolBase::GetEnergy()") ? 0.0 : m_graph->GetEnergy(); }
  bool SetTitle(const char* title, size_t length) {
    return !Refused("KxMolBase::SetTitle()") && m_graph->SetTitle(title, length);
  }
  const char* GetTitle() const { return Refused("KxMolBase::GetTitle()") ? "" : m_graph->GetTitle(); }
  bool SetDimension(unsigned dim) { return !Refused("KxMolBase::SetDimension()") && m_graph->SetDimension(dim); }
  unsigned GetDimension() const { return Refused("KxMolBase::GetDimension()") ? 0 : m_graph->GetDimension(); }
  bool IsPerceived(unsigned bits) const { return !Refused("KxMolBase::IsPerceived()") && m_graph->IsPerceived(bits); }
  bool SetPerceived(unsigned bits, bool value) {
    return !Refused("KxMolBase::SetPerceived()") && m_graph->SetPerceived(bits, value);
  }
  void ResetPerceived() {
    if (!Refused("KxMolBase::ResetPerceived()")) m_graph->ResetPerceived();
  }
  uint64_t GetChangeStamp() const { return m_graph ? m_graph->GetChangeStamp() : m_compactStamp.Get(); }
  void NoteChange() {
    if (m_graph)
      m_graph->NoteChange();
    else
      m_compactStamp.Touch();
  }
  bool DeferAtomDataWrite(std::function<void()> write) {
    return m_graph && m_graph->DeferAtomDataWrite(std::move(write));
  }

  template <class T>
  bool SetCoords(const T* xyz) {
    return !Refused("KxMolBase::SetCoords()") && m_graph->SetCoords(xyz);
  }
  template <class T>
  bool SetAtomCoords(const KxAtomBase* atom, const T* xyz) {
    return !Refused("KxMolBase::SetAtomCoords()") && m_graph->SetAtomCoords(atom, xyz);
  }
  template <class T>
  bool GetCoords(T* xyz) const {
    return !Refused("KxMolBase::GetCoords()") && m_graph->GetCoords(xyz);
  }
  template <class T>
  bool GetAtomCoords(const KxAtomBase* atom, T* xyz) const {
    return !Refused("KxMolBase::GetAtomCoords()") && m_graph->GetAtomCoords(atom, xyz);
  }
  bool ClearCoords() { return !Refused("KxMolBase::ClearCoords()") && m_graph->ClearCoords(); }

  KxAtomBase* GetAtom(const KxUnaryPredicate<KxAtomBase>& pred) const {
    return Refused("KxMolBase::GetAtom()") ? nullptr : m_graph->GetAtom(pred);
  }
  KxBondBase* GetBond(const KxAtomBase* a, const KxAtomBase* b) const {
    return Refused("KxMolBase::GetBond()") ? nullptr : m_graph->GetBond(a, b);
  }
  KxBondBase* GetBond(const KxUnaryPredicate<KxBondBase>& pred) const {
    return Refused("KxMolBase::GetBond()") ? nullptr : m_graph->GetBond(pred);
  }

  KxAtomBase* NewAtom(unsigned atomicNum) {
    return Refused("KxMolBase::NewAtom()") ? nullptr : m_graph->NewAtom(atomicNum);
  }
  KxAtomBase* NewAtom(const KxAtomBase& src) { return Refused("KxMolBase::NewAtom()") ? nullptr : m_graph->NewAtom(src); }
  // A hint: a compact molecule has no lists to make room in.
  void ReserveAtoms(unsigned count) {
    if (m_graph) m_graph->ReserveAtoms(count);
  }
  KxBondBase* NewBond(KxAtomBase* bgn, KxAtomBase* end, unsigned order) {
    return Refused("KxMolBase::NewBond()") ? nullptr : m_graph->NewBond(bgn, end, order);
  }
  bool DeleteAtom(KxAtomBase* atom) { return !Refused("KxMolBase::DeleteAtom()") && m_graph->DeleteAtom(atom); }
  bool DeleteBond(KxBondBase* bond) { return !Refused("KxMolBase::DeleteBond()") && m_graph->DeleteBond(bond); }
  bool Sweep() { return !Refused("KxMolBase::Sweep()") && m_graph->Sweep(); }
  bool OrderAtoms(const std::vector<KxAtomBase*>& order) {
    return !Refused("KxMolBase::OrderAtoms()") && m_graph->OrderAtoms(order);
  }
  bool OrderBonds(const std::vector<KxBondBase*>& order) {
    return !Refused("KxMolBase::OrderBonds()") && m_graph->OrderBonds(order);
  }

  KxIterBase<KxAtomBase>* GetAtoms() const {
    if (Refused("KxMolBase::GetAtoms()")) return new KxSystem::KxEmptyIter<KxAtomBase>();
    return m_graph->GetAtoms();
  }
  KxIterBase<KxAtomBase>* GetAtoms(const KxUnaryPredicate<KxAtomBase>& pred) const {
    if (Refused("KxMolBase::GetAtoms()")) return new KxSystem::KxEmptyIter<KxAtomBase>();
    return m_graph->GetAtoms(pred);
  }
  KxIterBase<KxBondBase>* GetBonds() const {
    if (Refused("KxMolBase::GetBonds()")) return new KxSystem::KxEmptyIter<KxBondBase>();
    return m_graph->GetBonds();
  }
  KxIterBase<KxBondBase>* GetBonds(const KxUnaryPredicate<KxBondBase>& pred) const {
    if (Refused("KxMolBase::GetBonds()")) return new KxSystem::KxEmptyIter<KxBondBase>();
    return m_graph->GetBonds(pred);
  }

 protected:
  KxMolBase* m_owner;
  std::unique_ptr<Storage> m_graph;
  // The molecule's stamp while it has no storage to keep one.
  KxSystem::KxChangeStamp m_compactStamp;
};

}  // namespace KxChem
