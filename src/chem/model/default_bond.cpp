/*
 * Implements the stored record of a bond and the rules for changing it. Numbers and flags sit in
 * the record, while the type text and the deleted mark are generic data of the bond object,
 * reached through m_self. Setting an end or an order also tells the parent molecule what no longer
 * holds; Copy and Clear write the record directly and leave the perception flags alone.
 */
#include "chem/model/default_bond.h"

#include <utility>

#include "chem/model/model_tags.h"
#include "chem/model/mol_base.h"
#include "chem/model/perception_flags.h"
#include "chem/model/query_bond.h"

namespace KxChem {

bool KxBondBaseImpl::SameStorage(const KxBondBase& src) {
  const uint64_t id = src.GetClassId();
  return id == KxDefaultBond::KxClassId || id == KxDefaultQBond::KxClassId;
}

void KxBondBaseImpl::Clear() {
  // Ends, index and parent survive: the molecule still reaches the bond through them.
  m_intType = 0;
  m_order = 0;
  m_aromatic = m_inRing = 0;
}

// Ends, index and parent are not taken from src, so the bond keeps its place in its molecule.
bool KxBondBaseImpl::Copy(const KxBondBase& src, bool sameStorage) {
  if (&src == m_self) return true;
  *static_cast<KxBase*>(m_self) = src;
  m_intType = src.GetIntType();
  m_order = src.GetOrder();
  m_aromatic = src.IsAromatic();
  m_inRing = src.IsInRing();
  // A bond of another class may keep these in fields, so they are fetched through its getters;
  // with shared storage they came with the generic data above.
  if (!sameStorage) {
    SetType(src.GetType());
    m_self->SetChiral(src.IsChiral());
  }
  return true;
}

bool KxBondBaseImpl::SetInRing(bool inRing) {
  m_inRing = inRing;
  return true;
}

bool KxBondBaseImpl::SetAromatic(bool aromatic) {
  m_aromatic = aromatic;
  return true;
}

// Fills an empty end once. The atom must have the same parent as the bond, and it is told to list
// the bond, so both sides agree.
bool KxBondBaseImpl::SetOneEnd(KxAtomBase*& slot, KxAtomBase* atom) {
  if (!atom || slot) return false;
  if (!m_parent || atom->GetParent() != m_parent) return false;
  m_parent->SetPerceived(KxPerceivedAtomStereo | KxPerceivedBondStereo, false);
  slot = atom;
  atom->AddBond(m_self);
  return true;
}

bool KxBondBaseImpl::SetBgn(KxAtomBase* atom) { return SetOneEnd(m_bgn, atom); }

bool KxBondBaseImpl::SetEnd(KxAtomBase* atom) { return SetOneEnd(m_end, atom); }

bool KxBondBaseImpl::SetOrder(unsigned order) {
  // Going from 0 to 2 skips this step but still notes a change below; setting 2 again clears the
  // flags and notes none.
  if (m_order != 0 && m_parent)
    m_parent->SetPerceived(KxPerceivedAromaticity | KxPerceivedBondStereo, false);
  if (m_parent && order != m_order) m_parent->NoteChange();
  m_order = order;
  return true;
}

bool KxBondBaseImpl::SetIntType(int type) {
  m_intType = type;
  return true;
}

bool KxBondBaseImpl::SetType(const char* type) {
  m_self->SetData<std::string>(KxTagBondType, std::string(type ? type : ""));
  return true;
}

bool KxBondBaseImpl::SetIdx(unsigned idx) {
  m_index = idx;
  return true;
}

const char* KxBondBaseImpl::GetType() const {
  return m_self->GetData<std::string>(KxTagBondType).c_str();
}

bool KxBondBaseImpl::IsDeleted() const { return m_self->GetData<bool>(KxTagDeleted); }

bool KxBondBaseImpl::SwapEnds() {
  std::swap(m_bgn, m_end);
  return true;
}

template class KxBondForwarder<KxBondBase, KxBondBaseImpl>;
template class KxBondTmplt<KxBondBaseImpl>;

}  // namespace KxChem
