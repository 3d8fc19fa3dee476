// The bond record of a mini molecule, which also carries the links of its two atoms' bond
// lists, and the iterators that walk one atom's list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chem/model/bond_base.h"
#include "chem/model/mini_atom.h"
#include "system/cell_alloc.h"
#include "system/unary_function.h"

namespace KxChem {

class KxMiniBond final : public KxBondBase {
  KX_CLASS_IDENTITY(KxMiniBond, KxBondBase, "KxChem::KxMiniBond")
  KX_CELL_ALLOCATED(KxMiniBond, 40)

 public:
  // The order byte of a deleted bond, which also has no atoms.
  static constexpr uint8_t kDeletedOrderByte = 0xFF;

  KxMiniBond() = default;
  // Generic data, index, type and order bytes; no atoms and no links.
  KxMiniBond(const KxMiniBond& other);
  KxMiniBond& operator=(const KxMiniBond&) = delete;
  ~KxMiniBond() override = default;

  // Removes the generic data and the type and order bytes. Atoms, links and index stay: the
  // atoms' lists run through this bond, and cutting it out of them would corrupt the lists.
  void Clear() override;
  KxMiniBond* CreateCopy() const override { return new KxMiniBond(*this); }
  // Properties and generic data of any bond; atoms, index and links are not touched.
  bool Copy(const KxBondBase& src) override;
  bool Sweep() override { return true; }
  bool SetInRing(bool inRing) override;
  bool SetAromatic(bool aromatic) override;
  // Attach the bond to an atom of the molecule that holds the bond, at the front of the atom's
  // list. Refused (false) for a null atom, an atom without parent, an end already set, the atom
  // already at the other end, an atom or bond its molecule does not hold, or a full atom.
  bool SetBgn(KxAtomBase* atom) override;
  bool SetEnd(KxAtomBase* atom) override;
  bool SetOrder(unsigned order) override;
  bool SetIntType(int type) override;
  bool SetType(const std::string& type) override { return SetType(type.c_str()); }
  bool SetType(const char* type) override;
  bool SetIdx(unsigned idx) override {
    m_index = static_cast<uint16_t>(idx);
    return true;
  }
  unsigned GetIdx() const override { return m_index; }
  KxAtomBase* GetBgn() const override { return m_bgn; }
  KxAtomBase* GetEnd() const override { return m_end; }
  unsigned GetOrder() const override { return m_order & kValueBits; }
  int GetIntType() const override { return m_type & kValueBits; }
  const char* GetType() const override;
  KxMolBase* GetParent() const override;
  KxAtomBase* GetNbr(const KxAtomBase* atom) const override { return Nbr(atom); }
  bool IsDeleted() const override { return !m_bgn && !m_end && m_order == kDeletedOrderByte; }
  bool IsInRing() const override { return (m_order & kFlagBit) != 0; }
  bool IsAromatic() const override { return (m_type & kFlagBit) != 0; }
  // The two atoms' lists stay intact: each link goes with its atom.
  bool SwapEnds() override;

  KxMiniAtom* Nbr(const KxAtomBase* atom) const {
    return atom == m_bgn ? m_end : atom == m_end ? m_bgn : nullptr;
  }
  // The next bond of atom's list after this one, -1 at the end.
  int16_t NextLink(const KxAtomBase* atom) const { return atom == m_bgn ? m_bgnLink : m_endLink; }

 private:
  friend class KxMiniAtom;
  friend class KxMiniMol;

  static constexpr uint8_t kValueBits = 0x7F;
  static constexpr uint8_t kFlagBit = 0x80;

  // Puts this bond at the front of atom's list through the link of one end; the molecule
  // calls it for records it is still building.
  void Attach(KxMiniAtom* atom, KxMiniAtom*& end, int16_t& link);
  bool AttachChecked(KxAtomBase* atom, bool bgn);
  // The link by which atom's list continues past this bond.
  int16_t& LinkOf(const KxMiniAtom* atom) { return atom == m_bgn ? m_bgnLink : m_endLink; }

