/*
 * Turns the wedge and hash marks around an atom into tetrahedral stereo. The entry point gathers
 * the atoms where a marked bond begins, then evaluates those with three or four bonds: neighbours
 * are put in clockwise order, their marks are looked up as a code, and a geometric test can refine
 * the code of a single mark. The code decides both the stereo value and the warning. With correct
 * set, suspicious centres get their marks redrawn from the stereo just stored.
 */
#include "chem/formats/mdl/mdl_stereo_from_marks.h"

#include <cmath>

#include "chem/formats/mdl/mdl_clockwise.h"
#include "chem/formats/mdl/mdl_mark_tables.h"
#include "chem/formats/mdl/mdl_wedges.h"
#include "chem/model/atom_bond_set.h"
#include "chem/model/bond_base.h"
#include "chem/model/model_tags.h"
#include "chem/model/mol_base.h"
#include "chem/model/perception_flags.h"
#include "chem/perception/neighbourhood.h"
#include "chem/perception/rings.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;
using KxSystem::KxWarning;

namespace {

// The mark of the bond as seen from the centre: 1 hash, 2 wedge, when it begins there.
unsigned MarkFrom(const KxAtomBase& centre, const KxBondBase* bond) {
  if (!bond || bond->GetBgn() != &centre) return 0;
  const unsigned mark = bond->GetData<unsigned>(KxTagBondMark);
  return mark == KxBondMarkHash ? 1 : mark == KxBondMarkWedge ? 2 : 0;
}

// Two points at the same place give a zero vector instead of a division by zero; such a neighbour
// then has dot product 0 with the bisector.
void UnitXY(const float* c, const float* p, float* u) {
  const float dx = p[0] - c[0], dy = p[1] - c[1];
  const float sq = dx * dx + dy * dy;
  if (sq == 0.0f) {
    u[0] = u[1] = 0.0f;
    return;
  }
  const double f = 1.0 / std::sqrt(static_cast<double>(sq));
  u[0] = static_cast<float>(dx * f);
  u[1] = static_cast<float>(dy * f);
}

bool IsFinite(const float* p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

void StereoAtCentre(KxMolBase& mol, KxAtomBase& centre, bool correct) {
  const unsigned degree = centre.GetDegree();
  // A centre such as a carbonyl carbon (atomic number 6) leaves here with its stereo untouched;
  // sulfur, 16, passes on and can become a stereocentre.
  if (degree == 3 && centre.GetAtomicNum() <= 8 && KxHasMultipleBond(centre)) return;
  std::vector<KxAtomBase*> nbrs;
  KxMDLClockwiseNeighbours(mol, centre, nbrs);
  std::vector<unsigned> marks(nbrs.size());
  bool unmarkedHydrogen = false;
  unsigned markedInRing = 0, unmarkedOutOfRing = 0;
  for (size_t i = 0; i < nbrs.size(); ++i) {
    const KxBondBase* bond = centre.GetBond(nbrs[i]);
    marks[i] = MarkFrom(centre, bond);
    const bool inRing = bond && bond->IsInRing();
    if (marks[i]) {
      markedInRing += inRing;
    } else {
      unmarkedHydrogen |= nbrs[i]->GetAtomicNum() == 1;
      unmarkedOutOfRing += !inRing;
    }
  }
  // Suspicious means a hydrogen left unmarked, or a mark on a ring bond while a bond outside the
  // ring has none.
  const bool investigate = correct && (unmarkedHydrogen || (markedInRing > 0 && unmarkedOutOfRing > 0));
  unsigned code;
  unsigned value = 0;
  if (degree == 3) {
    code = KxMDLDegree3MarkCode(marks[0], marks[1], marks[2]);
    if (code == 1 || code == 2) {
      const bool inside = KxMDLAcuteBisectorTest(mol, centre, nbrs, marks);
      // Code 1 comes from hashes, code 2 from wedges. A lone wedge outside the angle of the others
      // gives false == false, so right; inside that angle it gives left. Two marks fail the
      // one-mark test and count as outside.
      value = (code == 1) == inside ? KxStereoRight : KxStereoLeft;
    }
  } else {
    code = KxMDLDegree4MarkCode(marks[0], marks[1], marks[2], marks[3]);
    const unsigned markedCount = (marks[0] != 0) + (marks[1] != 0) + (marks[2] != 0) + (marks[3] != 0);
    // Single marks start as 3 or 4 and become 1 or 2 when the span is narrow enough, which keeps
    // the side but drops the correction report.
    if ((code == 3 || code == 4) && markedCount == 1)
      code = KxMDLWideAngleTest(centre, code, marks.data(), nbrs.data(), KxMDLWideAngleLimit);
    if (code >= 1 && code <= 4) value = (code == 1 || code == 3) ? KxStereoLeft : KxStereoRight;
  }
  if (code == 5 || code == 3 || code == 4 || ((code == 1 || code == 2) && investigate))
    KxMDLReportStereoCheck(centre, code);
  if (code == 0 || code == 5) return;
  centre.SetStereo(nbrs, KxStereoTetra, value);
  if (correct && (investigate || code == 3 || code == 4))
    KxMDLPerceiveBondStereoOfStereocenter(centre, true, "KxMDLAtomStereoFromBondStereo()");
}

}  // namespace

void KxMDLReportStereoCheck(const KxAtomBase& atom, unsigned code) {
  const char* text = nullptr;
  if (code == 1 || code == 2) text = "Investigating stereomark changes on atom number %u of %s";
  if (code == 3 || code == 4) text = "Stereochemistry corrected on atom number %u of %s";
  if (code == 5) text = "Invalid stereochemistry specified for atom number %u of %s";
  if (!text) return;
  const KxMolBase* mol = atom.GetParent();
  KxWarning(text, atom.GetIdx() + 1, mol ? mol->GetTitle() : "");
}

bool KxMDLAcuteBisectorTest(const KxMolBase& mol, const KxAtomBase& centre, const std::vector<KxAtomBase*>& nbrs,
                            const std::vector<unsigned>& marks) {
  if (nbrs.size() != 3 || marks.size() != 3) return false;
  int marked = -1;
  for (int i = 0; i < 3; ++i) {
    if (!marks[i]) continue;
    if (marked >= 0) return false;
    marked = i;
  }
  if (marked < 0) return false;
  const KxAtomBase* e = nbrs[marked];
  const KxAtomBase* g = nbrs[marked == 0 ? 1 : 0];
  const KxAtomBase* f = nbrs[marked == 2 ? 1 : 2];
  float c[3], pg[3], pf[3], pe[3];
  mol.GetAtomCoords(&centre, c);
  mol.GetAtomCoords(g, pg);
  mol.GetAtomCoords(f, pf);
  mol.GetAtomCoords(e, pe);
  if (!IsFinite(c) || !IsFinite(pg) || !IsFinite(pf) || !IsFinite(pe)) {
    KxWarning("Unable to handle NaN in acute bisector calculation, check input coordinates: %s", mol.GetTitle());
    return false;
  }
  float ug[2], uf[2], ue[2];
  UnitXY(c, pg, ug);
  UnitXY(c, pf, uf);
  UnitXY(c, pe, ue);
  // The sum of the two unit vectors points along the bisector, and both have the same dot product
  // with it, so comparing with one suffices. With the others at 0 and 90 degrees, a mark at 45
  // gives d = 1.414 against eg = 1: inside.
  const float bx = ug[0] + uf[0], by = ug[1] + uf[1];
  const float d = ue[0] * bx + ue[1] * by;
  const float eg = ug[0] * bx + ug[1] * by;
  if (!(d > eg)) return false;
  const double dd = d, de = eg;
  // Both roundings must tell the values apart, so a difference that sits on a rounding boundary
  // does not count: 0.50005 and 0.5000495 differ with 0.5 but agree with 0.51.
  return std::floor(10000.0 * dd + 0.5) != std::floor(10000.0 * de + 0.5) &&
         std::floor(10000.0 * dd + 0.51) != std::floor(10000.0 * de + 0.51);
}

unsigned KxMDLWideAngleTest(const KxAtomBase& centre, unsigned code, const unsigned* marks, KxAtomBase* const* nbrs,
                            double limit) {
  int i = 0;
  while (i < 4 && marks[i] == 0) ++i;
  if (i == 4) return code;
  const KxMolBase* mol = centre.GetParent();
  if (!mol) return code;
  float c[3], pm[3], pp[3], pq[3];
  mol->GetAtomCoords(&centre, c);
  mol->GetAtomCoords(nbrs[i], pm);
  // Adding 3 modulo 4 steps back one place without going negative: for i = 0 the neighbours are 3
  // and 1.
  mol->GetAtomCoords(nbrs[(i + 3) % 4], pp);
  mol->GetAtomCoords(nbrs[(i + 1) % 4], pq);
  const double e = KxMDLPlaneAngle(c, pp, pm);
  const double f = KxMDLPlaneAngle(c, pq, pm);
  if (e + f >= limit) return code;
  return code == 3 ? 1 : code == 4 ? 2 : code;
}

bool KxMDLAtomStereoFromBondStereo(KxMolBase& mol, bool correct) {
  if (correct) KxPerceiveRings(mol);
  // Centres are collected before any is evaluated, because a redraw can move marks and swap bond
  // ends while the bonds are being walked.
  KxAtomBondSet centres;
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) {
    const unsigned mark = it->GetData<unsigned>(KxTagBondMark);
    if (mark != KxBondMarkWedge && mark != KxBondMarkHash) continue;
    KxAtomBase* bgn = it->GetBgn();
    if (!correct && bgn->HasStereoSpecified(KxStereoAny)) continue;
    centres.AddAtom(bgn);
  }
  std::vector<KxAtomBase*> empty;
  for (KxIter<KxAtomBase> it(centres.GetAtoms()); it; ++it) {
    KxAtomBase& centre = **it;
    const unsigned degree = centre.GetDegree();
    if (degree == 3 || degree == 4)
      StereoAtCentre(mol, centre, correct);
    else
      centre.SetStereo(empty, KxStereoTetra, 0);
  }
  mol.SetPerceived(KxPerceivedAtomStereo, true);
  return true;
}

}  // namespace KxChem
