/*
 * Implements a bond record that packs its type and order into two bytes and belongs to two linked
 * lists, one for each end atom. An atom keeps the index of its first bond, and the bond keeps, per
 * end, the index of the next one. SetBgn and SetEnd test the atom in AttachChecked before Attach
 * links it. The bond stores no molecule pointer and reaches its parent through an attached atom.
 */
#include "chem/model/mini_bond.h"

#include <utility>

#include "chem/model/mini_mol.h"
#include "chem/model/model_tags.h"
#include "chem/model/perception_flags.h"
#include "system/error_handler.h"

namespace KxChem {

KxMiniBond::KxMiniBond(const KxMiniBond& other)
    : KxBondBase(other), m_index(other.m_index), m_type(other.m_type), m_order(other.m_order) {}

void KxMiniBond::Clear() {
  KxBase::Clear();
  m_type = m_order = 0;
}

bool KxMiniBond::Copy(const KxBondBase& src) {
  if (&src == this) return true;
  KxBase::operator=(src);
  // An aromatic bond of integer type 5 becomes 0x85: flag 0x80 plus value 5. Values above 127 lose
  // their high bits.
  m_type = static_cast<uint8_t>((src.IsAromatic() ? kFlagBit : 0) | (unsigned(src.GetIntType()) & kValueBits));
  m_order = static_cast<uint8_t>((src.IsInRing() ? kFlagBit : 0) | (src.GetOrder() & kValueBits));
  // Another mini bond keeps its type text in the generic data assigned above, so only other
  // classes need the calls below.
  if (src.GetClassId() == KxClassId) return true;
  if (const char* t = src.GetType(); t && *t) SetType(t);
  if (src.IsChiral()) SetChiral(true);
  return true;
}

bool KxMiniBond::SetInRing(bool inRing) {
  m_order = static_cast<uint8_t>(inRing ? m_order | kFlagBit : m_order & ~kFlagBit);
  return true;
}

bool KxMiniBond::SetAromatic(bool aromatic) {
  m_type = static_cast<uint8_t>(aromatic ? m_type | kFlagBit : m_type & ~kFlagBit);
  return true;
}

void KxMiniBond::Attach(KxMiniAtom* atom, KxMiniAtom*& end, int16_t& link) {
  // If the atom's first bond is 4 and this bond has index 7, the link becomes 4 and m_first
  // becomes 7. The index must therefore be final before this call.
  end = atom;
  link = atom->m_first;
  ++atom->m_degree;
  atom->m_first = static_cast<int16_t>(m_index);
}

bool KxMiniBond::AttachChecked(KxAtomBase* atom, bool bgn) {
  KxMiniAtom*& end = bgn ? m_bgn : m_end;
  int16_t& link = bgn ? m_bgnLink : m_endLink;
  if (!atom || end || !atom->GetParent()) return false;
  if (link != -1) {
    KxSystem::KxWarning(bgn ? "Bond already has valid begin atom" : "Bond already has valid end atom");
    return false;
  }
  // The links are indices into the storage of one molecule: both records must be the ones it
  // holds at their indices, or the lists would run through another molecule's bonds.
  if (atom->GetClassId() != KxMiniAtom::KxClassId) return false;
  auto* mini = static_cast<KxMiniAtom*>(atom);
  KxMiniMol* mol = mini->GetMiniParent();
  if (mol->Held(mini) != mini || mol->Held(this) != this) return false;
  // A bond linked twice into one list would make the walk skip part of it.
  if (mini == (bgn ? m_end : m_bgn)) return false;
  if (mini->GetDegree() >= KxMiniAtom::kMaxDegree) return false;
  Attach(mini, end, link);
  return true;
}

bool KxMiniBond::SetBgn(KxAtomBase* atom) { return AttachChecked(atom, true); }

bool KxMiniBond::SetEnd(KxAtomBase* atom) { return AttachChecked(atom, false); }

bool KxMiniBond::SetOrder(unsigned order) {
  // The first order given to a fresh bond keeps the aromaticity flag; setting one over a nonzero
  // byte drops it, even when the order is the same.
  if (m_order != 0)
    if (KxMolBase* parent = GetParent()) parent->SetPerceived(KxPerceivedAromaticity, false);
  const uint8_t stored = static_cast<uint8_t>((m_order & kFlagBit) | (order & kValueBits));
  if (stored != m_order)
    if (KxMolBase* parent = GetParent()) parent->NoteChange();
  m_order = stored;
  return true;
}

bool KxMiniBond::SetIntType(int type) {
  m_type = static_cast<uint8_t>((m_type & kFlagBit) | (unsigned(type) & kValueBits));
  return true;
}

bool KxMiniBond::SetType(const char* type) {
  SetData<std::string>(KxTagBondType, std::string(type ? type : ""));
  return true;
}

const char* KxMiniBond::GetType() const { return GetData<std::string>(KxTagBondType).c_str(); }

KxMolBase* KxMiniBond::GetParent() const {
  // Either end will do, since both belong to one molecule; an unattached bond has no parent.
  if (m_bgn) return m_bgn->GetParent();
  return m_end ? m_end->GetParent() : nullptr;
}

bool KxMiniBond::SwapEnds() {
  std::swap(m_bgn, m_end);
  std::swap(m_bgnLink, m_endLink);
  return true;
}

}  // namespace KxChem
