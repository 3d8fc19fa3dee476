// The bond of the default molecule: ends, order and flags in a record, the rest as generic data.
#pragma once

#include <cstdint>
#include <string>

#include "chem/model/bond_base.h"

namespace KxChem {

// Storage and behaviour shared by the default bond and the query bond.
class KxBondBaseImpl {
 public:
  // The order given here notes no change on the parent: the molecule making the bond notes it.
  KxBondBaseImpl(KxBondBase* self, KxMolBase* parent, KxAtomBase* bgn, KxAtomBase* end,
                 unsigned idx, unsigned order = 0)
      : m_self(self), m_parent(parent), m_bgn(bgn), m_end(end), m_index(idx), m_order(order) {}
  // Copy of a bond of the same class, for CreateCopy: generic data are already in self.
  KxBondBaseImpl(KxBondBase* self, const KxBondBaseImpl& src)
      : m_self(self), m_parent(src.m_parent), m_bgn(src.m_bgn), m_end(src.m_end), m_index(src.m_index),
        m_intType(src.m_intType), m_order(src.m_order), m_aromatic(src.m_aromatic),
        m_inRing(src.m_inRing) {}

  // True when src is built on this storage (a default or a query bond): its type text and
  // chirality then travel with the generic data.
  static bool SameStorage(const KxBondBase& src);

  void Clear();
  bool Copy(const KxBondBase& src, bool sameStorage);
  bool SetInRing(bool inRing);
  bool SetAromatic(bool aromatic);
  bool SetBgn(KxAtomBase* atom);
  bool SetEnd(KxAtomBase* atom);
  bool SetOrder(unsigned order);
  bool SetIntType(int type);
  bool SetType(const char* type);
  bool SetIdx(unsigned idx);
  unsigned GetIdx() const { return m_index; }
  KxAtomBase* GetBgn() const { return m_bgn; }
  KxAtomBase* GetEnd() const { return m_end; }
  unsigned GetOrder() const { return m_order; }
  int GetIntType() const { return m_intType; }
  const char* GetType() const;
  KxMolBase* GetParent() const { return m_parent; }
  KxAtomBase* GetNbr(const KxAtomBase* atom) const {
    return atom == m_bgn ? m_end : atom == m_end ? m_bgn : nullptr;
  }
  bool IsDeleted() const;
  bool IsInRing() const { return m_inRing != 0; }
  bool IsAromatic() const { return m_aromatic != 0; }
  bool SwapEnds();

 private:
  bool SetOneEnd(KxAtomBase*& slot, KxAtomBase* atom);

  KxBondBase* m_self;
  KxMolBase* m_parent;
  KxAtomBase* m_bgn;
  KxAtomBase* m_end;
  uint32_t m_index;
  int32_t m_intType = 0;
  uint32_t m_order = 0;
  uint8_t m_aromatic = 0;
  uint8_t m_inRing = 0;
};

// Type-name text of each bond template instance, the source of its class id.
template <class Part>
struct KxBondTmpltId;
template <>
struct KxBondTmpltId<KxBondBaseImpl> {
  static constexpr const char* text = "class KxChem::KxBondTmplt<class KxChem::KxBondBaseImpl>";
};

// The bond interface answered by a storage part: the forwarding that the default bond and the
// query bond share. Base is KxBondBase or an interface derived from it.
template <class Base, class Part>
class KxBondForwarder : public Base {
 public:
  KxBondForwarder& operator=(const KxBondForwarder&) = delete;

  void Clear() override {
    m_part.Clear();
    this->KxBase::Clear();
  }
  bool Sweep() override { return true; }
  bool SetInRing(bool inRing) override { return m_part.SetInRing(inRing); }
  bool SetAromatic(bool aromatic) override { return m_part.SetAromatic(aromatic); }
  bool SetBgn(KxAtomBase* atom) override { return m_part.SetBgn(atom); }
  bool SetEnd(KxAtomBase* atom) override { return m_part.SetEnd(atom); }
  bool SetOrder(unsigned order) override { return m_part.SetOrder(order); }
  bool SetIntType(int type) override { return m_part.SetIntType(type); }
  bool SetType(const std::string& type) override { return m_part.SetType(type.c_str()); }
  bool SetType(const char* type) override { return m_part.SetType(type); }
  bool SetIdx(unsigned idx) override { return m_part.SetIdx(idx); }
  unsigned GetIdx() const override { return m_part.GetIdx(); }
  KxAtomBase* GetBgn() const override { return m_part.GetBgn(); }
  KxAtomBase* GetEnd() const override { return m_part.GetEnd(); }
  unsigned GetOrder() const override { return m_part.GetOrder(); }
  int GetIntType() const override { return m_part.GetIntType(); }
  const char* GetType() const override { return m_part.GetType(); }
  KxMolBase* GetParent() const override { return m_part.GetParent(); }
  KxAtomBase* GetNbr(const KxAtomBase* atom) const override { return m_part.GetNbr(atom); }
  bool IsDeleted() const override { return m_part.IsDeleted(); }
  bool IsInRing() const override { return m_part.IsInRing(); }
  bool IsAromatic() const override { return m_part.IsAromatic(); }
  bool SwapEnds() override { return m_part.SwapEnds(); }

  const Part& GetPart() const { return m_part; }

 protected:
  KxBondForwarder(KxMolBase* parent, KxAtomBase* bgn, KxAtomBase* end, unsigned idx, unsigned order = 0)
      : m_part(this, parent, bgn, end, idx, order) {}
  KxBondForwarder(const KxBondForwarder& src) : Base(src), m_part(this, src.m_part) {}

  Part m_part;
};

template <class Part>
class KxBondTmplt final : public KxBondForwarder<KxBondBase, Part> {
  using Forwarder = KxBondForwarder<KxBondBase, Part>;

 public:
  using KxSelf = KxBondTmplt;
  static constexpr const char* KxTypeText = KxBondTmpltId<Part>::text;
  static constexpr uint64_t KxClassId = KxSystem::KxFnv1a64(KxTypeText);

  KxBondTmplt(KxMolBase* parent, KxAtomBase* bgn, KxAtomBase* end, unsigned idx, unsigned order = 0)
      : Forwarder(parent, bgn, end, idx, order) {}
  KxBondTmplt(const KxBondTmplt& src) = default;

  uint64_t GetClassId() const override { return KxClassId; }
  bool IsA(uint64_t id) const override { return id == KxClassId || KxBondBase::IsA(id); }
  KxBondTmplt* CreateCopy() const override { return new KxBondTmplt(*this); }
  bool Copy(const KxBondBase& src) override { return this->m_part.Copy(src, Part::SameStorage(src)); }
};

using KxDefaultBond = KxBondTmplt<KxBondBaseImpl>;

extern template class KxBondForwarder<KxBondBase, KxBondBaseImpl>;
extern template class KxBondTmplt<KxBondBaseImpl>;

}  // namespace KxChem
