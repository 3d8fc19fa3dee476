// The atom of the default molecule: a small record for hot properties, generic data for the rest.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chem/model/atom_base.h"
#include "chem/model/bond_list.h"

namespace KxChem {

// Storage and behaviour shared by the default atom and the query atom.
class KxAtomBaseImpl {
 public:
  // The atom the part belongs to is given to each operation that needs it: the part lies inside
  // the atom, and a pointer back would cost every atom 8 bytes.
  KxAtomBaseImpl(KxMolBase* parent, unsigned idx);
  // True when src is built on this storage (a default or a query atom): its name, types,
  // partial charge and chirality then travel with the generic data, and an atom of another
  // class has them set from its getters.
  static bool SameStorage(const KxAtomBase& src);
  // Copy of any atom: properties from its getters, generic data already copied into self.
  KxAtomBaseImpl(KxAtomBase* self, KxMolBase* parent, const KxAtomBase& src, bool sameStorage);

  void Clear();
  bool Copy(KxAtomBase* self, const KxAtomBase& src, bool sameStorage);
  bool Sweep();
  bool AddBond(KxBondBase* bond);
  bool RemoveBond(KxBondBase* bond);
  bool IsDeleted(const KxAtomBase* self) const;
  bool SetHyb(unsigned hyb);
  bool SetAtomicNum(unsigned num);
  bool SetIsotope(unsigned mass);
  bool SetFormalCharge(int charge);
  bool SetPartialCharge(KxAtomBase* self, float charge);
  bool SetIntType(KxAtomBase* self, int type);
  bool SetType(KxAtomBase* self, const char* type);
  bool SetName(KxAtomBase* self, const char* name);
  bool SetImplicitHCount(unsigned count);
  bool SetIdx(unsigned idx);
  bool SetMapIdx(unsigned idx);
  bool SetSymmetryClass(unsigned cls);
  bool SetAromatic(bool aromatic);
  bool SetInRing(bool inRing);
  int GetFormalCharge() const { return m_charge; }
  double GetPartialCharge(const KxAtomBase* self) const;
  unsigned GetIdx() const { return m_index; }
  unsigned GetMapIdx() const { return m_mapIdx; }
  unsigned GetAtomicNum() const { return m_atomicNum; }
  unsigned GetIsotope() const { return m_isotope; }
  unsigned GetHyb() const { return m_hyb; }
  unsigned GetImplicitHCount() const { return m_implicitH; }
  unsigned GetSymmetryClass() const { return m_symClass; }
  int GetIntType(const KxAtomBase* self) const;
  const char* GetType(const KxAtomBase* self) const;
  KxMolBase* GetParent() const { return m_parent; }
  const char* GetName(const KxAtomBase* self) const;
  unsigned GetValence() const;
  unsigned GetTotalDegree() const;
  unsigned GetExplicitValence() const;
  unsigned GetDegree() const;
  unsigned GetExplicitHCount(const KxAtomBase* self) const;
  unsigned GetHvyDegree(const KxAtomBase* self) const;
  KxBondBase* GetBond(const KxAtomBase* self, const KxAtomBase* nbr) const;
  bool IsAromatic() const { return m_bonds.Flag(kAromaticFlag); }
  bool IsInRing() const { return m_bonds.Flag(kInRingFlag); }
  bool IsConnected(const KxAtomBase* self, const KxAtomBase* nbr) const;
  bool OrderBonds(const std::vector<KxBondBase*>& order);
  KxIterBase<KxAtomBase>* GetAtoms(KxAtomBase* self, const KxUnaryPredicate<KxAtomBase>& pred) const;
  KxIterBase<KxAtomBase>* GetAtoms(KxAtomBase* self) const;
  KxIterBase<KxBondBase>* GetBonds(const KxUnaryPredicate<KxBondBase>& pred) const;
  KxIterBase<KxBondBase>* GetBonds() const;

  // The raw bond list, deleted bonds included while removals are pending.
  const KxBondList& BondList() const { return m_bonds; }
  // A molecule's atoms draw their bond lists from the molecule, before their first bond.
  void DrawBondListFrom(KxBondListPool* pool) { m_bonds.DrawFrom(pool); }

 private:
  static constexpr unsigned kAromaticFlag = 0, kInRingFlag = 1;

