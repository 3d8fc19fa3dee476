/*
 * Keeps an atom's hot properties in small fields, and its name, types and partial charge in the
 * generic data of the enclosing atom, which is why many operations are handed self. The bond list
 * also carries two flags and a count of pending removals. Removing a bond only raises that count;
 * until Sweep drops the deleted entries, the counting and iterating operations step over them.
 * Some setters also clear perception bits on the parent molecule or report a change to it, and an
 * atom without a parent skips that step.
 */
#include "chem/model/default_atom.h"

#include <algorithm>

#include "chem/model/bond_base.h"
#include "chem/model/chem_predicates.h"
#include "chem/model/model_tags.h"
#include "chem/model/mol_base.h"
#include "chem/model/perception_flags.h"
#include "chem/model/query_atom.h"
#include "system/deref_iters.h"
#include "system/index_iters.h"
#include "system/nbr_atom_functor.h"
#include "system/pred_iters.h"
#include "system/predicates.h"

namespace KxChem {

using KxSystem::KxAnd;
using KxSystem::KxBase;
using KxSystem::KxDerefPtrIter;
using KxSystem::KxDerefVectorPtrIter;
using KxSystem::KxIterBase;
using KxSystem::KxPredIter;
using KxSystem::KxPredVectorPtrIter;
using KxSystem::KxUnaryPredicate;
using KxSystem::KxVectorPtrIter;

namespace {
// A hydrogen rarely carries more than one bond; everything else gets room for four. The room
// is made with the first bond, so that atoms read without bonds cost no list.
uint32_t BondRoom(unsigned atomicNum) { return atomicNum == 1 ? 1 : 4; }
}  // namespace

KxAtomBaseImpl::KxAtomBaseImpl(KxMolBase* parent, unsigned idx) : m_parent(parent), m_index(idx) {}

bool KxAtomBaseImpl::SameStorage(const KxAtomBase& src) {
  const uint64_t id = src.GetClassId();
  return id == KxDefaultAtom::KxClassId || id == KxDefaultQAtom::KxClassId;
}

// Takes the index of src as well, whereas Copy leaves the atom its own index and parent.
KxAtomBaseImpl::KxAtomBaseImpl(KxAtomBase* self, KxMolBase* parent, const KxAtomBase& src,
                               bool sameStorage)
    : m_parent(parent), m_index(src.GetIdx()) {
  TakeProperties(self, src, sameStorage);
}

// The fields are assigned directly and not through their setters, so taking over a charge or an
// atomic number clears no perception bits on the parent.
void KxAtomBaseImpl::TakeProperties(KxAtomBase* self, const KxAtomBase& src, bool sameStorage) {
  m_mapIdx = src.GetMapIdx();
  m_symClass = src.GetSymmetryClass();
  m_atomicNum = src.GetAtomicNum();
  m_isotope = src.GetIsotope();
  m_charge = static_cast<int16_t>(src.GetFormalCharge());
  m_implicitH = static_cast<uint8_t>(src.GetImplicitHCount());
  m_hyb = static_cast<uint8_t>(src.GetHyb());
  m_bonds.SetFlag(kAromaticFlag, src.IsAromatic());
  m_bonds.SetFlag(kInRingFlag, src.IsInRing());
  if (!sameStorage) {
    // Another class may keep these outside its generic data.
    SetPartialCharge(self, static_cast<float>(src.GetPartialCharge()));
    SetIntType(self, src.GetIntType());
    SetType(self, src.GetType());
    SetName(self, src.GetName());
    self->SetChiral(src.IsChiral());
  }
}

// Index and parent survive, so the atom keeps its place in the molecule. The forwarder clears the
// generic data after this.
void KxAtomBaseImpl::Clear() {
  m_mapIdx = m_symClass = m_atomicNum = m_isotope = 0;
  m_charge = 0;
  m_implicitH = m_hyb = 0;
  m_bonds.SetFlag(kAromaticFlag, false);
  m_bonds.SetFlag(kInRingFlag, false);
  m_bonds.SetPending(0);
  m_bonds.clear();
}

bool KxAtomBaseImpl::Copy(KxAtomBase* self, const KxAtomBase& src, bool sameStorage) {
  if (&src == self) return true;  // emptying our own bond list would cut us off the molecule
  *static_cast<KxBase*>(self) = src;
  // The bonds of src are not taken over: the atom ends up with an empty list, and its bonds have
  // to be added afresh.
  m_bonds.clear();
  m_bonds.SetPending(0);
  // Has to follow the assignment of the generic data, because for a source of another class it
  // writes the name, types and partial charge into that data.
  TakeProperties(self, src, sameStorage);
  NoteParentChange();
  return true;
}

bool KxAtomBaseImpl::Sweep() {
  if (m_bonds.Pending() == 0) return true;
  // Asks each bond whether it is deleted, so a removed bond must stay alive until the atoms that
  // list it have been swept.
  m_bonds.RemoveIf([](const KxBondBase* b) { return !b || b->IsDeleted(); });
  m_bonds.SetPending(0);
  return true;
}

bool KxAtomBaseImpl::AddBond(KxBondBase* bond) {
  // The room follows the atomic number held at this moment: a hydrogen asks for 1 entry, an atom
  // whose number is still 0 for 4.
  m_bonds.push_back(bond, BondRoom(m_atomicNum));
  return true;
}

// The entry stays in the list and is later recognised by the bond's own deleted state, so the
// caller must also mark the bond deleted. Otherwise GetDegree would leave it out while
// GetExplicitValence still added its order.
bool KxAtomBaseImpl::RemoveBond(KxBondBase*) {
  m_bonds.SetPending(m_bonds.Pending() + 1);
  return true;
}

bool KxAtomBaseImpl::IsDeleted(const KxAtomBase* self) const { return self->GetData<bool>(KxTagDeleted); }

bool KxAtomBaseImpl::SetHyb(unsigned hyb) {
  m_hyb = static_cast<uint8_t>(hyb);
  return true;
}

void KxAtomBaseImpl::ClearParentBits(unsigned bits) const {
  if (m_parent) m_parent->SetPerceived(bits, false);
}

void KxAtomBaseImpl::NoteParentChange() const {
  if (m_parent) m_parent->NoteChange();
}

bool KxAtomBaseImpl::SetAtomicNum(unsigned num) {
  // Going from 0 to an element counts as filling in a new atom and leaves the bits alone; changing
  // 6 to 7 clears all three.
  if (m_atomicNum != 0)
    ClearParentBits(KxPerceivedAromaticity | KxPerceivedChirality | KxPerceivedAtomStereo);
  m_atomicNum = num;
  NoteParentChange();
  return true;
}

bool KxAtomBaseImpl::SetIsotope(unsigned mass) {
  m_isotope = mass;
  return true;
}

bool KxAtomBaseImpl::SetFormalCharge(int charge) {
  ClearParentBits(KxPerceivedAromaticity);
  m_charge = static_cast<int16_t>(charge);
  return true;
}

bool KxAtomBaseImpl::SetPartialCharge(KxAtomBase* self, float charge) {
  self->SetData<float>(KxTagPartialCharge, charge);
  return true;
}

bool KxAtomBaseImpl::SetIntType(KxAtomBase* self, int type) {
  self->SetData<int>(KxTagIntType, type);
  return true;
}

bool KxAtomBaseImpl::SetType(KxAtomBase* self, const char* type) {
  return self->SetData<std::string>(KxTagAtomType, std::string(type ? type : ""));
}

bool KxAtomBaseImpl::SetName(KxAtomBase* self, const char* name) {
  self->SetSharedText(KxTagAtomName, name ? name : "");
  NoteParentChange();
  return true;
}

// The count is kept in 8 bits and must lie within 0 to 255.
bool KxAtomBaseImpl::SetImplicitHCount(unsigned count) {
  ClearParentBits(KxPerceivedAromaticity);
  m_implicitH = static_cast<uint8_t>(count);
  return true;
}

bool KxAtomBaseImpl::SetIdx(unsigned idx) {
  m_index = idx;
  return true;
}

bool KxAtomBaseImpl::SetMapIdx(unsigned idx) {
  m_mapIdx = idx;
  return true;
}

bool KxAtomBaseImpl::SetSymmetryClass(unsigned cls) {
  m_symClass = cls;
  return true;
}

// Unlike the charge and hydrogen count setters, this leaves the parent's aromaticity bit as it is.
bool KxAtomBaseImpl::SetAromatic(bool aromatic) {
  m_bonds.SetFlag(kAromaticFlag, aromatic);
  return true;
}

bool KxAtomBaseImpl::SetInRing(bool inRing) {
  m_bonds.SetFlag(kInRingFlag, inRing);
  return true;
}

double KxAtomBaseImpl::GetPartialCharge(const KxAtomBase* self) const {
  return self->GetData<float>(KxTagPartialCharge);
}

int KxAtomBaseImpl::GetIntType(const KxAtomBase* self) const { return self->GetData<int>(KxTagIntType); }

const char* KxAtomBaseImpl::GetType(const KxAtomBase* self) const {
  return self->GetData<std::string>(KxTagAtomType).c_str();
}

const char* KxAtomBaseImpl::GetName(const KxAtomBase* self) const {
  return self->GetData<std::string>(KxTagAtomName).c_str();
}

// The bond is looked at only while removals are pending, which spares the usual case a test per
// bond. A bond marked deleted without a RemoveBond call is therefore still counted.
bool KxAtomBaseImpl::Skipped(const KxBondBase* bond) const {
  return m_bonds.Pending() != 0 && bond->IsDeleted();
}

// One implicit hydrogen beside a double and a single bond gives 1 + 3 = 4.
unsigned KxAtomBaseImpl::GetValence() const { return m_implicitH + GetExplicitValence(); }

// Computed without visiting the bonds: 4 entries with 1 removal pending give 3.
unsigned KxAtomBaseImpl::GetDegree() const {
  // A removal recorded for a bond we never held must not wrap the count round.
  const size_t size = m_bonds.size(), pending = m_bonds.Pending();
  return size > pending ? static_cast<unsigned>(size - pending) : 0;
}

unsigned KxAtomBaseImpl::GetTotalDegree() const { return GetDegree() + m_implicitH; }

unsigned KxAtomBaseImpl::GetExplicitValence() const {
  unsigned sum = 0;
  for (const KxBondBase* b : m_bonds)
    if (!Skipped(b)) sum += b->GetOrder();
  return sum;
}

unsigned KxAtomBaseImpl::GetExplicitHCount(const KxAtomBase* self) const {
  unsigned count = 0;
  for (const KxBondBase* b : m_bonds) {
    if (Skipped(b)) continue;
    const KxAtomBase* nbr = b->GetNbr(self);
    if (nbr && nbr->GetAtomicNum() == 1) ++count;
  }
  return count;
}

unsigned KxAtomBaseImpl::GetHvyDegree(const KxAtomBase* self) const {
  unsigned count = 0;
  for (const KxBondBase* b : m_bonds) {
    if (Skipped(b)) continue;
    const KxAtomBase* nbr = b->GetNbr(self);
    // Whatever does not call itself hydrogen is heavy, so a default atom with atomic number 0
    // counts too.
    if (nbr && !nbr->IsHydrogen()) ++count;
  }
  return count;
}

KxBondBase* KxAtomBaseImpl::GetBond(const KxAtomBase* self, const KxAtomBase* nbr) const {
  for (KxBondBase* b : m_bonds)
    if (!Skipped(b) && b->GetNbr(self) == nbr) return b;
  return nullptr;
}

bool KxAtomBaseImpl::IsConnected(const KxAtomBase* self, const KxAtomBase* nbr) const {
  return GetBond(self, nbr) != nullptr;
}

// Bonds named in order come first and the rest follow in their present sequence: A B C D with
// order C A becomes C A B D. A bond that is not in the list, or is named more often than it
// occurs, gives false before anything has changed.
bool KxAtomBaseImpl::OrderBonds(const std::vector<KxBondBase*>& order) {
  std::vector<char> taken(m_bonds.size(), 0);
  std::vector<KxBondBase*> result;
  result.reserve(m_bonds.size());
  for (KxBondBase* b : order) {
    size_t pos = 0;
    while (pos < m_bonds.size() && (taken[pos] || m_bonds[pos] != b)) ++pos;
    if (pos == m_bonds.size()) return false;
    taken[pos] = 1;
    result.push_back(b);
  }
  // Deleted entries waiting for Sweep are carried along too, so the pending count still fits the
  // list.
  for (size_t pos = 0; pos < m_bonds.size(); ++pos)
    if (!taken[pos]) result.push_back(m_bonds[pos]);
  m_bonds.Reorder(result);
  return true;
}

// Each call allocates a new iterator for the caller. Whether it filters deleted bonds is settled
// here, so one made before a removal has no filter for the bond removed.
KxIterBase<KxAtomBase>* KxAtomBaseImpl::GetAtoms(KxAtomBase* self) const {
  if (m_bonds.Pending() == 0) return new KxDerefVectorPtrIter<KxGetNbrAtom, KxBondList>(KxGetNbrAtom(self), &m_bonds);
  return new KxDerefPtrIter<KxGetNbrAtom>(
      KxGetNbrAtom(self),
      new KxPredVectorPtrIter<NotDeleted<KxBondBase>, KxBondList>(&m_bonds, NotDeleted<KxBondBase>()));
}

KxIterBase<KxAtomBase>* KxAtomBaseImpl::GetAtoms(KxAtomBase* self, const KxUnaryPredicate<KxAtomBase>& pred) const {
  return new KxPredIter<KxUnaryPredicate<KxAtomBase>>(GetAtoms(self), pred);
}

KxIterBase<KxBondBase>* KxAtomBaseImpl::GetBonds() const {
  if (m_bonds.Pending() == 0) return new KxVectorPtrIter<KxBondBase, KxBondList>(&m_bonds);
  return new KxPredVectorPtrIter<NotDeleted<KxBondBase>, KxBondList>(&m_bonds, NotDeleted<KxBondBase>());
}

KxIterBase<KxBondBase>* KxAtomBaseImpl::GetBonds(const KxUnaryPredicate<KxBondBase>& pred) const {
  if (m_bonds.Pending() == 0) return new KxPredVectorPtrIter<KxUnaryPredicate<KxBondBase>, KxBondList>(&m_bonds, pred);
  return new KxPredVectorPtrIter<KxUnaryPredicate<KxBondBase>, KxBondList>(
      &m_bonds, KxAnd<KxBondBase>(NotDeleted<KxBondBase>(), pred));
}

const KxBondList* KxFindBondList(const KxAtomBase& atom) {
  if (atom.GetClassId() != KxDefaultAtom::KxClassId) return nullptr;
  const KxAtomBaseImpl& part = static_cast<const KxDefaultAtom&>(atom).GetPart();
  // The degree equals the list size when no removal is pending or the list is empty. With 3
  // entries and 1 pending, 2 differs from 3 and the result is null.
  return part.GetDegree() == part.BondList().size() ? &part.BondList() : nullptr;
}

// Every atom of every structure pays for its record: a field added should be a deliberate cost.
static_assert(sizeof(KxDefaultAtom) <= 56, "the default atom grew");

// Generates here the template code that the extern declarations in the header keep other files
// from instantiating themselves.
template class KxAtomForwarder<KxAtomBase, KxAtomBaseImpl>;
template class KxAtomTmplt<KxAtomBaseImpl>;

}  // namespace KxChem
