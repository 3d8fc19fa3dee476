/*
 * Turns a finished traversal into stereo marks: a left or right value on stereo atoms and a
 * direction on the bonds beside cis/trans double bonds. Both halves read the visit numbers that
 * the traversal gave to atoms and bonds, so it has to run first; neither half uses the other's
 * result. Directions are set in a depth-first walk, one double bond at a time, and a bond already
 * marked for one serves as the reference for the next. A stored direction is relative to the
 * bond's begin atom, so it is written and read through SetOut and BondDirection.
 */
#include <algorithm>
#include <utility>
#include <vector>

#include "chem/model/chem_predicates.h"
#include "chem/model/model_tags.h"
#include "chem/model/mol_base.h"
#include "chem/notation/canon/smi_canon_ranker.h"
#include "chem/perception/neighbourhood.h"
#include "chem/perception/rings.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

// Lists each centre's neighbours in the order the walk meets them and asks the atom for its value
// in that order. The mark stays 0 when the list or the value does not fit.
void KxSmiCanonRanker::AssignAtomStereoMarks() {
  const int64_t childOffset = 2 * static_cast<int64_t>(GetMol().GetMaxBondIdx());
  std::vector<std::pair<int64_t, KxAtomBase*>> keyed;
  std::vector<KxAtomBase*> nbrs;
  for (KxIter<KxAtomBase> it(GetMol().GetAtoms(KxHasAtomStereoSpecified(KxStereoAny))); it; ++it) {
    const unsigned a = it->GetIdx();
    KxCanonAtom& rec = AtomRecord(a);
    rec.stereoMark = 0;  // also drops the ranking's stereo-tie mark
    keyed.clear();
    KxAtomBase* hydrogen = nullptr;
    for (const KxCanonNbr* nb = NbrsBegin(a); nb != NbrsEnd(a); ++nb) {
      const KxCanonBond& bond = BondRecord(nb->bond);
      // A bond the walk did not number has no place in the order. The first hydrogen on such a
      // bond is put in after the sort; other atoms on such bonds are left out.
      if (bond.visit < 1) {
        if (!hydrogen && AtomAt(nb->atom)->GetAtomicNum() == 1) hydrogen = AtomAt(nb->atom);
        continue;
      }
      int64_t key = bond.visit - 1;
      // Bonds walked from this atom to a later one go behind the entry bond and the ring closures.
      // With entry bond visit 3, child 4 and a ring bond closed later as 7, the keys are 2, 3 +
      // childOffset and 6: entry, ring closure, child.
      if (bond.state == static_cast<int32_t>(a) && rec.visit < AtomRecord(nb->atom).visit) key += childOffset;
      keyed.emplace_back(key, AtomAt(nb->atom));
    }
    if (keyed.size() < 2) continue;
    std::sort(keyed.begin(), keyed.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    nbrs.clear();
    for (const auto& entry : keyed) nbrs.push_back(entry.second);
    const bool start = IsComponentStart(a);
    // At a start atom the hydrogen comes before all neighbours, elsewhere right after the atom the
    // walk came from. At least two entries are present here, so begin() + 1 is valid.
    if (hydrogen) nbrs.insert(start ? nbrs.begin() : nbrs.begin() + 1, hydrogen);
    // A tetrahedral value names the places of three or four neighbours; any other count has
    // none, however many bonds the atom has.
    if (nbrs.size() != 3 && nbrs.size() != 4) continue;
    unsigned value = it->GetStereo(nbrs, KxStereoTetra);
    if (value != KxStereoRight && value != KxStereoLeft) continue;
    // A hydrogen without an atom cannot be put in the list. Standing first instead of second is
    // one swap of neighbours, which reverses the handedness, so at a start atom the value is
    // exchanged.
    if (!hydrogen && it->GetImplicitHCount() == 1 && start)
      value = value == KxStereoRight ? KxStereoLeft : KxStereoRight;
    rec.stereoMark = static_cast<int32_t>(value);
  }
}

// Any atom but a start is entered from a neighbour with a smaller visit number. Neighbours with no
// number above 0 were not walked and do not count.
bool KxSmiCanonRanker::IsComponentStart(unsigned atom) const {
  const int32_t own = AtomRecord(atom).visit;
  for (const KxCanonNbr* nb = NbrsBegin(atom); nb != NbrsEnd(atom); ++nb) {
    const int32_t v = AtomRecord(nb->atom).visit;
    if (v > 0 && v < own) return false;
  }
  return true;
}

// Stores the direction as seen from the begin atom: 1 for back, 2 for forward. A bond that goes
// back from its end atom is therefore stored as 2.
void KxSmiCanonRanker::SetOut(unsigned bond, unsigned end, bool back) {
  const bool fromBgn = BondAt(bond)->GetBgn() == AtomAt(end);
  BondRecord(bond).direction = (back == fromBgn) ? 1 : 2;
}

// An unmarked bond also answers false, so callers pass a bond that already has a direction.
bool KxSmiCanonRanker::OutIsBack(unsigned bond, unsigned end) const { return BondDirection(end, bond) == 1; }

int KxSmiCanonRanker::BondDirection(unsigned from, unsigned bond) const {
  const int32_t mark = BondRecord(*BondAt(bond)).direction;
  if (mark < 0) return -1;
  if (BondAt(bond)->GetBgn() == AtomAt(from)) return mark;
  return mark == 1 ? 2 : 1;
}

// Of several marked bonds the one to the neighbour of highest rank is taken, which makes the
// choice independent of bond order unless ranks tie. Gives -1 when no bond at this end is marked.
int KxSmiCanonRanker::FindMarkedBond(unsigned end, unsigned dbl) const {
  int best = -1;
  int32_t bestRank = 0;
  for (const KxCanonNbr* nb = NbrsBegin(end); nb != NbrsEnd(end); ++nb) {
    if (nb->bond == dbl || BondRecord(*BondAt(nb->bond)).direction == -1) continue;
    const int32_t rank = RankOf(nb->atom);
    if (best < 0 || rank > bestRank) {
      best = static_cast<int>(nb->bond);
      bestRank = rank;
    }
  }
  return best;
}

// Sets the pattern at an end where nothing is marked yet and returns the bond that goes back as
// reference, or -1 when there is no single bond to mark. QualifiesForDirections keeps the total
// degree under 4, so `first` and `last` cover all candidates.
int KxSmiCanonRanker::MarkFirstEnd(unsigned dbl, unsigned end) {
  int first = -1, last = -1;
  for (const KxCanonNbr* nb = NbrsBegin(end); nb != NbrsEnd(end); ++nb) {
    if (nb->bond == dbl || BondAt(nb->bond)->GetOrder() != 1) continue;
    if (BondRecord(nb->bond).state == KxCanonFoldedHydrogenBond && AtomAt(nb->atom)->IsHydrogen()) continue;
    if (first < 0)
      first = static_cast<int>(nb->bond);
    else
      last = static_cast<int>(nb->bond);
  }
  if (first < 0) return -1;
  if (last < 0) {
    SetOut(static_cast<unsigned>(first), end, true);
    return first;
  }
  // Two substituents on one end lie on opposite sides of the double bond, so they get opposite
  // directions; the bond walked earlier goes back.
  const bool lastFirst = BondRecord(static_cast<unsigned>(last)).visit <= BondRecord(static_cast<unsigned>(first)).visit;
  const unsigned back = static_cast<unsigned>(lastFirst ? last : first);
  const unsigned forward = static_cast<unsigned>(lastFirst ? first : last);
  SetOut(back, end, true);
  SetOut(forward, end, false);
  return static_cast<int>(back);
}

void KxSmiCanonRanker::MarkSameEnd(unsigned ref, unsigned dbl, unsigned end) {
  const bool refBack = OutIsBack(ref, end);
  for (const KxCanonNbr* nb = NbrsBegin(end); nb != NbrsEnd(end); ++nb)
    if (nb->bond != dbl && nb->bond != ref && BondAt(nb->bond)->GetOrder() != 2) SetOut(nb->bond, end, !refBack);
}

// Fits the second end to the reference on the first. If the reference goes back from its atom, a
// trans substituent goes forward from this one and a cis substituent goes back.
void KxSmiCanonRanker::MarkSecondEnd(unsigned ref, unsigned dbl, unsigned end) {
  const KxBondBase& bond = *BondAt(dbl);
  KxAtomBase* first = bond.GetNbr(AtomAt(end));
  KxAtomBase* x1 = BondAt(ref)->GetNbr(first);
  const bool refBack = OutIsBack(ref, first->GetIdx());
  std::vector<KxAtomBase*> refs(2);
  for (const KxCanonNbr* nb = NbrsBegin(end); nb != NbrsEnd(end); ++nb) {
    if (nb->bond == dbl || BondAt(nb->bond)->GetOrder() == 2) continue;
    refs[0] = x1;
    refs[1] = AtomAt(nb->atom);
    const bool trans = bond.GetStereo(refs, KxStereoCisTrans) == KxStereoTrans;
    SetOut(nb->bond, end, trans ? !refBack : refBack);
  }
}

bool KxSmiCanonRanker::QualifiesForDirections(const KxBondBase& bond) const {
  if (bond.GetOrder() != 2 || !bond.HasStereoSpecified(KxStereoCisTrans)) return false;
  const KxAtomBase* bgn = bond.GetBgn();
  const KxAtomBase* end = bond.GetEnd();
  if (!KxHasSingleBondOrImplicitH(*bgn) || !KxHasSingleBondOrImplicitH(*end)) return false;
  if (bond.IsInRing() && KxBondSmallestRingAtMost(bond, 7)) return false;
  return bgn->GetTotalDegree() < 4 && end->GetTotalDegree() < 4;
}

// Works from whichever end already has a direction. In a diene such as F/C=C/C=C/F the middle
// single bond is marked for the first double bond and becomes the fixed reference for the second.
// False tells the walk to stop at the current atom.
bool KxSmiCanonRanker::MarkDoubleBond(unsigned dbl) {
  const KxBondBase& bond = *BondAt(dbl);
  unsigned e1 = bond.GetBgn()->GetIdx(), e2 = bond.GetEnd()->GetIdx();
  // The end visited first sets the pattern when neither end is marked.
  if (AtomRecord(e2).visit < AtomRecord(e1).visit) std::swap(e1, e2);
  const int r1 = FindMarkedBond(e1, dbl);
  const int r2 = FindMarkedBond(e2, dbl);
  if (r1 < 0 && r2 < 0) {
    if (bond.IsAromatic()) return true;
    const int ref = MarkFirstEnd(dbl, e1);
    if (ref < 0) return false;
    MarkSecondEnd(static_cast<unsigned>(ref), dbl, e2);
  } else if (r1 < 0) {
    MarkSameEnd(static_cast<unsigned>(r2), dbl, e2);
    MarkSecondEnd(static_cast<unsigned>(r2), dbl, e1);
  } else if (r2 < 0) {
    MarkSameEnd(static_cast<unsigned>(r1), dbl, e1);
    MarkSecondEnd(static_cast<unsigned>(r1), dbl, e2);
  } else {
    // Directions at both ends were set earlier, so neither is free to be fitted to the other;
    // nothing is changed here.
    KxSystem::KxWarning("bond stereochemistry may be assigned incorrectly for molecule %s", GetMol().GetTitle());
    return false;
  }
  return true;
}

// The flags are shared by all starts, so an atom reached from an earlier start is not begun again.
void KxSmiCanonRanker::AssignBondDirections() {
  std::vector<uint8_t> atomFlags(NumAtomRecords(), 0);
  std::vector<uint8_t> bondFlags(NumBondRecords(), 0);
  for (unsigned pos = 0; pos < NumRanked(); ++pos) {
    const unsigned a = GetRankedAtom(pos)->GetIdx();
    if (!atomFlags[a]) AssignBondDirectionsFrom(a, atomFlags, bondFlags);
  }
}

void KxSmiCanonRanker::AssignBondDirectionsFrom(unsigned atom, std::vector<uint8_t>& atomFlags,
                                                std::vector<uint8_t>& bondFlags) {
  // Each frame is an atom with its bonds still to go, in traversal order; the frames' bonds
  // stand one after another in `bonds`, the top frame's last.
  struct Frame {
    unsigned atom;
    size_t begin, next, end;
  };
  std::vector<Frame> frames;
  std::vector<unsigned> bonds;
  auto enter = [&](unsigned a) {
    atomFlags[a] = 1;
    // A hydrogen is flagged but gets no frame, so the walk does not go on through it.
    if (AtomAt(a)->IsHydrogen()) return;
    const size_t begin = bonds.size();
    for (const KxCanonNbr* nb = NbrsBegin(a); nb != NbrsEnd(a); ++nb)
      if (!bondFlags[nb->bond]) bonds.push_back(nb->bond);
    std::stable_sort(bonds.begin() + static_cast<std::ptrdiff_t>(begin), bonds.end(),
                     [this](unsigned x, unsigned y) { return BondRecord(x).visit < BondRecord(y).visit; });
    frames.push_back({a, begin, begin, bonds.size()});
  };
  auto leave = [&] {
    // Cutting back to the frame's begin also drops bonds not yet looked at, which is how a failed
    // double bond ends the work at its atom.
    bonds.resize(frames.back().begin);
    frames.pop_back();
  };
  enter(atom);
  while (!frames.empty()) {
    Frame& f = frames.back();
    if (f.next == f.end) {
      leave();
      continue;
    }
    // Copied out of the frame because enter() may grow `frames` and leave `f` dangling.
    const unsigned at = f.atom;
    const unsigned b = bonds[f.next++];
    // A ring bond can be reached again from its other end while this atom waits.
    if (bondFlags[b]) continue;
    const KxBondBase& bond = *BondAt(b);
    if (QualifiesForDirections(bond) && !MarkDoubleBond(b)) {
      // The double bond's stereo cannot be written; the work at this atom ends, but the marks
      // of the bonds before it stay, so that the double bonds already marked keep their stereo.
      leave();
      continue;
    }
    // Set only once the marking went through, so a failed double bond is tried again if the walk
    // comes to its other end.
    bondFlags[b] = 1;
    const unsigned other = bond.GetNbr(AtomAt(at))->GetIdx();
    if (!atomFlags[other]) enter(other);
  }
}

}  // namespace KxChem
