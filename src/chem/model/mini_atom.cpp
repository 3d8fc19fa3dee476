/*
 * Packs an atom's common properties into a few bytes and routes the rare ones through generic
 * data, where a getter reads the tag its setter wrote. Bonds are reached from the newest one's
 * index through the parent's bond records, so an atom without a parent lists none. Neighbours are
 * found by walking those bonds. Setters that can upset aromaticity withdraw the parent's perceived
 * flag, and some also report a change to the parent.
 */
#include "chem/model/mini_atom.h"

#include "chem/model/mini_bond.h"
#include "chem/model/mini_mol.h"
#include "chem/model/model_tags.h"
#include "chem/model/perception_flags.h"
#include "system/deref_iters.h"
#include "system/empty_iter.h"
#include "system/error_handler.h"
#include "system/pred_iters.h"

namespace KxChem {

// m_first and m_degree are left out and so take their defaults, -1 and 0: the bond records name
// the original atom, not this copy.
KxMiniAtom::KxMiniAtom(const KxMiniAtom& other)
    : KxAtomBase(other),
      m_parent(other.m_parent),
      m_index(other.m_index),
      m_atomicNum(other.m_atomicNum),
      m_implicitH(other.m_implicitH),
      m_flags(other.m_flags) {}

void KxMiniAtom::Clear() {
  KxBase::Clear();
  m_atomicNum = m_implicitH = m_flags = 0;
}

bool KxMiniAtom::Copy(const KxAtomBase& src) {
  if (&src == this) return true;
  KxBase::operator=(src);
  m_atomicNum = static_cast<uint8_t>(src.GetAtomicNum());
  m_implicitH = static_cast<uint8_t>(src.GetImplicitHCount());
  // A charge outside the field's range is refused here; the old charge then stays and Copy still
  // returns true.
  SetFormalCharge(src.GetFormalCharge());
  SetAromatic(src.IsAromatic());
  SetInRing(src.IsInRing());
  // A mini atom keeps its rare properties in generic data, which has been copied above.
  if (src.GetClassId() == KxClassId) return true;
  // Another class may keep these outside its generic data.
  if (unsigned v = src.GetMapIdx()) SetMapIdx(v);
  // Zero and empty values are skipped, so a default creates no tag; the getters give the same
  // result when the tag is absent.
  if (unsigned v = src.GetSymmetryClass()) SetSymmetryClass(v);
  if (unsigned v = src.GetHyb()) SetHyb(v);
  if (unsigned v = src.GetIsotope()) SetIsotope(v);
  if (double q = src.GetPartialCharge(); q != 0.0) SetPartialCharge(q);
  if (int t = src.GetIntType()) SetIntType(t);
  if (const char* t = src.GetType(); t && *t) SetType(t);
  if (const char* n = src.GetName(); n && *n) SetName(n);
  if (src.IsChiral()) SetChiral(true);
  NoteParentChange();
  return true;
}

bool KxMiniAtom::AddBond(KxBondBase*) {
  KxSystem::KxError("%s method is not implemented yet!", "KxMiniAtom::AddBond");
  return true;
}

bool KxMiniAtom::RemoveBond(KxBondBase*) {
  KxSystem::KxError("%s method is not implemented yet!", "KxMiniAtom::RemoveBond");
  return true;
}

// Does nothing without a parent, so the setters also work on loose atoms.
void KxMiniAtom::ClearParentAromaticity() const {
  if (m_parent) m_parent->SetPerceived(KxPerceivedAromaticity, false);
}

void KxMiniAtom::NoteParentChange() const {
  if (m_parent) m_parent->NoteChange();
}

bool KxMiniAtom::SetHyb(unsigned hyb) {
  SetData<int>(KxTagHyb, static_cast<int>(hyb));
  return true;
}

bool KxMiniAtom::SetAtomicNum(unsigned num) {
  // Giving a number to an atom that still has 0 leaves the parent's aromaticity alone; replacing a
  // number withdraws it.
  if (m_atomicNum != 0) ClearParentAromaticity();
  m_atomicNum = static_cast<uint8_t>(num);
  NoteParentChange();
  return true;
}

bool KxMiniAtom::SetIsotope(unsigned mass) {
  SetData<int>(KxTagIsotope, static_cast<int>(mass));
  return true;
}

bool KxMiniAtom::SetFormalCharge(int charge) {
  if (charge < -kMaxCharge || charge > kMaxCharge) return false;
  // The charge is stored in two's complement above the two flag bits: -1 becomes 0x3F, then 0xFC
  // after the shift. The mask keeps the flags.
  m_flags = static_cast<uint8_t>((m_flags & ~kChargeBits) | ((unsigned(charge) & 0x3Fu) << 2));
  return true;
}

bool KxMiniAtom::SetPartialCharge(float charge) {
  SetData<float>(KxTagPartialCharge, charge);
  return true;
}

bool KxMiniAtom::SetIntType(int type) {
  SetData<int>(KxTagIntType, type);
  return true;
}

bool KxMiniAtom::SetType(const char* type) {
  // Null is stored as empty text, because building a std::string from a null pointer is undefined.
  SetData<std::string>(KxTagAtomType, std::string(type ? type : ""));
  return true;
}

bool KxMiniAtom::SetName(const char* name) {
  SetSharedText(KxTagAtomName, name ? name : "");
  NoteParentChange();
  return true;
}

bool KxMiniAtom::SetImplicitHCount(unsigned count) {
  ClearParentAromaticity();
  m_implicitH = static_cast<uint8_t>(count);
  return true;
}

bool KxMiniAtom::SetMapIdx(unsigned idx) {
  SetData<int>(KxTagMapIdx, static_cast<int>(idx));
  return true;
}

bool KxMiniAtom::SetSymmetryClass(unsigned cls) {
  SetData<int>(KxTagSymmetryClass, static_cast<int>(cls));
  return true;
}

bool KxMiniAtom::SetAromatic(bool aromatic) {
  m_flags = static_cast<uint8_t>(aromatic ? m_flags | kAromaticBit : m_flags & ~kAromaticBit);
  return true;
}

bool KxMiniAtom::SetInRing(bool inRing) {
  m_flags = static_cast<uint8_t>(inRing ? m_flags | kRingBit : m_flags & ~kRingBit);
  return true;
}

int KxMiniAtom::GetFormalCharge() const {
  // Bit 0x20 is the sign of the six-bit field: -1 is held as 63, and 63 - 64 gives -1 again. The
  // largest charge, 31, has that bit clear and is returned as it is.
  const int field = m_flags >> 2;
  return field & 0x20 ? field - 64 : field;
}

// The value passes through float, so 0.1 does not come back as the exact double 0.1.
double KxMiniAtom::GetPartialCharge() const { return GetData<float>(KxTagPartialCharge); }

unsigned KxMiniAtom::GetMapIdx() const { return static_cast<unsigned>(GetData<int>(KxTagMapIdx)); }

unsigned KxMiniAtom::GetIsotope() const { return static_cast<unsigned>(GetData<int>(KxTagIsotope)); }

unsigned KxMiniAtom::GetHyb() const { return static_cast<unsigned>(GetData<int>(KxTagHyb)); }

unsigned KxMiniAtom::GetSymmetryClass() const { return static_cast<unsigned>(GetData<int>(KxTagSymmetryClass)); }

int KxMiniAtom::GetIntType() const { return GetData<int>(KxTagIntType); }

const char* KxMiniAtom::GetType() const { return GetData<std::string>(KxTagAtomType).c_str(); }

KxMolBase* KxMiniAtom::GetParent() const { return m_parent; }

const char* KxMiniAtom::GetName() const { return GetData<std::string>(KxTagAtomName).c_str(); }

KxIterBase<KxAtomBase>* KxMiniAtom::GetAtoms(const KxUnaryPredicate<KxAtomBase>& pred) const {
  return new KxSystem::KxPredIter<KxUnaryPredicate<KxAtomBase>>(GetAtoms(), pred);
}

KxIterBase<KxAtomBase>* KxMiniAtom::GetAtoms() const {
  if (m_degree == 0 || !m_parent) return new KxSystem::KxEmptyIter<KxAtomBase>();
  return new KxSystem::KxDerefPtrIter<GetMiniAtomNbr>(GetMiniAtomNbr(this), GetBonds());
}

KxIterBase<KxBondBase>* KxMiniAtom::GetBonds(const KxUnaryPredicate<KxBondBase>& pred) const {
  return new KxSystem::KxPredIter<KxUnaryPredicate<KxBondBase>>(GetBonds(), pred);
}

KxIterBase<KxBondBase>* KxMiniAtom::GetBonds() const {
  if (m_degree != 0 && m_parent) {
    // The parent holds its bonds either as values or as pointers, and the iterator type must
    // match. With neither storage present, control falls through to the empty iterator.
    if (KxMiniStorage<KxMiniBond>* values = m_parent->BondValues())
      return new KxMiniAtomBondIter<KxMiniBond>(this, &values->records);
    if (KxMiniStorage<KxMiniBond*>* pointers = m_parent->BondPointers())
      return new KxMiniAtomBondIter<KxMiniBond*>(this, &pointers->records);
  }
  return new KxSystem::KxEmptyIter<KxBondBase>();
}

// Makes whatever holds k, the head or another bond's link, hold k's successor r instead. With the
// list 2, 1, 0, removing k = 1 with r = 0 stops at bond 2 and sets its link to 0. If k is not
// found, nothing changes.
void KxMiniAtom::Unlink(int16_t k, int16_t r, const std::vector<KxMiniBond*>& bonds) {
  if (m_first == k) {
    m_first = r;
    return;
  }
  int16_t j = m_first;
  // With the degree lowered to n, at most n bonds stand before k, so n steps are enough; the limit
  // also ends a walk over a cyclic chain.
  for (unsigned steps = 0; j >= 0 && size_t(j) < bonds.size() && steps < m_degree; ++steps) {
    // A bond has a link for each of its atoms, and LinkOf picks this atom's side. The reference
    // lets the assignment below change the bond record itself.
    int16_t& link = bonds[size_t(j)]->LinkOf(this);
    if (link == k) {
      link = r;
      return;
    }
    j = link;
  }
}

}  // namespace KxChem
