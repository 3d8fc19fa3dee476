/*
 * Answers questions about an atom by walking its bonds and neighbours on each call, and keeps
 * optional properties such as radius, reaction role and stereo as tagged data. Tetrahedral stereo
 * is stored relative to a reference order of the neighbours, not to the caller's list; setting and
 * getting both convert through the parity between the two orders. That reference is worked out
 * afresh from the current bonds, so the neighbours must be in place before stereo is set, and
 * reordering them later changes what the stored value means.
 */
#include "chem/model/atom_base.h"

#include <mutex>

#include "chem/model/bond_base.h"
#include "chem/model/model_tags.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

// A deprecated call warns the first time any thread makes it, never again.
void WarnOnce(std::once_flag& flag, const char* text) {
  // Threads that arrive during the first call wait until the warning is out. The text goes through
  // "%s" so that a percent sign in it is not taken as a format.
  std::call_once(flag, [text] { KxSystem::KxWarning("%s", text); });
}

// One flag per deprecated method, so a warning from one does not silence the others.
std::once_flag getAxialOnce, setAxialOnce, alphaBetaOnce;

// Neighbours in bond order, heavy ones first: the order stored stereo values refer to. Only the
// first four are kept (stereo needs three or four), in place: this runs for every stereo atom a
// reader sets or a writer asks about.
struct ReferenceAtoms {
  // Left uninitialised past the neighbours found, so check count before reading an entry.
  const KxAtomBase* atoms[4];
  size_t count = 0;  // all the neighbours, also those beyond the four kept
};

// Hydrogens are set aside and appended after the rest, each group keeping its bond order:
// neighbours H, C, N, O give C, N, O, H. Only explicit hydrogen atoms appear here; implicit ones
// are not neighbours.
ReferenceAtoms ReferenceOrder(const KxAtomBase& atom) {
  ReferenceAtoms ref;
  const KxAtomBase* hydrogens[4];
  size_t heavy = 0, light = 0;
  for (KxIter<KxAtomBase> it(atom.GetAtoms()); it; ++it) {
    if ((*it)->GetAtomicNum() == 1) {
      if (light < 4) hydrogens[light] = *it;
      ++light;
    } else {
      if (heavy < 4) ref.atoms[heavy] = *it;
      ++heavy;
    }
  }
  // The second condition also keeps h below 4, the size of the hydrogen array, and skips the loop
  // when four or more heavy atoms have filled the slots.
  for (size_t h = 0; h < light && heavy + h < 4; ++h) ref.atoms[heavy + h] = hydrogens[h];
  ref.count = heavy + light;
  return ref;
}

// 1 when the first three given atoms are an even permutation of the reference, 2 when odd, 0 when
// they are not the reference atoms; with four reference atoms the missing one is the fourth.
unsigned PermutationParity(const KxAtomBase& atom, const std::vector<KxAtomBase*>& given) {
  const ReferenceAtoms order = ReferenceOrder(atom);
  const KxAtomBase* const* ref = order.atoms;
  const size_t refSize = order.count;
  // Must come before any read of ref: with fewer than three neighbours some slots are unset, and
  // with more than four the list is cut short.
  if (refSize < 3 || refSize > 4 || given.size() < 3) return 0;
  unsigned pos[4];
  bool used[4] = {false, false, false, false};
  // Only the first three given atoms are matched, so a fourth is not checked at all. The used
  // marks make a repeated atom fail instead of matching the same position twice.
  for (unsigned i = 0; i < 3; ++i) {
    unsigned p = 0;
    while (p < refSize && (ref[p] != given[i] || used[p])) ++p;
    if (p == refSize) return 0;
    used[p] = true;
    pos[i] = p;
  }
  unsigned n = 3;
  if (refSize == 4) {
    for (unsigned p = 0; p < 4; ++p)
      if (!used[p]) pos[3] = p;
    n = 4;
  }
  // Counts pairs that stand in the wrong order. With reference A, B, C, D and given B, A, C the
  // positions are 1, 0, 2, 3, which is one inversion, so odd; given B, C, A they are 1, 2, 0, 3,
  // two inversions, so even.
  unsigned inversions = 0;
  for (unsigned i = 0; i < n; ++i)
    for (unsigned j = i + 1; j < n; ++j)
      if (pos[i] > pos[j]) ++inversions;
  return inversions % 2 == 0 ? 1 : 2;
}

unsigned OtherTetra(unsigned value) { return value == KxStereoRight ? KxStereoLeft : KxStereoRight; }

}  // namespace

