/*
 * Chooses which bonds of a tetrahedral centre carry a wedge or hash, and stores marks that show
 * the centre's configuration. The neighbours are put in clockwise order, each bond gets a score
 * and a usability, candidates are picked from these, and a candidate's mark follows from its place
 * in the order, which indexes all the arrays. Marks live on the bonds, so a wedge or hash set for
 * one centre is foreign to the atom at the other end, and the outcome can depend on the order in
 * which centres are handled.
 */
#include "chem/formats/mdl/mdl_wedges.h"

#include <cmath>
#include <vector>

#include "chem/formats/mdl/mdl_clockwise.h"
#include "chem/formats/mdl/mdl_stereo_from_marks.h"
#include "chem/model/bond_base.h"
#include "chem/model/model_tags.h"
#include "chem/model/mol_base.h"
#include "chem/perception/neighbourhood.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

// Candidate patterns of a four-bond centre, bit 3 for the first clockwise position: the value
// 3 or 4 means the pattern leaves the configuration open.
constexpr unsigned char kPatternValue[16] = {0, 4, 3, 5, 4, 2, 5, 4, 3, 5, 1, 3, 5, 4, 3, 5};
// Replacements tried in order for an open pattern.
constexpr unsigned char kReplacements[] = {0b1010, 0b0101, 0b0011, 0b1001, 0b1100, 0b0110,
                                           0b0111, 0b1011, 0b1101, 0b1110, 0b1111};

enum Usability : unsigned char { kUsable = 0, kUsableRing = 1, kNotSingle = 2, kForeignMark = 3 };

// A wavy or double-either mark, or a hash or wedge that belongs to the other end.
bool HasForeignMark(const KxBondBase& bond, const KxAtomBase& centre) {
  const unsigned mark = bond.GetData<unsigned>(KxTagBondMark);
  if (mark == KxBondMarkWavy || mark == KxBondMarkDoubleEither) return true;
  return (mark == KxBondMarkHash || mark == KxBondMarkWedge) && bond.GetBgn() != &centre;
}

unsigned char UsabilityOf(const KxBondBase* bond, const KxAtomBase& centre) {
  if (!bond || HasForeignMark(*bond, centre)) return kForeignMark;
  if (bond->GetOrder() != 1) return kNotSingle;
  return bond->IsInRing() ? kUsableRing : kUsable;
}

unsigned RingBondCount(const KxAtomBase& atom) {
  unsigned n = 0;
  for (KxIter<KxBondBase> it(atom.GetBonds()); it; ++it) n += it->IsInRing();
  return n;
}

struct Cleared {
  KxBondBase* bond;
  unsigned mark;  // 0: it had none
};

// Brings back marks but not bond directions, so it has to run before any bond is turned with
// SwapEnds.
void PutBack(const std::vector<Cleared>& cleared) {
  for (const Cleared& c : cleared)
    if (c.mark) c.bond->SetData<unsigned>(KxTagBondMark, c.mark);
}

unsigned char PatternOf(const unsigned char* candidate) {
  return static_cast<unsigned char>(candidate[0] << 3 | candidate[1] << 2 | candidate[2] << 1 | candidate[3]);
}

// The first replacement pattern that keeps every candidate and marks only usable positions.
bool ReplaceCandidates(unsigned char* candidate, const unsigned char* usability, bool ringsUsable) {
  const unsigned char current = PatternOf(candidate);
  for (unsigned char pattern : kReplacements) {
    // With only position 0 chosen (1000) and only 0 and 1 usable, 1010 fails at position 2, 0101
    // and 0011 would drop position 0, 1001 fails at position 3, and 1100 is taken.
    if ((pattern & current) != current) continue;
    bool fits = true;
    for (int i = 0; i < 4 && fits; ++i) {
      if (!(pattern & (8 >> i))) continue;
      fits = usability[i] == kUsable || (ringsUsable && usability[i] == kUsableRing);
    }
    if (!fits) continue;
    for (int i = 0; i < 4; ++i) candidate[i] = (pattern & (8 >> i)) ? 1 : 0;
    return true;
  }
  return false;
}

