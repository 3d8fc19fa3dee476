// The atom record of a mini molecule: a 16-bit index, packed bytes for the common properties,
// generic data for the rare ones, and no bond list of its own: an atom's bonds are a linked list
// threaded through the bond records by 16-bit bond index, newest bond first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chem/model/atom_base.h"
#include "system/cell_alloc.h"

namespace KxChem {

class KxMiniBond;
class KxMiniMol;

class KxMiniAtom final : public KxAtomBase {
  KX_CLASS_IDENTITY(KxMiniAtom, KxAtomBase, "KxChem::KxMiniAtom")
  KX_CELL_ALLOCATED(KxMiniAtom, 32)

 public:
  // The formal charge is a signed 6-bit field.
  static constexpr int kMaxCharge = 31;
  // The degree is an 8-bit field.
  static constexpr unsigned kMaxDegree = 255;

  KxMiniAtom() = default;
  // Generic data, parent, index and properties. The copy is in no bond list, so its degree is 0.
  KxMiniAtom(const KxMiniAtom& other);
  KxMiniAtom& operator=(const KxMiniAtom&) = delete;
  ~KxMiniAtom() override = default;

  // Removes the generic data and the properties. The bond list, degree, parent and index stay:
  // the molecule's bonds still name this atom, and cutting it off them would corrupt the lists.
  void Clear() override;
  KxMiniAtom* CreateCopy() const override { return new KxMiniAtom(*this); }
  // Properties and generic data of any atom; parent, index and bonds are not touched.
  bool Copy(const KxAtomBase& src) override;
  bool Sweep() override { return true; }
  // Bonds join an atom's list only through the bond's SetBgn and SetEnd: both report a
  // programming error.
  bool AddBond(KxBondBase* bond) override;
  bool RemoveBond(KxBondBase* bond) override;
  bool IsDeleted() const override { return m_parent == nullptr; }
  bool SetHyb(unsigned hyb) override;
  bool SetAtomicNum(unsigned num) override;
  bool SetIsotope(unsigned mass) override;
  // False, with no change, outside -31 to 31; the aromatic and ring bits are kept.
  bool SetFormalCharge(int charge) override;
  bool SetPartialCharge(double charge) override { return SetPartialCharge(static_cast<float>(charge)); }
  bool SetPartialCharge(float charge) override;
  bool SetIntType(int type) override;
  bool SetType(const char* type) override;
  bool SetType(const std::string& type) override { return SetType(type.c_str()); }
  bool SetName(const char* name) override;
  bool SetName(const std::string& name) override { return SetName(name.c_str()); }
  bool SetImplicitHCount(unsigned count) override;
  bool SetIdx(unsigned idx) override {
    m_index = static_cast<uint16_t>(idx);
    return true;
  }
  bool SetMapIdx(unsigned idx) override;
  bool SetSymmetryClass(unsigned cls) override;
  bool SetAromatic(bool aromatic) override;
  bool SetInRing(bool inRing) override;
  int GetFormalCharge() const override;
  double GetPartialCharge() const override;
  unsigned GetIdx() const override { return m_index; }
  unsigned GetMapIdx() const override;
  unsigned GetAtomicNum() const override { return m_atomicNum; }
  unsigned GetIsotope() const override;
  unsigned GetHyb() const override;
  unsigned GetImplicitHCount() const override { return m_implicitH; }
  unsigned GetSymmetryClass() const override;
  int GetIntType() const override;
  const char* GetType() const override;
  KxMolBase* GetParent() const override;
  const char* GetName() const override;
  unsigned GetDegree() const override { return m_degree; }
  bool IsAromatic() const override { return (m_flags & kAromaticBit) != 0; }
  bool IsInRing() const override { return (m_flags & kRingBit) != 0; }
  bool OrderBonds(const std::vector<KxBondBase*>&) override { return false; }
  KxIterBase<KxAtomBase>* GetAtoms(const KxUnaryPredicate<KxAtomBase>& pred) const override;
  KxIterBase<KxAtomBase>* GetAtoms() const override;
  KxIterBase<KxBondBase>* GetBonds(const KxUnaryPredicate<KxBondBase>& pred) const override;
  // The bonds in list order, newest first.
  KxIterBase<KxBondBase>* GetBonds() const override;

  // The list head: index of the newest bond, -1 for none.
  int16_t GetFirstLink() const { return m_first; }
  KxMiniMol* GetMiniParent() const { return m_parent; }

 private:
  friend class KxMiniBond;
  friend class KxMiniMol;

  static constexpr uint8_t kAromaticBit = 1;
  static constexpr uint8_t kRingBit = 2;
  static constexpr uint8_t kChargeBits = 0xFC;

  void ClearParentAromaticity() const;
  void NoteParentChange() const;
  // Takes bond k out of this atom's list; r is k's link on this atom's side. The degree must
  // already be lowered: the walk takes at most that many steps.
  void Unlink(int16_t k, int16_t r, const std::vector<KxMiniBond*>& bonds);

  KxMiniMol* m_parent = nullptr;
  uint16_t m_index = 0;
  int16_t m_first = -1;
  uint8_t m_atomicNum = 0;
  uint8_t m_implicitH = 0;
  uint8_t m_degree = 0;
  // Bit 0 aromatic, bit 1 in ring, bits 2-7 the formal charge.
  uint8_t m_flags = 0;
};

static_assert(sizeof(KxMiniAtom) == 32, "a mini atom fills one 32-byte cell");

}  // namespace KxChem
