/*
 * Measures from 2D coordinates whether a double bond's cis/trans value can be read off the
 * drawing. KxCisTransDrawing tests the angles at both ends, then the sides of one neighbour per
 * end, and the yes/no functions build on its result. The molecule is only read, and ring data must
 * be perceived before the large-ring functions are called.
 */
#include "chem/layout/ring_cis_trans.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "chem/layout/ring_drawing_quality.h"
#include "chem/model/model_tags.h"
#include "chem/model/mol_base.h"
#include "chem/perception/rings.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

constexpr double kLowest = 100.0, kHighest = 150.0;
constexpr double kDegrees = 57.29577951308232;

// Drops the third coordinate, so the checks are purely planar.
KxDrawingPoint At(const KxMolBase& mol, const KxAtomBase* atom) {
  double c[3] = {0, 0, 0};
  mol.GetAtomCoords(atom, c);
  return {c[0], c[1]};
}

// The side of the line from a to b that c lies on: 1, -1, or 0 on it.
int Side(KxDrawingPoint a, KxDrawingPoint b, KxDrawingPoint c) {
  // The sign of the cross product: a (0,0), b (1,0), c (0,1) gives 1. Values within 1e-9 of zero
  // count as on the line.
  const double v = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  return (v > 1e-9) - (v < -1e-9);
}

// Whether every neighbour of end other than other lies 100 to 150 degrees from the bond; the
// first such neighbour goes to first (null for none).
bool AnglesAt(const KxMolBase& mol, const KxAtomBase* end, const KxAtomBase* other, KxAtomBase*& first) {
  const KxDrawingPoint e = At(mol, end), o = At(mol, other);
  first = nullptr;
  bool within = true;
  for (KxIter<KxAtomBase> n(end->GetAtoms()); n; ++n) {
    if (*n == other) continue;
    if (!first) first = *n;
    const KxDrawingPoint p = At(mol, *n);
    const double ux = o.x - e.x, uy = o.y - e.y, vx = p.x - e.x, vy = p.y - e.y;
    const double norms = std::hypot(ux, uy) * std::hypot(vx, vy);
    // Coinciding atoms have no angle, so the end fails, but the loop goes on.
    if (norms <= 0) {
      within = false;
      continue;
    }
    // Rounding can push the quotient just past 1, where acos would return NaN.
    const double cosine = std::max(-1.0, std::min(1.0, (ux * vx + uy * vy) / norms));
    const double angle = std::acos(cosine) * kDegrees;
    within = within && angle >= kLowest && angle <= kHighest;
  }
  return within && first != nullptr;
}

}  // namespace

bool KxIsLargeRingCisTrans(const KxBondBase& bond) {
  // Smallest rings of up to 11 atoms are excluded, so 12 is the first size accepted.
  return bond.IsInRing() && bond.HasStereoSpecified(KxStereoCisTrans) &&
         !KxBondSmallestRingAtMost(bond, KxLargeRingCisTransSize - 1);
}

bool KxHasLargeRingCisTrans(const KxMolBase& mol) {
  for (KxIter<KxBondBase> b(mol.GetBonds()); b; ++b)
    if (KxIsLargeRingCisTrans(**b)) return true;
  return false;
}

KxCisTransShown KxCisTransDrawing(const KxMolBase& mol, const KxBondBase& bond) {
  const KxAtomBase *s = bond.GetBgn(), *e = bond.GetEnd();
  KxAtomBase *p = nullptr, *q = nullptr;
  // Both ends are evaluated before being combined; a short-circuit would leave q unset whenever
  // the first end fails.
  const bool atStart = AnglesAt(mol, s, e, p), atEnd = AnglesAt(mol, e, s, q);
  const bool within = atStart && atEnd;
  if (!p || !q) return KxCisTransShown::Side;
  const unsigned value = bond.GetStereo({p, q}, KxStereoCisTrans);
  if (value == KxStereoCis || value == KxStereoTrans) {
    const KxDrawingPoint a = At(mol, s), b = At(mol, e);
    const int sp = Side(a, b, At(mol, p)), sq = Side(a, b, At(mol, q));
    // A wrong side outranks a bad angle. For trans with both neighbours on side 1, sp == sq is
    // true while the cis test is false, so the result is Side.
    if (sp == 0 || sq == 0 || (sp == sq) != (value == KxStereoCis)) return KxCisTransShown::Side;
  }
  return within ? KxCisTransShown::Yes : KxCisTransShown::Angles;
}

bool KxCisTransDrawn(const KxMolBase& mol, const KxBondBase& bond) {
  return KxCisTransDrawing(mol, bond) == KxCisTransShown::Yes;
}

bool KxLargeRingCisTransDrawn(const KxMolBase& mol) {
  for (KxIter<KxBondBase> b(mol.GetBonds()); b; ++b)
    if (KxIsLargeRingCisTrans(**b) && !KxCisTransDrawn(mol, **b)) return false;
  return true;
}

}  // namespace KxChem
