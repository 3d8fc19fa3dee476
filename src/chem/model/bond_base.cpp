/*
 * Supplies default behaviour for bonds: flags kept as generic data, cis/trans stereo and the rotor
 * test. A stereo value is stored relative to one reference neighbour at each end, so SetStereo and
 * GetStereo both run the caller's pair through PairOrientation and flip the value when it
 * disagrees. The reference neighbours are worked out on each call and not stored, so a value keeps
 * its meaning only while they stay the same.
 */
#include "chem/model/bond_base.h"

#include "chem/model/model_tags.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

// The neighbour of one end that a stored cis/trans value refers to: its first heavy neighbour
// other than the far end, else its first neighbour other than the far end.
const KxAtomBase* ReferenceNbr(const KxAtomBase* end, const KxAtomBase* other) {
  const KxAtomBase* first = nullptr;
  for (KxIter<KxAtomBase> it(end->GetAtoms()); it; ++it) {
    if (*it == other) continue;
    if (!(*it)->IsHydrogen()) return *it;
    // Only a fallback: the hydrogen is used if no heavy neighbour follows, and with no other
    // neighbour at all the result is null.
    if (!first) first = *it;
  }
  return first;
}

// 0 when the pair is not attached to the bond's ends, 1 when it agrees with the reference
// neighbours, 2 when it does not.
unsigned PairOrientation(const KxBondBase& bond, const std::vector<KxAtomBase*>& atoms) {
  const KxAtomBase* bgn = bond.GetBgn();
  const KxAtomBase* end = bond.GetEnd();
  if (!bgn || !end) return 0;
  const KxAtomBase* a0 = atoms[0];
  const KxAtomBase* a1 = atoms[1];
  const KxAtomBase* bgnRef = ReferenceNbr(bgn, end);
  const KxAtomBase* endRef = ReferenceNbr(end, bgn);
  bool r, s;
  if (bgn->IsConnected(a0) && end->IsConnected(a1)) {
    r = a1 == endRef;
    s = a0 == bgnRef;
  } else if (bgn->IsConnected(a1) && end->IsConnected(a0)) {
    r = a0 == endRef;
    s = a1 == bgnRef;
  } else {
    return 0;
  }
  // Differing from the reference at both ends cancels out, so two matches and two mismatches both
  // give 1, while a single match gives 2.
  return r == s ? 1 : 2;
}

unsigned OtherCisTrans(unsigned value) { return value == KxStereoCis ? KxStereoTrans : KxStereoCis; }

// The tested bond is itself among those counted, so more than 1 means that something else hangs on
// this end. A triple bond rules the end out whatever the count.
bool EndIsRotatable(const KxAtomBase& end, bool countAll) {
  unsigned count = 0;
  for (KxIter<KxBondBase> it(end.GetBonds()); it; ++it) {
    if ((*it)->GetOrder() == 3) return false;
    if (countAll) {
      ++count;
    } else {
      const KxAtomBase* nbr = (*it)->GetNbr(&end);
      if (!nbr || !nbr->IsHydrogen()) ++count;
    }
  }
  if (countAll) count += end.GetImplicitHCount();
  return count > 1;
}

}  // namespace

KxBondBase::~KxBondBase() = default;

bool KxBondBase::IsA(uint64_t id) const { return id == KxClassId || KxBase::IsA(id); }

bool KxBondBase::SetInRing(bool inRing) {
  SetData<bool>(KxTagInRing, inRing);
  return true;
}

bool KxBondBase::SetChiral(bool chiral) {
  SetData<bool>(KxTagChiral, chiral);
  return true;
}

bool KxBondBase::SetStereo(const std::vector<KxAtomBase*>& atoms, unsigned cls, unsigned value) {
  // Handled before the class and list checks, so clearing works with an empty list. Classes other
  // than cis/trans get a stored 0, which HasStereoSpecified reads as unset.
  if (value == 0) {
    if (cls == KxStereoCisTrans)
      DeleteData(KxTagBondStereo);
    else
      SetData<int>(cls, 0);
    return true;
  }
  if (cls != KxStereoCisTrans || (value != KxStereoCis && value != KxStereoTrans)) return false;
  if (atoms.size() != 2) return false;
  switch (PairOrientation(*this, atoms)) {
    case 1: SetData<int>(KxTagBondStereo, static_cast<int>(value)); break;
    case 2: SetData<int>(KxTagBondStereo, static_cast<int>(OtherCisTrans(value))); break;
    default: break;  // the atoms are not attached: nothing to record, yet no refusal
  }
  return true;
}

unsigned KxBondBase::GetStereo(const std::vector<KxAtomBase*>& atoms, unsigned cls) const {
  if (cls != KxStereoCisTrans || atoms.size() != 2) return 0;
  unsigned stored = static_cast<unsigned>(GetData<int>(KxTagBondStereo));
  if (stored == 0) return 0;
  switch (PairOrientation(*this, atoms)) {
    case 1: return stored;
    // The same flip as on storing, and its own inverse: a 3 stored as 4 for some pair reads back
    // as 3 for that pair.
    case 2: return stored == KxStereoCis ? KxStereoTrans : KxStereoCis;
    default: return 0;
  }
}

unsigned KxBondBase::GetBgnIdx() const { return GetBgn()->GetIdx(); }

unsigned KxBondBase::GetEndIdx() const { return GetEnd()->GetIdx(); }

bool KxBondBase::IsRotor() const { return KxIsRotorBond(*this, false); }

bool KxBondBase::IsChiral() const { return GetData<bool>(KxTagChiral); }

// A query for any class is answered from cis/trans, the one class for which SetStereo stores a
// nonzero value.
bool KxBondBase::HasStereoSpecified(unsigned cls) const {
  return GetData<int>(cls == KxStereoAny ? KxStereoCisTrans : cls) != 0;
}

// With countAll false hydrogens are ignored, so the C-C bond of ethane is no rotor; with it true
// they count and the bond is one.
bool KxIsRotorBond(const KxBondBase& bond, bool countAll) {
  if (bond.IsInRing() || bond.GetOrder() != 1) return false;
  const KxAtomBase* bgn = bond.GetBgn();
  const KxAtomBase* end = bond.GetEnd();
  if (!bgn || !end) return false;
  return EndIsRotatable(*bgn, countAll) && EndIsRotatable(*end, countAll);
}

}  // namespace KxChem