  void TakeProperties(KxAtomBase* self, const KxAtomBase& src, bool sameStorage);
  void ClearParentBits(unsigned bits) const;
  void NoteParentChange() const;
  // True for a bond the counting and iterating operations must pass over.
  bool Skipped(const KxBondBase* bond) const;

  // Also the count of bond removals not swept yet, and the aromatic (flag 0) and in-ring (flag
  // 1) flags: an atom is 56 bytes.
  KxBondList m_bonds;
  KxMolBase* m_parent;
  uint32_t m_index = 0;
  uint32_t m_mapIdx = 0;
  uint32_t m_symClass = 0;
  uint32_t m_atomicNum = 0;
  uint32_t m_isotope = 0;
  int16_t m_charge = 0;
  uint8_t m_implicitH = 0;
  uint8_t m_hyb = 0;
};

// Type-name text of each atom template instance, the source of its class id.
template <class Part>
struct KxAtomTmpltId;
template <>
struct KxAtomTmpltId<KxAtomBaseImpl> {
  static constexpr const char* text = "class KxChem::KxAtomTmplt<class KxChem::KxAtomBaseImpl>";
};

// The atom interface answered by a storage part: the forwarding that the default atom and the
// query atom share. Base is KxAtomBase or an interface derived from it.
template <class Base, class Part>
class KxAtomForwarder : public Base {
 public:
  KxAtomForwarder(const KxAtomForwarder&) = delete;
  KxAtomForwarder& operator=(const KxAtomForwarder&) = delete;

  void Clear() override {
    m_part.Clear();
    this->KxBase::Clear();
  }
  bool Sweep() override { return m_part.Sweep(); }
  bool AddBond(KxBondBase* bond) override { return m_part.AddBond(bond); }
  bool RemoveBond(KxBondBase* bond) override { return m_part.RemoveBond(bond); }
  bool IsDeleted() const override { return m_part.IsDeleted(this); }
  bool SetHyb(unsigned hyb) override { return m_part.SetHyb(hyb); }
  bool SetAtomicNum(unsigned num) override { return m_part.SetAtomicNum(num); }
  bool SetIsotope(unsigned mass) override { return m_part.SetIsotope(mass); }
  bool SetFormalCharge(int charge) override { return m_part.SetFormalCharge(charge); }
  bool SetPartialCharge(double charge) override {
    return m_part.SetPartialCharge(this, static_cast<float>(charge));
  }
  bool SetPartialCharge(float charge) override { return m_part.SetPartialCharge(this, charge); }
  bool SetIntType(int type) override { return m_part.SetIntType(this, type); }
  bool SetType(const char* type) override { return m_part.SetType(this, type); }
  bool SetType(const std::string& type) override { return m_part.SetType(this, type.c_str()); }
  bool SetName(const char* name) override { return m_part.SetName(this, name); }
  bool SetName(const std::string& name) override { return m_part.SetName(this, name.c_str()); }
  bool SetImplicitHCount(unsigned count) override { return m_part.SetImplicitHCount(count); }
  bool SetIdx(unsigned idx) override { return m_part.SetIdx(idx); }
  bool SetMapIdx(unsigned idx) override { return m_part.SetMapIdx(idx); }
  bool SetSymmetryClass(unsigned cls) override { return m_part.SetSymmetryClass(cls); }
  bool SetAromatic(bool aromatic) override { return m_part.SetAromatic(aromatic); }
  bool SetInRing(bool inRing) override { return m_part.SetInRing(inRing); }
  int GetFormalCharge() const override { return m_part.GetFormalCharge(); }
  double GetPartialCharge() const override { return m_part.GetPartialCharge(this); }
  unsigned GetIdx() const override { return m_part.GetIdx(); }
  unsigned GetMapIdx() const override { return m_part.GetMapIdx(); }
  unsigned GetAtomicNum() const override { return m_part.GetAtomicNum(); }
  unsigned GetIsotope() const override { return m_part.GetIsotope(); }
  unsigned GetHyb() const override { return m_part.GetHyb(); }
  unsigned GetImplicitHCount() const override { return m_part.GetImplicitHCount(); }
  unsigned GetSymmetryClass() const override { return m_part.GetSymmetryClass(); }
  int GetIntType() const override { return m_part.GetIntType(this); }
  const char* GetType() const override { return m_part.GetType(this); }
  KxMolBase* GetParent() const override { return m_part.GetParent(); }
  const char* GetName() const override { return m_part.GetName(this); }
  unsigned GetValence() const override { return m_part.GetValence(); }
  unsigned GetTotalDegree() const override { return m_part.GetTotalDegree(); }
  unsigned GetHvyDegree() const override { return m_part.GetHvyDegree(this); }
  unsigned GetExplicitValence() const override { return m_part.GetExplicitValence(); }
  unsigned GetDegree() const override { return m_part.GetDegree(); }
  unsigned GetExplicitHCount() const override { return m_part.GetExplicitHCount(this); }
  KxBondBase* GetBond(const KxAtomBase* nbr) const override { return m_part.GetBond(this, nbr); }
  bool IsHydrogen() const override { return m_part.GetAtomicNum() == 1; }
  bool IsAromatic() const override { return m_part.IsAromatic(); }
  bool IsInRing() const override { return m_part.IsInRing(); }
  bool IsConnected(const KxAtomBase* nbr) const override { return m_part.IsConnected(this, nbr); }
  bool OrderBonds(const std::vector<KxBondBase*>& order) override { return m_part.OrderBonds(order); }
  KxIterBase<KxAtomBase>* GetAtoms(const KxUnaryPredicate<KxAtomBase>& pred) const override {
    return m_part.GetAtoms(Self(), pred);
  }
  KxIterBase<KxAtomBase>* GetAtoms() const override { return m_part.GetAtoms(Self()); }
  KxIterBase<KxBondBase>* GetBonds(const KxUnaryPredicate<KxBondBase>& pred) const override {
    return m_part.GetBonds(pred);
  }
  KxIterBase<KxBondBase>* GetBonds() const override { return m_part.GetBonds(); }