// Works by exclusion, so any number not ruled out counts as a metal, with no upper limit. Silicon
// (14) and arsenic (33) are ruled out, while germanium (32), antimony (51) and polonium (84) count
// as metals.
bool KxIsMetalAtomicNum(unsigned num) {
  if (num <= 2) return false;
  if (num >= 5 && num <= 10) return false;
  if (num >= 14 && num <= 18) return false;
  if (num >= 33 && num <= 36) return false;
  if (num >= 52 && num <= 54) return false;
  return num != 85 && num != 86;
}

bool KxIsHalogenAtomicNum(unsigned num) {
  return num == 9 || num == 17 || num == 35 || num == 53 || num == 85;
}

KxAtomBase::~KxAtomBase() = default;

bool KxAtomBase::IsA(uint64_t id) const { return id == KxClassId || KxBase::IsA(id); }

bool KxAtomBase::SetInRing(bool inRing) { return SetData<bool>(KxTagInRing, inRing); }

bool KxAtomBase::SetChiral(bool chiral) {
  SetData<bool>(KxTagChiral, chiral);
  return true;
}

bool KxAtomBase::SetAxial(bool) {
  WarnOnce(setAxialOnce, "SetAxial method of the KxAtomBase class is deprecated");
  return false;
}

bool KxAtomBase::GetAxial() const {
  WarnOnce(getAxialOnce, "GetAxial method of the KxAtomBase class is deprecated");
  return false;
}

// A value of 0 clears the stereo without looking at the neighbours, for any class. Other values
// are taken for the tetrahedral class only, and a rejected call leaves the stored value as it was.
bool KxAtomBase::SetStereo(const std::vector<KxAtomBase*>& nbrs, unsigned cls, unsigned value) {
  if (value == 0) {
    if (cls == KxStereoTetra)
      DeleteData(KxTagAtomStereo);
    else
      SetData<int>(cls, 0);
    return true;
  }
  if (cls != KxStereoTetra || (value != KxStereoRight && value != KxStereoLeft)) return false;
  if (nbrs.size() != 3 && nbrs.size() != 4) return false;
  unsigned parity = PermutationParity(*this, nbrs);
  if (parity == 0) return false;
  // An odd permutation mirrors the sense, so right given in an odd order is stored as left.
  SetData<int>(KxTagAtomStereo, static_cast<int>(parity == 1 ? value : OtherTetra(value)));
  return true;
}

// Undoes the conversion made on setting: the same list has the same parity, so a value swapped on
// the way in is swapped back on the way out. A list that does not match the neighbours gives 0.
unsigned KxAtomBase::GetStereo(const std::vector<KxAtomBase*>& nbrs, unsigned cls) const {
  if (cls != KxStereoTetra || (nbrs.size() != 3 && nbrs.size() != 4)) return 0;
  unsigned stored = static_cast<unsigned>(GetData<int>(KxTagAtomStereo));
  if (stored == 0) return 0;
  switch (PermutationParity(*this, nbrs)) {
    case 1: return stored;
    case 2: return OtherTetra(stored);
    default: return 0;
  }
}

bool KxAtomBase::SetRxnRole(unsigned role) { return SetData<int>(KxTagRxnRole, static_cast<int>(role)); }

bool KxAtomBase::SetRadius(double radius) { return SetData<double>(KxTagRadius, radius); }

unsigned KxAtomBase::GetRxnRole() const { return static_cast<unsigned>(GetData<int>(KxTagRxnRole)); }

// For the carbon of formaldehyde with one hydrogen explicit and one implicit, the explicit valence
// is 3 and this gives 4; the heavy valence is 2, the total degree 3 and the heavy degree 1.
unsigned KxAtomBase::GetValence() const { return GetImplicitHCount() + GetExplicitValence(); }

unsigned KxAtomBase::GetHvyValence() const {
  unsigned sum = 0;
  for (KxIter<KxBondBase> it(GetBonds()); it; ++it) {
    const KxAtomBase* nbr = (*it)->GetNbr(this);
    if (nbr && !nbr->IsHydrogen()) sum += (*it)->GetOrder();
  }
  return sum;
}

unsigned KxAtomBase::GetTotalDegree() const { return GetImplicitHCount() + GetDegree(); }