// A single candidate of an open pattern stands when the angles to its clockwise neighbours on
// either side sum to less than 181 degrees.
bool SingleCandidateStands(const KxMolBase& mol, const KxAtomBase& centre, const std::vector<KxAtomBase*>& nbrs,
                           int at) {
  float c[3], p[3], before[3], after[3];
  mol.GetAtomCoords(&centre, c);
  mol.GetAtomCoords(nbrs[at], p);
  // (at + 3) % 4 is the position before, wrapping round, so nbrs needs four entries. In an even
  // cross the angles sum to 90 + 90 = 180, and the single mark stands.
  mol.GetAtomCoords(nbrs[(at + 3) % 4], before);
  mol.GetAtomCoords(nbrs[(at + 1) % 4], after);
  return KxMDLPlaneAngle(c, p, before) + KxMDLPlaneAngle(c, p, after) < KxMDLWideAngleLimit;
}

void ChooseFourBondCandidates(const KxMolBase& mol, const KxAtomBase& centre, const std::vector<KxAtomBase*>& nbrs,
                              const unsigned* score, const unsigned char* usability, unsigned best, unsigned bestCount,
                              unsigned char* candidate) {
  bool any = false;
  for (int i = 0; i < 4; ++i) {
    // With three or more bonds tied for best, lower scores are let in as well; otherwise only the
    // best count. Ring bonds come in below, and only when no other bond qualifies.
    candidate[i] = usability[i] == kUsable && score[i] != 0 && (bestCount >= 3 || score[i] == best);
    any |= candidate[i] != 0;
  }
  if (!any)
    for (int i = 0; i < 4; ++i) candidate[i] = usability[i] == kUsableRing;
  const unsigned value = kPatternValue[PatternOf(candidate)];
  if (value != 3 && value != 4) return;
  const unsigned count = candidate[0] + candidate[1] + candidate[2] + candidate[3];
  if (count == 1) {
    int at = 0;
    while (!candidate[at]) ++at;
    if (SingleCandidateStands(mol, centre, nbrs, at)) return;
  }
  if (ReplaceCandidates(candidate, usability, false)) return;
  // Candidates taken from ring bonds always fail the call above and can be completed only here.
  // When this fails too, they stay as they were.
  if (RingBondCount(centre) > 0) ReplaceCandidates(candidate, usability, true);
}

}  // namespace

unsigned KxMDLWedgeBondScore(const KxBondBase& bond, const KxAtomBase& nbr) {
  const bool nbrStereo = nbr.HasStereoSpecified(KxStereoAny);
  if (bond.GetOrder() != 1) return 0;
  // The neighbour's own configuration already relies on this mark, so the bond is ruled out with
  // 0. A bond that stays in scores at least 128.
  if (bond.GetData<unsigned>(KxTagBondMark) != 0 && bond.GetBgn() == &nbr && nbrStereo) return 0;
  // The terms are graded so that a later one only breaks ties: the last adds at most 13, the ring
  // term moves in steps of 16, and a stereo neighbour reaches at most 128 + 48 + 13 = 189, below
  // the 192 any other starts from. A chain bond to a hydrogen gives 192 + 48 + 13 = 253.
  unsigned score = nbrStereo ? 128 : 192;
  if (bond.IsInRing())
    score += RingBondCount(nbr) < 3 ? 16 : 0;
  else
    score += nbr.IsInRing() ? 32 : 48;
  const unsigned z = nbr.GetAtomicNum();
  const bool nitro = z == 7 && KxHasDoubleBondedOxygen(nbr);
  if (nbr.GetDegree() == 1)
    score += z == 1 ? 13 : z == 6 ? 9 : nitro ? 10 : 11;
  else
    score += z == 6 ? 5 : nitro ? 0 : 1;
  return score;
}