  const Part& GetPart() const { return m_part; }
  void DrawBondListFrom(KxBondListPool* pool) { m_part.DrawBondListFrom(pool); }

 protected:
  KxAtomForwarder(KxMolBase* parent, unsigned idx) : m_part(parent, idx) {}
  // sameStorage: src keeps its properties the way Part does (KxAtomBaseImpl::SameStorage).
  // The generic data goes to a list drawn from entryLists (null: the heap).
  KxAtomForwarder(const KxAtomBase& src, KxMolBase* parent, bool sameStorage,
                  KxSystem::KxEntryListPool* entryLists)
      : Base(src, entryLists), m_part(this, parent, src, sameStorage) {}

  // The atom as the part's iterators hold it: they hand out non-const neighbours.
  KxAtomBase* Self() const { return const_cast<KxAtomForwarder*>(this); }

  Part m_part;
};

template <class Part>
class KxAtomTmplt final : public KxAtomForwarder<KxAtomBase, Part> {
  using Forwarder = KxAtomForwarder<KxAtomBase, Part>;

 public:
  using KxSelf = KxAtomTmplt;
  static constexpr const char* KxTypeText = KxAtomTmpltId<Part>::text;
  static constexpr uint64_t KxClassId = KxSystem::KxFnv1a64(KxTypeText);

  KxAtomTmplt(KxMolBase* parent, unsigned idx) : Forwarder(parent, idx) {}
  // The generic data goes to a list drawn from entryLists (null: the heap).
  KxAtomTmplt(const KxAtomBase& src, KxMolBase* parent, KxSystem::KxEntryListPool* entryLists = nullptr)
      : Forwarder(src, parent, Part::SameStorage(src), entryLists) {}

  uint64_t GetClassId() const override { return KxClassId; }
  bool IsA(uint64_t id) const override { return id == KxClassId || KxAtomBase::IsA(id); }
  KxAtomTmplt* CreateCopy() const override { return new KxAtomTmplt(*this, this->GetParent()); }
  bool Copy(const KxAtomBase& src) override { return this->m_part.Copy(this, src, Part::SameStorage(src)); }
};

using KxDefaultAtom = KxAtomTmplt<KxAtomBaseImpl>;

// The bonds of a default atom in its own order, as its bond iterator gives them, for walks over
// many atoms that fetch the bonds ahead; null for an atom of another class and while removals
// from its list are pending.
const KxBondList* KxFindBondList(const KxAtomBase& atom);

extern template class KxAtomForwarder<KxAtomBase, KxAtomBaseImpl>;
extern template class KxAtomTmplt<KxAtomBaseImpl>;

}  // namespace KxChem