  KxMiniAtom* m_bgn = nullptr;
  KxMiniAtom* m_end = nullptr;
  uint16_t m_index = 0;
  // Bits 0-6 the integer bond type, bit 7 aromatic.
  uint8_t m_type = 0;
  // Bits 0-6 the bond order, bit 7 in a ring.
  uint8_t m_order = 0;
  int16_t m_bgnLink = -1;
  int16_t m_endLink = -1;
};

static_assert(sizeof(KxMiniBond) == 40, "a mini bond fills one 40-byte cell");

// The bonds of one mini atom in list order. E is KxMiniBond over a compressed molecule's value
// array, KxMiniBond* over an uncompressed molecule's pointer array; the array is borrowed.
template <class E>
class KxMiniAtomBondIter final : public KxIterBase<KxBondBase> {
  KX_CELL_ALLOCATED(KxMiniAtomBondIter, KxSystem::KxIterCellFor(sizeof(KxMiniAtomBondIter)))

 public:
  KxMiniAtomBondIter(const KxMiniAtom* atom, const std::vector<E>* bonds)
      : m_atom(atom), m_bonds(bonds), m_current(atom->GetFirstLink()) {}

  KxIterBase<KxBondBase>* CreateCopy() const override { return new KxMiniAtomBondIter(*this); }
  KxIterBase<KxBondBase>& Next() override {
    if (IsValid()) m_current = At(m_current)->NextLink(m_atom);
    return *this;
  }
  // From past the end this reaches the last bond, as the list walk finds it.
  KxIterBase<KxBondBase>& Prev() override {
    m_current = m_current == m_atom->GetFirstLink() ? int16_t(-1) : Before(m_current);
    return *this;
  }
  KxIterBase<KxBondBase>& StepForward(unsigned n) override {
    while (n-- && IsValid()) Next();
    return *this;
  }
  KxIterBase<KxBondBase>& StepBackward(unsigned n) override {
    while (n-- && IsValid()) Prev();
    return *this;
  }
  KxIterBase<KxBondBase>& ToFirst() override {
    m_current = m_atom->GetFirstLink();
    return *this;
  }
  KxIterBase<KxBondBase>& ToLast() override {
    m_current = m_atom->GetFirstLink() == -1 ? int16_t(-1) : Before(-1);
    return *this;
  }
  KxBondBase& operator*() const override { return *At(m_current); }
  KxBondBase* operator->() const override { return At(m_current); }
  // The neighbour iterator asks for every bond through here: one call, not two.
  KxBondBase* Target() const override { return At(m_current); }
  bool IsValid() const override { return m_current >= 0 && size_t(m_current) < m_bonds->size(); }

 private:
  KxMiniAtomBondIter(const KxMiniAtomBondIter&) = default;

  static const KxMiniBond* Record(const KxMiniBond& b) { return &b; }
  static const KxMiniBond* Record(const KxMiniBond* b) { return b; }
  KxMiniBond* At(int16_t k) const { return const_cast<KxMiniBond*>(Record((*m_bonds)[size_t(k)])); }
  // The bond whose link on this atom's side is k (-1: the last bond), -1 when there is none.
  // The walk is bounded by the degree, so a damaged list cannot make it loop.
  int16_t Before(int16_t k) const {
    int16_t j = m_atom->GetFirstLink();
    for (unsigned steps = 0; j >= 0 && size_t(j) < m_bonds->size() && steps <= m_atom->GetDegree(); ++steps) {
      const int16_t next = At(j)->NextLink(m_atom);
      if (next == k) return j;
      j = next;
    }
    return -1;
  }

  const KxMiniAtom* m_atom;
  const std::vector<E>* m_bonds;
  int16_t m_current;
};

// Maps a bond of a mini atom's list to the atom at its other end.
class GetMiniAtomNbr final : public KxSystem::KxUnaryFunction<KxBondBase*, KxAtomBase*, 1, 1> {
  KX_CELL_ALLOCATED(GetMiniAtomNbr, 16)

 public:
  explicit GetMiniAtomNbr(const KxMiniAtom* atom) : m_atom(atom) {}
  // The bonds come from a KxMiniAtomBondIter, so they are mini bonds.
  KxAtomBase* operator()(KxBondBase* const& bond) const override {
    return static_cast<const KxMiniBond*>(bond)->Nbr(m_atom);
  }
  GetMiniAtomNbr* CreateCopy() const override { return new GetMiniAtomNbr(*this); }

 private:
  const KxMiniAtom* m_atom;
};

}  // namespace KxChem