bool KxMDLPerceiveBondStereoOfStereocenter(KxAtomBase& centre, bool restore, const char* name) {
  const unsigned degree = centre.GetDegree();
  if (!centre.HasStereoSpecified(KxStereoTetra) || (degree != 3 && degree != 4)) return false;
  KxMolBase* mol = centre.GetParent();
  if (!mol) return false;
  std::vector<KxAtomBase*> nbrs;
  KxMDLClockwiseNeighbours(*mol, centre, nbrs);
  std::vector<Cleared> cleared;
  // The centre's own marks come off first, so that none is left beside the newly chosen ones.
  // Unmarked bonds are listed too, with mark 0.
  if (restore) {
    for (KxIter<KxBondBase> it(centre.GetBonds()); it; ++it) {
      if (HasForeignMark(**it, centre)) continue;
      cleared.push_back({*it, it->GetData<unsigned>(KxTagBondMark)});
      it->DeleteData(KxTagBondMark);
    }
  }
  KxBondBase* bonds[4] = {nullptr, nullptr, nullptr, nullptr};
  unsigned score[4] = {0, 0, 0, 0};
  unsigned char usability[4] = {kForeignMark, kForeignMark, kForeignMark, kForeignMark};
  unsigned best = 0, bestCount = 0;
  for (size_t i = 0; i < nbrs.size(); ++i) {
    bonds[i] = centre.GetBond(nbrs[i]);
    if (!bonds[i]) {
      KxSystem::KxWarning("%s bond between atoms is not found", name ? name : "KxMDLPerceiveBondStereoOfStereocenter");
      // The slot keeps score 0 and kForeignMark, so it cannot become a candidate.
      continue;
    }
    score[i] = KxMDLWedgeBondScore(*bonds[i], *nbrs[i]);
    usability[i] = UsabilityOf(bonds[i], centre);
    if (score[i] == 0) continue;
    if (score[i] > best) {
      best = score[i];
      bestCount = 0;
    }
    bestCount += score[i] == best;
  }
  if (bestCount == 0) {
    PutBack(cleared);
    return false;
  }
  unsigned char candidate[4] = {0, 0, 0, 0};
  if (degree == 3) {
    for (int i = 0; i < 3; ++i) {
      if (bonds[i] && !HasForeignMark(*bonds[i], centre) && score[i] == best) {
        candidate[i] = 1;
        break;
      }
    }
  } else {
    ChooseFourBondCandidates(*mol, centre, nbrs, score, usability, best, bestCount, candidate);
  }
  // The configuration is asked for relative to nbrs, so the marks below must be handed out in the
  // same order.
  const unsigned stereo = centre.GetStereo(nbrs, KxStereoTetra);
  if (stereo == 0) return !cleared.empty();
  const unsigned count = candidate[0] + candidate[1] + candidate[2] + candidate[3];
  if (count == 0) {
    PutBack(cleared);
    return false;
  }
  const bool right = stereo == KxStereoRight;
  const unsigned near = right ? KxBondMarkWedge : KxBondMarkHash;
  const unsigned far = right ? KxBondMarkHash : KxBondMarkWedge;
  unsigned marks[4] = {0, 0, 0, 0};
  for (unsigned i = 0; i < degree; ++i) {
    if (!candidate[i]) continue;
    // Marks alternate around a four-bond centre: for KxStereoRight, 1010 gives wedges at 0 and 2,
    // while 1100 gives a wedge at 0 and a hash at 1. With three bonds the position does not
    // matter.
    marks[i] = degree == 4 && (i % 2) ? far : near;
  }
  if (degree == 3 && count == 1) {
    std::vector<unsigned> shown(marks, marks + 3);
    if (KxMDLAcuteBisectorTest(*mol, centre, nbrs, shown))
      for (unsigned& m : marks)
        if (m) m = m == KxBondMarkWedge ? KxBondMarkHash : KxBondMarkWedge;
  }
  bool stored = false;
  for (unsigned i = 0; i < degree; ++i) {
    if (!marks[i] || !bonds[i] || bonds[i]->GetOrder() != 1) continue;
    // A hash or wedge belongs to the atom its bond begins at, so the centre has to be that atom
    // when the mark is set.
    if (bonds[i]->GetBgn() != &centre) bonds[i]->SwapEnds();
    bonds[i]->SetData<unsigned>(KxTagBondMark, marks[i]);
    stored = true;
  }
  return stored || !cleared.empty();
}

}  // namespace KxChem