unsigned KxAtomBase::GetHvyDegree() const {
  unsigned count = 0;
  for (KxIter<KxBondBase> it(GetBonds()); it; ++it) {
    const KxAtomBase* nbr = (*it)->GetNbr(this);
    if (nbr && !nbr->IsHydrogen()) ++count;
  }
  return count;
}

unsigned KxAtomBase::GetExplicitValence() const {
  unsigned sum = 0;
  for (KxIter<KxBondBase> it(GetBonds()); it; ++it) sum += (*it)->GetOrder();
  return sum;
}

unsigned KxAtomBase::GetExplicitHCount() const {
  unsigned count = 0;
  for (KxIter<KxAtomBase> it(GetAtoms()); it; ++it)
    if ((*it)->GetAtomicNum() == 1) ++count;
  return count;
}

unsigned KxAtomBase::GetTotalHCount() const { return GetImplicitHCount() + GetExplicitHCount(); }

KxBondBase* KxAtomBase::GetBond(const KxAtomBase* nbr) const {
  for (KxIter<KxBondBase> it(GetBonds()); it; ++it)
    if ((*it)->GetNbr(this) == nbr) return *it;
  return nullptr;
}

double KxAtomBase::GetRadius() const { return GetData<double>(KxTagRadius); }

bool KxAtomBase::IsHydrogen() const { return GetAtomicNum() == 1; }

// Anything but hydrogen and carbon counts, metals and atomic number 0 included, so a hydrogen
// bonded to a metal is also polar below.
bool KxAtomBase::IsHetero() const {
  unsigned num = GetAtomicNum();
  return num != 1 && num != 6;
}

bool KxAtomBase::IsPolarHydrogen() const {
  if (!IsHydrogen()) return false;
  for (KxIter<KxAtomBase> it(GetAtoms()); it; ++it)
    if ((*it)->IsHetero()) return true;
  return false;
}

bool KxAtomBase::IsCarbon() const { return GetAtomicNum() == 6; }
bool KxAtomBase::IsNitrogen() const { return GetAtomicNum() == 7; }
bool KxAtomBase::IsOxygen() const { return GetAtomicNum() == 8; }
bool KxAtomBase::IsHalogen() const { return KxIsHalogenAtomicNum(GetAtomicNum()); }
bool KxAtomBase::IsMetal() const { return KxIsMetalAtomicNum(GetAtomicNum()); }
bool KxAtomBase::IsSulfur() const { return GetAtomicNum() == 16; }
bool KxAtomBase::IsPhosphorus() const { return GetAtomicNum() == 15; }

bool KxAtomBase::IsConnected(const KxAtomBase* nbr) const {
  for (KxIter<KxAtomBase> it(GetAtoms()); it; ++it)
    if (*it == nbr) return true;
  return false;
}

bool KxAtomBase::IsChiral() const { return GetData<bool>(KxTagChiral); }

bool KxAtomBase::HasStereoSpecified(unsigned cls) const {
  return GetData<int>(cls == KxStereoAny ? KxStereoTetra : cls) != 0;
}

// Looks two bonds out: a bond of order 1 to an alpha atom, then a multiple or aromatic bond from
// alpha to a beta atom. For X in X-C=C this is true; a double bond on X itself does not count. An
// aromatic atom passes at once.
bool KxAtomBase::HasAlphaBetaUnsat(bool includePS) const {
  WarnOnce(alphaBetaOnce,
           "HasAlphaBetaUnsat method of the KxAtomBase class is deprecated use KxHasAlphaBetaUnsat "
           "predicate instead");
  if (IsAromatic()) return true;
  for (KxIter<KxBondBase> b(GetBonds()); b; ++b) {
    if ((*b)->GetOrder() != 1) continue;
    const KxAtomBase* alpha = (*b)->GetNbr(this);
    if (!alpha) continue;
    for (KxIter<KxBondBase> d(alpha->GetBonds()); d; ++d) {
      const KxAtomBase* beta = (*d)->GetNbr(alpha);
      if (beta == this) continue;
      // Only beta is tested for phosphorus and sulfur. Without includePS, X-C=S does not count,
      // but X-S=O does, since sulfur is the alpha atom there.
      if (!includePS && beta) {
        unsigned num = beta->GetAtomicNum();
        if (num == 15 || num == 16) continue;
      }
      // The aromatic flag is checked as well because an aromatic bond can carry order 1, as in a
      // Kekulé ring.
      if ((*d)->GetOrder() == 1 && !(*d)->IsAromatic()) continue;
      return true;
    }
  }
  return false;
}

}  // namespace KxChem
